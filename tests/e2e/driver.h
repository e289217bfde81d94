#pragma once

#include "layout_lint.h"

#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QUrl>

class QQuickItem;
class QQuickWindow;

// The local service as a child process: --dev on a free port with a fresh data folder.
class LocalService
{
public:
    LocalService();
    ~LocalService();
    bool isRunning() const { return m_port != 0; }
    QUrl apiBase() const;
    // A request to the service's test-control or public endpoints; returns the JSON answer.
    QJsonObject get(const QString &path);
    QJsonObject post(const QString &path, const QJsonObject &body = {});
    QJsonObject remove(const QString &path);
    // Stops the service, as a lost connection would look to the app; startAgain() brings it back
    // on the same port with the same data.
    void stop();
    bool startAgain();

private:
    QTemporaryDir m_data;
    QProcess m_process;
    quint16 m_port = 0;
};

// The whole application in this process, driven as a user would: it finds controls by their
// text, clicks their centres and types with key events.
class AppDriver
{
public:
    explicit AppDriver(const QUrl &apiBase);
    ~AppDriver();

    // Closes the window and starts the application again on the same data folder, as a second
    // start would: the store is read back from its files and the configuration is loaded anew.
    void restart();

    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine; }
    QQuickItem *currentScreen() const;
    QString currentScreenName() const;
    bool waitForScreen(const QString &screen, int timeoutMs = 15000);
    // The location the current screen was opened for, e.g. "/dashboard".
    QString currentLocation() const;

    // The visible item whose text is exactly `text` (the deepest one), or null.
    QQuickItem *findText(const QString &text) const;
    bool waitForText(const QString &text, int timeoutMs = 8000) const;
    // The visible item with that objectName, or null.
    QQuickItem *findNamed(const QString &objectName) const;

    // Waits until no page is sliding in or out.
    void waitForPages();
    // Waits until the next frame is drawn, so layouts have caught up with the last change.
    void settle();
    void click(QQuickItem *item);
    bool clickText(const QString &text);
    // Clicks the dialog's option and waits until the dialog has gone.
    bool answerDialog(const QString &option);
    // Waits until the item has kept its place for a frame (a dialog that is still opening moves).
    bool waitUntilStill(QQuickItem *item);
    void typeText(const QString &text);
    // Selects all of the focused field's text and deletes it.
    void clearFocusedField();
    void pressKey(Qt::Key key);
    void resize(int width, int height);
    // Saves the window as <shots dir>/<name>.png and returns the path.
    QString screenshot(const QString &name);
    // Shoots the window light and dark at each width (600 and 1400 unless told) as
    // <name>_<theme>_<width>, then leaves it light and 1400 wide.
    void shootAll(const QString &name, const QList<int> &widths = {600, 1400});

    // Runs the layout lint on the window light and dark at each width (600, 1000 and 1400 unless
    // told), each variant once the window has stopped changing, then leaves it light and at the
    // width and height it had. Each finding comes with its variant, e.g. "dark-600". With
    // TAVIREL_LINT_SHOTS=1 each variant is also saved as lint/<name>_<variant>.png.
    struct VariantFinding
    {
        QString variant;
        LayoutFinding finding;
    };
    QList<VariantFinding> lintAll(const QString &name, const QList<int> &widths = {600, 1000, 1400});
    // Switches the theme and waits until the application has taken it.
    void setDark(bool dark);

    // The first start up to the sign-in screen: splash, intro, "رد کردن".
    bool skipToSignIn();
    // Signs in on the shown sign-in screen with the keyboard; true once the home shell is up.
    bool signIn(const QString &number, const QString &password);

private:
    void start();

    QTemporaryDir m_home;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
};

// The base of a journey: the local service and the application started against it. Each journey
// is its own process, so both start fresh.
class Journey : public QObject
{
    Q_OBJECT

public:
    ~Journey() override;

protected:
    // Starts the application; false when the service or the window did not come up.
    bool startApp();

    LocalService m_service;
    AppDriver *m_app = nullptr;
};
