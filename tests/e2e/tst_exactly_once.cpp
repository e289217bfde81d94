// A student's work arrives exactly once while the network loses every second reply: 20 answers and
// 10 bookmark taps in a due run, the app closed and started again half-way, and at the end the
// service holds each answer once, in the order given, each bookmark as the screen showed it, and
// nothing waits. Once with the replies lost after the service acted, once with the requests lost
// before it did.
#include "driver.h"
#include "modules/outbox/test_outbox.h"
#include "modules/test/test_card.h"
#include "modules/test/test_repository.h"
#include "practice_steps.h"
#include "routing/router.h"
#include "screens/test/test_screen_controller.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/task_wait.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class ExactlyOnce : public Journey
{
    Q_OBJECT

private:
    TestScreenController *controller() const { return practice_steps::controller(*m_app); }
    TestCard *card() const { return practice_steps::card(*m_app); }
    bool waitForOpenQuestion() { return practice_steps::waitForOpenQuestion(*m_app, 10000); }
    int rightPosition() const { return practice_steps::rightPosition(card()); }
    QJsonArray answers() { return m_service.get(u"dev/answers"_s).value("answers"_L1).toArray(); }
    void openRun(const QString &location)
    {
        Router::instance().push(location);
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        m_app->waitForPages();
        QTRY_VERIFY_WITH_TIMEOUT(controller() && !controller()->loading(), 10000);
    }
    // The next request of that method and path fails the way `fault` says.
    void planFault(const QJsonObject &fault, const QString &path, const QString &method)
    {
        QJsonObject planned = fault;
        planned.insert("path"_L1, path);
        planned.insert("method"_L1, method);
        planned.insert("count"_L1, 1);
        QVERIFY(m_service.post(u"dev/faults"_s, planned).contains("pending"_L1));
    }

    void journey(const QJsonObject &fault, const QString &slug)
    {
        // Two months on, every question of the package that is still in the cycle is due.
        QVERIFY(m_service.post(u"dev/clock"_s, {{"advanceDays"_L1, 60}}).contains("now"_L1));
        const qsizetype before = answers().size();
        const QString location = u"/test/"_s + slug;
        openRun(location);
        QVERIFY2(controller()->remaining() >= 20, qPrintable(QString::number(controller()->remaining())));

        QList<qint64> given;
        QList<std::pair<qint64, bool>> bookmarks; // as the screen showed them after the tap
        for (int i = 0; i < 20; ++i) {
            if (i == 10) {
                // Closed in the middle, with entries still waiting or being resolved.
                m_app->restart();
                QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/dashboard"_s, 15000);
                m_app->waitForPages();
                openRun(location);
            }
            TestScreenController *c = controller();
            QVERIFY2(waitForOpenQuestion(), qPrintable(u"question %1"_s.arg(i)));
            const qint64 id = c->current()->id;
            QVERIFY(!given.contains(id));
            if (i % 2 == 0) {
                const bool was = c->current()->isFavorite();
                if (i % 4 == 0)
                    planFault(fault, u"api/favorites"_s, u"POST"_s);
                m_app->pressKey(Qt::Key_B);
                QTRY_COMPARE(c->current()->isFavorite(), !was);
                bookmarks.append({id, !was});
            }
            if (i % 2 == 1)
                planFault(fault, u"api/tests/%1"_s.arg(id), u"PUT"_s);
            m_app->pressKey(Qt::Key(Qt::Key_1 + rightPosition()));
            QTRY_VERIFY(!c->questionOpen());
            given << id;
            if (i == 5)
                m_app->screenshot(u"exactly_once_waiting_%1"_s.arg(slug));
            if (i < 19 && i != 9) {
                m_app->pressKey(Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(c->current() && c->current()->id != id, 10000);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(TestOutbox::instance().pending(), 0, 60000);
        QCOMPARE(m_service.get(u"dev/faults"_s).value("pending"_L1).toInt(), 0); // every fault was met

        // Each answer once, in the order given.
        const QJsonArray heard = answers();
        QCOMPARE(heard.size() - before, 20);
        for (int i = 0; i < 20; ++i) {
            const QJsonObject answer = heard[before + i].toObject();
            QCOMPARE(answer.value("questionId"_L1).toInteger(), given[i]);
            QVERIFY(answer.value("correct"_L1).toBool());
        }
        // Each bookmark as the screen showed it.
        for (const auto &[id, favorite] : bookmarks) {
            const TestDetails details = waitForTask(test_repository::getTest(QString::number(id)));
            QCOMPARE(details.isFavorite(), favorite);
        }
        m_service.remove(u"dev/faults"_s);
        m_app->click(m_app->findNamed(u"closeButton"_s));
        QTRY_VERIFY(m_app->currentScreenName() != u"TestScreen"_s);
        m_app->waitForPages();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/dashboard"_s, 15000);
    }

    // Every second reply is lost after the service acted.
    void repliesLostAfterTheServiceActed() { journey(QJsonObject{{"drop"_L1, true}}, u"criminal-general"_s); }

    // A ticket whose answer is lost after the service made it is made once: the network layer
    // never sends it again by itself.
    void aTicketWhoseAnswerIsLostIsMadeOnce()
    {
        m_service.remove(u"dev/requests"_s);
        QVERIFY(m_service
                    .post(u"dev/faults"_s, {{"path"_L1, u"api/tickets"_s},
                                            {"method"_L1, u"POST"_s},
                                            {"drop"_L1, true},
                                            {"count"_L1, 3}})
                    .contains("pending"_L1));
        try {
            waitForTask(
                apiPost(u"tickets"_s, QJsonObject{{"subject"_L1, u"یک بار"_s}, {"message"_L1, u"متن"_s}}));
            QFAIL("the lost answer was taken for one");
        } catch (const FetchDataException &error) {
            QCOMPARE(error.delivery(), Delivery::unknown);
        }
        // The service handled it (its answer dropped) once, and was never asked again.
        // The fault planned for three uses is still there: a second send would have taken one more.
        QCOMPARE(m_service.get(u"dev/faults"_s).value("pending"_L1).toInt(), 1);
        m_service.remove(u"dev/faults"_s);
        int handled = 0;
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray()) {
            const QJsonObject request = entry.toObject();
            handled += request.value("method"_L1).toString() == u"POST"_s &&
                       request.value("path"_L1).toString() == u"/api/tickets"_s;
        }
        QCOMPARE(handled, 1);
    }

    // Every second request is lost before the service saw it.
    void requestsLostBeforeTheServiceSawThem()
    {
        journey(QJsonObject{{"before"_L1, true}, {"cut"_L1, true}}, u"procedure-jurisdiction"_s);
    }
};

QTEST_MAIN(ExactlyOnce)
#include "tst_exactly_once.moc"
