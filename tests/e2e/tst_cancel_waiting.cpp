// Waiting on a service that does not answer can be given up: the sign-in button's "لغو" while it
// spins, and the shared busy cover's "لغو". Each ends the request, leaves the screen usable, and
// the next try goes through.
#include "driver.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/task_wait.h"
#include "ui/loading_overlay.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the real app against a service told to hold one request for 60000 ms, then gives up the
// wait from the screen. Each test plants the delay before the request starts, waits until the
// cancel text shows, clicks it and checks what is left. The tests share one running app, started
// in initTestCase, and run in the order declared.
class CancelWaiting : public Journey
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startApp()); }

    void aStalledSignInIsCancelled()
    {
        QVERIFY(m_app->skipToSignIn());
        // The service takes the request and sits on it.
        m_service.post(
            u"dev/faults"_s,
            {{"path"_L1, u"api/auth/login"_s}, {"method"_L1, u"POST"_s}, {"dispatchDelayMs"_L1, 60000}});
        // Typed keys go to the item with focus, so typing waits until focus is inside the phone
        // field.
        QTRY_VERIFY(m_app->findNamed(u"phoneField"_s) &&
                    m_app->findNamed(u"phoneField"_s)->isAncestorOf(m_app->window()->activeFocusItem()));
        m_app->typeText(u"09120000000"_s);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(u"demo1234"_s);
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(m_app->waitForText(u"لغو"_s));
        QTRY_VERIFY(ApiClient::instance().requestsUnderWay() > 0);
        m_app->shootAll(u"sign_in_waiting"_s);
        QVERIFY(m_app->clickText(u"لغو"_s));
        QTRY_VERIFY(m_app->findNamed(u"mainButton"_s) && m_app->findNamed(u"mainButton"_s)->isVisible());
        QCOMPARE(m_app->currentScreenName(), u"LoginScreen"_s);

        // Lifted before the retry, which would otherwise risk the same delay. Nothing is typed
        // again, so the retry also needs the phone and password to have survived the cancel.
        m_service.remove(u"dev/faults"_s);
        m_app->click(m_app->findNamed(u"mainButton"_s));
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
    }

    void theBusyCoverIsCancelled()
    {
        m_service.post(u"dev/faults"_s,
                       {{"path"_L1, u"api/cart"_s}, {"method"_L1, u"GET"_s}, {"dispatchDelayMs"_L1, 60000}});
        LoadingOverlay overlay;
        overlay.show();
        bool cancelled = false;
        // Captures nothing: a coroutine can outlive its lambda's captures, so the locals come in
        // as reference parameters.
        auto wait = [](LoadingOverlay &overlay, bool &cancelled) -> QCoro::Task<> {
            try {
                co_await apiGet(u"cart"_s);
            } catch (const FetchDataException &error) {
                cancelled = error.cancelled();
            }
            overlay.hide();
        };
        // A QCoro task starts at once and comes back here at its first suspension, leaving the
        // test free to click.
        auto waiting = wait(overlay, cancelled);
        QVERIFY(m_app->waitForText(LoadingCover::message()));
        m_app->shootAll(u"busy_cover_waiting"_s);
        QVERIFY(m_app->clickText(u"لغو"_s));
        waitForTask(std::move(waiting));
        QVERIFY(cancelled);
        QTRY_VERIFY(!LoadingCover::instance().active());
        m_service.remove(u"dev/faults"_s);
    }
};

QTEST_MAIN(CancelWaiting)
#include "tst_cancel_waiting.moc"
