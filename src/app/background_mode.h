#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QMenu;
class QQmlEngine;
class QWindow;

// Running in the background on request: with the switch on, closing the window keeps the
// application in the tray (a QSystemTrayIcon, a StatusNotifierItem where the desktop has a host for
// them) and the process goes on; off, closing the window ends the process. The tray's tooltip says
// how many questions are due today, its menu opens the window, starts practising the first due
// package or quits. Nothing of the tray exists before the student asks for it.
class BackgroundMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    // Empty, or why closing the window still ends the application.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    static BackgroundMode &instance();
    static BackgroundMode *create(QQmlEngine *, QJSEngine *);
    ~BackgroundMode() override;

    bool enabled() const { return m_enabled; }
    const QString &statusText() const { return m_statusText; }
    Q_INVOKABLE void toggle() { setEnabled(!m_enabled); }
    void setEnabled(bool on);

    // Takes up the stored switch once the window has drawn its first frame. A hidden start (from
    // the autostart entry) makes the tray at once and hides the window, unless no tray can be
    // shown, in which case the window stays.
    void activate(QWindow *window, bool hidden = false);

    // A desktop with a tray of some kind (a StatusNotifierItem host, or an XEmbed tray).
    static bool trayAvailable();
    QSystemTrayIcon *tray() const { return m_tray; }
    // The tray's balloon, making the tray for it when needed; false when there is no tray.
    bool showMessage(const QString &title, const QString &text);

    // The tray menu's entries.
    void openWindow();
    void startPractice();
    void quit();

    static const QString kNoTray;

signals:
    void enabledChanged();
    void statusTextChanged();
    void trayChanged();
    // The balloon of showMessage() was clicked.
    void messageClicked();

private:
    BackgroundMode();
    bool ensureTray();
    void dropTray();
    void applyQuitRule();
    void setStatusText(const QString &text);
    QCoro::Task<> refreshTooltip();
    QCoro::Task<> _startPractice();

    bool m_enabled = false;
    bool m_active = false;
    bool m_hiddenStart = false;
    QString m_statusText;
    QPointer<QWindow> m_window;
    QPointer<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
};
