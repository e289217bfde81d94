#pragma once

#include <QJsonObject>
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

    QQuickWindow *window() const { return m_window; }
    QQuickItem *currentScreen() const;
    QString currentScreenName() const;
    bool waitForScreen(const QString &screen, int timeoutMs = 15000);

    // The visible item whose text is exactly `text` (the deepest one), or null.
    QQuickItem *findText(const QString &text) const;
    bool waitForText(const QString &text, int timeoutMs = 8000) const;
    // The visible item with that objectName, or null.
    QQuickItem *findNamed(const QString &objectName) const;

    void click(QQuickItem *item);
    bool clickText(const QString &text);
    void typeText(const QString &text);
    void pressKey(Qt::Key key);
    void resize(int width, int height);
    // Saves the window as <shots dir>/<name>.png and returns the path.
    QString screenshot(const QString &name);

private:
    QTemporaryDir m_home;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
};
