// Debian's headless chromium, driven over its DevTools protocol (JSON over a WebSocket): open a
// page, run a line of JavaScript in it, wait for the next page to load, take a screenshot.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <memory>

// Commands and page events share one queue. call() numbers a command, sends it and leaves the
// waiting to waitFor(), while the socket's handler appends whatever arrives to m_messages;
// waitFor() then takes out the first message that matches. The queue fills only while an event
// loop runs, so waiting is done in short nested loops on the caller's thread. start() has to
// succeed first: without a socket call() answers with an error object. open() and follow() empty
// the queue before they act, so a load event left by an earlier page cannot pass for the new one.
class HeadlessBrowser
{
public:
    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    ~HeadlessBrowser()
    {
        // The handler made in start() appends to m_messages, which is declared after m_socket and
        // so destroyed before it. Dropping the socket first ends that connection while the list
        // still exists.
        m_socket.reset();
        if (m_process.state() != QProcess::NotRunning) {
            // A polite stop gets five seconds before the kill. The process must be gone before
            // m_profile removes the directory it writes to.
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the browser with a profile of its own and attaches to its first tab.
    bool start(QSize size = {1000, 900})
    {
        if (executable().isEmpty() || !m_profile.isValid())
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Port 0 lets the browser pick a free port, so it cannot clash with one already in use;
        // the profile directory is then where that port is found.
        m_process.start(
            executable(),
            QStringList{QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                        QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                        QStringLiteral("--disable-extensions"), QStringLiteral("--remote-debugging-port=0"),
                        QStringLiteral("--remote-allow-origins=*"),
                        QStringLiteral("--user-data-dir=") + m_profile.path(),
                        QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
                        QStringLiteral("about:blank")});
        if (!m_process.waitForStarted(10000))
            return false;
        // The browser writes its port to the profile once it listens.
        const QString portFile = m_profile.filePath(QStringLiteral("DevToolsActivePort"));
        QElapsedTimer clock;
        clock.start();
        int port = 0;
        // A missing file or an empty first line leaves port at 0 and is tried again after 100 ms.
        // A browser that exits early ends the loop without using up the 30 seconds.
        while (!port && clock.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly))
                port = file.readLine().trimmed().toInt();
            if (!port)
                wait(100);
        }
        if (!port)
            return false;
        // A failed request gives a body that parses to an empty array, so address stays empty and
        // start() returns false.
        const QJsonArray targets =
            QJsonDocument::fromJson(get(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))))
                .array();
        QString address;
        for (const QJsonValue &target : targets)
            if (target[QLatin1String("type")].toString() == QLatin1String("page"))
                address = target[QLatin1String("webSocketDebuggerUrl")].toString();
        if (address.isEmpty())
            return false;
        m_socket = std::make_unique<QWebSocket>();
        QObject::connect(
            m_socket.get(), &QWebSocket::textMessageReceived, m_socket.get(),
            [this](const QString &text) { m_messages << QJsonDocument::fromJson(text.toUtf8()).object(); });
        // Either the connection or the timer ends this loop, so the socket's state afterwards
        // tells which it was.
        QEventLoop loop;
        QObject::connect(m_socket.get(), &QWebSocket::connected, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        m_socket->open(QUrl(address));
        loop.exec();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // The browser sends Page.loadEventFired only once the Page domain is enabled;
        // waitForLoad() depends on this.
        return !call(QStringLiteral("Page.enable")).contains(QLatin1String("error"));
    }

    // Opens a page and waits until it has loaded.
    bool open(const QUrl &url)
    {
        m_messages.clear();
        const QJsonObject answer =
            call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString()}});
        // A navigation that fails, such as a refused connection, still gets a normal result, with
        // the reason in errorText. A load event that came before the answer is still queued for
        // waitForLoad().
        return !answer.contains(QLatin1String("error")) &&
               answer[QLatin1String("result")][QLatin1String("errorText")].toString().isEmpty() &&
               waitForLoad();
    }

    // Runs a JavaScript expression in the page; its value.
    QJsonValue evaluate(const QString &expression)
    {
        // returnByValue brings arrays and objects back as JSON instead of as a handle to an object
        // in the page.
        const QJsonObject answer =
            call(QStringLiteral("Runtime.evaluate"),
                 {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
        return answer[QLatin1String("result")][QLatin1String("result")][QLatin1String("value")];
    }

    // Runs an expression that leads to another page (a form sent, a link followed) and waits for it.
    bool follow(const QString &expression)
    {
        // Cleared before the expression runs, since the new page may load before the answer to
        // evaluate() arrives.
        m_messages.clear();
        evaluate(expression);
        return waitForLoad();
    }

    QString text() { return evaluate(QStringLiteral("document.body.innerText")).toString(); }
    QUrl location() { return QUrl(evaluate(QStringLiteral("location.href")).toString()); }

    // Writes what the page shows to a PNG file.
    bool screenshot(const QString &path)
    {
        const QJsonObject answer = call(QStringLiteral("Page.captureScreenshot"),
                                        {{QStringLiteral("format"), QStringLiteral("png")}});
        // A missing answer decodes to an empty array, and the return below then fails before the
        // file is opened, so an existing picture is not truncated.
        const QByteArray png = QByteArray::fromBase64(
            answer[QLatin1String("result")][QLatin1String("data")].toString().toLatin1());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
    }

private:
    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Errors are not reported: after ten seconds the caller gets whatever has arrived, possibly
    // nothing.
    static QByteArray get(const QUrl &url)
    {
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // Sends one command and waits for its answer (events that come meanwhile are kept).
    QJsonObject call(const QString &method, const QJsonObject &params = {})
    {
        if (!m_socket)
            return {{QStringLiteral("error"), QStringLiteral("not attached")}};
        // Ids start at 1 because an event has no id and reads as 0: the first command waits for 1
        // and passes over events.
        const int id = ++m_lastId;
        m_socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("method"), method},
                                                        {QStringLiteral("params"), params}})
                                  .toJson(QJsonDocument::Compact)));
        return waitFor(
            [id](const QJsonObject &message) { return message[QLatin1String("id")].toInt() == id; });
    }

    // Takes the event out of the queue, so one load satisfies one wait. A jump within the same
    // page fires no load event and ends as false after the timeout.
    bool waitForLoad()
    {
        return !waitFor([](const QJsonObject &message) {
                    return message[QLatin1String("method")].toString() ==
                           QLatin1String("Page.loadEventFired");
                }).isEmpty();
    }

    // Scans from the oldest message and leaves those that do not match for later calls. An empty
    // object means the time ran out.
    template <typename Match> QJsonObject waitFor(Match match, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            for (qsizetype i = 0; i < m_messages.size(); ++i) {
                if (match(m_messages[i]))
                    return m_messages.takeAt(i);
            }
            wait(20);
        }
        return {};
    }

    // Declared first so that it is destroyed last, after the process that uses the directory.
    QTemporaryDir m_profile;
    QProcess m_process;
    std::unique_ptr<QWebSocket> m_socket;
    QList<QJsonObject> m_messages;
    int m_lastId = 0;
};
