// Links into the application from outside: a link given at start opens after the splash; with the
// application running, a second start of the real executable hands its link over the local
// socket, and the window goes there through the router and its guard. Unknown and unsafe links
// show the error page and do nothing else.
#include "app/app_link.h"
#include "app/single_instance.h"
#include "driver.h"
#include "routing/router.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class Links : public Journey
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    SingleInstance m_instance;

    // A second start of the application, as the desktop's URL handler runs it; its exit code.
    int secondStart(const QStringList &link)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(TAVIREL_APP_BIN),
                      QStringList{u"--api-base-url"_s, m_service.apiBase().toString()} + link);
        if (!process.waitForStarted())
            return -1;
        // This process keeps serving the socket while the other one waits for the answer.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            return -2;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }

    QString errorText() const
    {
        QQuickItem *error = m_app->findNamed(u"routeError"_s);
        return error ? error->property("text").toString() : QString();
    }

    // Back from the page a link opened, to the dashboard it opened over.
    bool backToDashboard()
    {
        m_app->waitForPages();
        m_app->pressKey(Qt::Key_Escape);
        return m_app->waitForScreen(u"HomeScreen"_s) && m_app->currentLocation() == u"/dashboard"_s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // The hand-over channel of this run lives in a runtime folder of its own.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        QCOMPARE(m_instance.start({}), SingleInstance::Role::Primary);
        // As main() does for "tavirel tavirel://page/terms" with no instance running.
        app_link::openAtStart(u"tavirel://page/terms"_s);
        QVERIFY(startApp());
        connect(&m_instance, &SingleInstance::messageReceived, this,
                [this](const QString &message) { app_link::openHandedOver(message, *m_app->engine()); });
    }

    void linkGivenAtStartOpensAfterTheSplash()
    {
        QCOMPARE(m_app->currentScreenName(), u"SplashScreen"_s);
        QVERIFY(m_app->waitForScreen(u"PageScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/page/terms"_s);
    }

    void secondStartGoesThroughTheGuard()
    {
        // Signed out, a guarded location leads to sign-in.
        QCOMPARE(secondStart({u"tavirel://leaderboard"_s}), 0);
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void secondStartHandsOverItsLink()
    {
        QCOMPARE(secondStart({u"tavirel://leaderboard"_s}), 0);
        QVERIFY(m_app->waitForScreen(u"LeaderboardScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/leaderboard"_s);
        QVERIFY(m_app->window()->isVisible());
        m_app->waitForPages();
        m_app->screenshot(u"links_leaderboard"_s);
        QVERIFY(backToDashboard());

        // A home location switches the shell's tab.
        QCOMPARE(secondStart({u"tavirel:///shop"_s}), 0);
        QTRY_COMPARE(m_app->currentLocation(), u"/shop"_s);
        QCOMPARE(secondStart({u"tavirel://dashboard"_s}), 0);
        QTRY_COMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    void unknownLocationShowsTheErrorPage()
    {
        QCOMPARE(secondStart({u"tavirel://nowhere?x=1"_s}), 0);
        QVERIFY(m_app->waitForScreen(u"ErrorScreen"_s));
        QVERIFY(errorText().contains(u"/nowhere"_s));
        QVERIFY(!errorText().contains(u"x=1"_s));
        m_app->waitForPages();
        m_app->screenshot(u"links_unknown"_s);
        QVERIFY(backToDashboard());
    }

    void unsafeLinksShowTheErrorPageAndNothingElse_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("parent folder") << u"tavirel://../etc"_s;
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("oversize") << u"tavirel://product/"_s + QString(100000, u'a');
    }

    void unsafeLinksShowTheErrorPageAndNothingElse()
    {
        QFETCH(QString, link);
        QCOMPARE(secondStart({link}), 0);
        QVERIFY(m_app->waitForScreen(u"ErrorScreen"_s));
        QVERIFY(!errorText().isEmpty());
        QVERIFY(errorText().size() < 200);
        QVERIFY(backToDashboard());
    }

    // A second start with nothing to open brings the window back and leaves the screen as it was.
    void plainSecondStartRaisesTheWindow()
    {
        m_app->window()->showMinimized();
        QTRY_VERIFY(m_app->window()->windowStates() & Qt::WindowMinimized);
        QCOMPARE(secondStart({}), 0);
        QTRY_VERIFY(!(m_app->window()->windowStates() & Qt::WindowMinimized));
        QVERIFY(m_app->window()->isVisible());
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
    }

    // The local service's payment return page leads back to the running window, which keeps
    // the cart and its waiting payment where they were.
    void paymentReturnPageLinksBack()
    {
        QNetworkAccessManager network;
        QNetworkReply *reply =
            network.get(QNetworkRequest(m_service.apiBase().resolved(QUrl(u"/payment/return?success=1"_s))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QString page = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        const QRegularExpressionMatch back = QRegularExpression(u"href=\"(tavirel:[^\"]*)\""_s).match(page);
        QVERIFY2(back.hasMatch(), "the return page has no link back to the application");

        Router::instance().push(u"/shop/cart"_s);
        QVERIFY(m_app->waitForScreen(u"CartScreen"_s));
        m_app->window()->showMinimized();
        QCOMPARE(secondStart({back.captured(1)}), 0);
        QTRY_VERIFY(!(m_app->window()->windowStates() & Qt::WindowMinimized));
        QCOMPARE(m_app->currentScreenName(), u"CartScreen"_s);
        QVERIFY(backToDashboard());
    }

    // Once the service declares this build unsupported, the obsolete screen is a dead end for
    // links handed over by later starts too (last: it leaves the window there).
    void obsoleteBuildStaysOnItsScreen()
    {
        const int supported = m_service.get(u"config"_s).value(u"obsoleteNumber"_s).toInt();
        m_service.post(u"dev/config"_s, {{u"obsoleteNumber"_s, 10}});
        Router::instance().go(u"/splash"_s); // a restart checks the configuration again
        QVERIFY(m_app->waitForScreen(u"ObsoleteScreen"_s, 20000));
        for (const QString &link :
             {u"tavirel://dashboard"_s, u"tavirel://login"_s, u"tavirel://page/terms"_s}) {
            QCOMPARE(secondStart({link}), 0);
            QCOMPARE(m_app->currentScreenName(), u"ObsoleteScreen"_s);
            QCOMPARE(m_app->currentLocation(), u"/obsolete"_s);
        }
        m_app->waitForPages();
        m_app->screenshot(u"links_obsolete"_s);
        m_service.post(u"dev/config"_s, {{u"obsoleteNumber"_s, supported}});
    }
};

QTEST_MAIN(Links)
#include "tst_links.moc"
