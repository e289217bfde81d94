#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct UserState;

// The profile tab: every value a card shows, each with its own change signal so that only the
// card whose value changed is redrawn, and what each card does. The user's values follow
// UserBloc; the static pages and the version come from the server configuration when the tab is
// made.
class ProfileController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fullName READ fullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString username READ username NOTIFY usernameChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(QString nationalCode READ nationalCode NOTIFY nationalCodeChanged)
    Q_PROPERTY(bool testRandom READ testRandom NOTIFY testRandomChanged)
    Q_PROPERTY(bool planMode READ planMode NOTIFY planModeChanged)
    Q_PROPERTY(QString algorithmText READ algorithmText NOTIFY algorithmTextChanged)
    Q_PROPERTY(QString timerText READ timerText NOTIFY timerTextChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(bool clearing READ clearing NOTIFY clearingChanged)
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(bool updateAvailable READ updateAvailable CONSTANT)
    Q_PROPERTY(QString updateText READ updateText CONSTANT)
    Q_PROPERTY(QString runningVersion READ runningVersion CONSTANT)

public:
    explicit ProfileController(QObject *parent = nullptr);

    const QString &fullName() const { return m_fullName; }
    const QString &username() const { return m_username; }
    const QString &email() const { return m_email; }
    const QString &nationalCode() const { return m_nationalCode; }
    bool testRandom() const { return m_testRandom; }
    bool planMode() const { return m_planMode; }
    const QString &algorithmText() const { return m_algorithmText; }
    const QString &timerText() const { return m_timerText; }
    bool darkMode() const { return m_darkMode; }
    bool clearing() const { return m_clearing; }
    const QVariantList &pages() const { return m_pages; }
    bool updateAvailable() const { return m_updateAvailable; }
    const QString &updateText() const { return m_updateText; }
    QString runningVersion() const;

    // The timer card's text: whole seconds, the rest dropped.
    static QString timerTextOf(int milliseconds);
    // The sign-out question; with answers still waiting to be sent it says how many.
    static QString logoutQuestion(int pendingAnswers);
    // Asked after the sign-out is confirmed, when this device holds practice history.
    static const QString kKeepHistoryQuestion;

    Q_INVOKABLE void openProfileEditor();
    Q_INVOKABLE void toggleTestRandom();
    // Refused with a toast while no plan has been made: plan mode needs a plan.
    Q_INVOKABLE void togglePlanMode();
    Q_INVOKABLE void openPlanning();
    Q_INVOKABLE void openAnalysis();
    Q_INVOKABLE void openBookmarks();
    Q_INVOKABLE void openMyTests();
    Q_INVOKABLE void openAlgorithm();
    Q_INVOKABLE void openTimer();
    Q_INVOKABLE void openTextDisplay();
    Q_INVOKABLE void toggleDarkMode();
    // Asks, then deletes the downloaded files. A tap while asking or clearing does nothing.
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openPage(const QString &slug);
    // Only when a newer build exists: its download address goes to the browser.
    Q_INVOKABLE void openUpdate();
    // Asks, then signs out and forgets the cart. A tap while asking does nothing.
    Q_INVOKABLE void logout();

    static const QString kPlanRefused;
    static const QString kClearQuestion;
    static const QString kCleared;

signals:
    void fullNameChanged();
    void usernameChanged();
    void emailChanged();
    void nationalCodeChanged();
    void testRandomChanged();
    void planModeChanged();
    void algorithmTextChanged();
    void timerTextChanged();
    void darkModeChanged();
    void clearingChanged();

private:
    void follow(const UserState &state);
    QCoro::Task<> _clearCache();
    QCoro::Task<> _logout();

    QString m_fullName;
    QString m_username;
    QString m_email;
    QString m_nationalCode;
    bool m_testRandom = false;
    bool m_planMode = false;
    QString m_algorithmText;
    QString m_timerText;
    bool m_darkMode = false;
    bool m_clearing = false;
    bool m_askingClear = false;
    bool m_askingLogout = false;
    QVariantList m_pages;
    bool m_updateAvailable = false;
    QString m_updateText;
};
