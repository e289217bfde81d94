// The practice screen in the real window against the local service, driven by the keyboard: a due
// run to its end, a question that runs out of time, removal from the repetition cycle, a bookmark
// and the bookmarks run, the report, and answers given while the service is away that arrive once
// after a restart.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "modules/outbox/test_outbox.h"
#include "modules/test/test_card.h"
#include "practice_steps.h"
#include "routing/router.h"
#include "screens/test/test_screen_controller.h"
#include "ui/dialogs.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kProperty = u"حقوق مدنی ۱: اموال و مالکیت"_s;

} // namespace

class Practice : public Journey
{
    Q_OBJECT

private:
    TestScreenController *controller() const { return practice_steps::controller(*m_app); }
    QQuickItem *pager() const { return m_app->findNamed(u"questionPager"_s); }
    TestCard *card() const { return practice_steps::card(*m_app); }
    bool waitForOpenQuestion() { return practice_steps::waitForOpenQuestion(*m_app, 8000); }
    int rightPosition() const { return practice_steps::rightPosition(card()); }
    // Presses the digit of that position, in Latin or Persian digits.
    void pressOption(int position, bool persian)
    {
        if (persian) {
            const QChar digit(0x06F1 + position);
            QTest::sendKeyEvent(QTest::Click, m_app->window(), Qt::Key(digit.unicode()), QString(digit),
                                Qt::NoModifier);
        } else {
            m_app->pressKey(Qt::Key(Qt::Key_1 + position));
        }
        m_app->settle();
    }
    QJsonArray answers() { return m_service.get(u"dev/answers"_s).value("answers"_L1).toArray(); }
    void openRun(const QString &location)
    {
        Router::instance().push(location);
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        m_app->waitForPages();
        QTRY_VERIFY_WITH_TIMEOUT(controller() && !controller()->loading(), 10000);
    }
    void closeRun()
    {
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
        QVERIFY(m_app->waitForText(kProperty));
    }

    // A whole due run with the keyboard only: the first answer wrong (red, and the question
    // comes back), every other right (green, next box); the count goes down to the empty view,
    // and the dashboard no longer lists the package.
    void dueRunByKeyboard()
    {
        const qsizetype before = answers().size();
        openRun(u"/test/civil-property"_s);
        TestScreenController *c = controller();
        QCOMPARE(c->display(), TestScreenController::Display::Questions);
        const int due = c->remaining();
        QVERIFY(due > 10); // more than one page
        QCOMPARE(c->remainingText(), QString::number(due) + u" تست باقی مانده "_s);
        QVERIFY(waitForOpenQuestion());
        m_app->shootAll(u"practice_open"_s, {600, 1000, 1400});
        QVERIFY(waitForOpenQuestion());

        QList<qint64> right;
        qint64 wrongId = 0;
        for (int step = 0; step < 60 && c->display() == TestScreenController::Display::Questions; ++step) {
            QVERIFY2(waitForOpenQuestion(), qPrintable(u"question %1"_s.arg(step)));
            const Test question = *c->current();
            const int position = rightPosition();
            QVERIFY(position >= 0);
            if (step == 0) {
                const int wrong = (position + 1) % card()->rowCount();
                pressOption(wrong, true);
                QTRY_VERIFY(!c->questionOpen());
                QCOMPARE(card()->chosen(), wrong);
                QCOMPARE(card()->look(wrong), TestCard::Wrong);
                QCOMPARE(card()->look(position), TestCard::Right);
                QCOMPARE(c->remaining(), due);
                wrongId = question.id;
                m_app->shootAll(u"practice_wrong"_s, {600, 1000, 1400});
            } else {
                pressOption(position, step % 2 == 0);
                QTRY_VERIFY(!c->questionOpen());
                QCOMPARE(card()->look(position), TestCard::Right);
                QCOMPARE(c->current()->groupId, question.groupId + 1); // the next box
                right << question.id;
                if (step == 1)
                    m_app->shootAll(u"practice_right"_s, {600, 1000, 1400});
            }
            m_app->pressKey(step % 3 == 0 ? Qt::Key_Space : step % 3 == 1 ? Qt::Key_Return : Qt::Key_Left);
            QTRY_VERIFY_WITH_TIMEOUT(c->display() != TestScreenController::Display::Questions ||
                                         (c->current()->id != question.id || c->currentIndex() == 0),
                                     10000);
        }
        QCOMPARE(c->display(), TestScreenController::Display::Empty);
        QVERIFY(m_app->waitForText(u"تستی برای نمایش وجود ندارد!"_s));
        m_app->shootAll(u"practice_done"_s, {600, 1000, 1400});
        QCOMPARE(right.size(), due);
        QVERIFY(right.contains(wrongId));

        // The service heard each answer once, in order.
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
        const QJsonArray heard = answers();
        QCOMPARE(heard.size() - before, due + 1);
        QCOMPARE(heard[before].toObject().value("questionId"_L1).toInteger(), wrongId);
        QCOMPARE(heard[before].toObject().value("correct"_L1).toBool(), false);
        for (int i = 0; i < due; ++i) {
            const QJsonObject answer = heard[before + 1 + i].toObject();
            QCOMPARE(answer.value("questionId"_L1).toInteger(), right[i]);
            QVERIFY(answer.value("correct"_L1).toBool());
            QCOMPARE(answer.value("state"_L1).toString(), u"leitner"_s);
        }

        closeRun();
        QCOMPARE(m_app->currentLocation(), u"/dashboard"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->findText(kProperty), 10000);
    }

    // A 3-second question runs out: "پایان", the answer buttons, and the question asked again
    // at the end of the run.
    void timeOut()
    {
        UserBloc::instance().testTimerUpdated(3000);
        QTRY_COMPARE(UserBloc::instance().testTimer(), 3000);
        openRun(u"/test/criminal-general"_s);
        TestScreenController *c = controller();
        QVERIFY(waitForOpenQuestion());
        const int count = c->questions()->size();
        const qint64 id = c->current()->id;
        QCOMPARE(c->countdown()->initial(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(c->countdown()->timeUp(), 5000);
        QVERIFY(m_app->waitForText(u"پایان"_s));
        QCOMPARE(c->questions()->size(), count + 1);
        QCOMPARE(c->questions()->at(count).id, id);
        QVERIFY(card()->revealed());
        QCOMPARE(card()->chosen(), -1);
        QCOMPARE(card()->look(rightPosition()), TestCard::Right);
        m_app->resize(1000, 800);
        QVERIFY(m_app->waitForText(u"پاسخ"_s));
        QVERIFY(m_app->findText(u"قوانین"_s));
        m_app->shootAll(u"practice_timeout"_s, {600, 1000, 1400});
        m_app->pressKey(Qt::Key_Return);
        QVERIFY(waitForOpenQuestion());
        QVERIFY(c->current()->id != id);
        QCOMPARE(c->countdown()->pillText(), u"3"_s);
    }

    // Delete offers the removal: cancelled first, then confirmed; the count goes down and the
    // screen moves on.
    void removal()
    {
        TestScreenController *c = controller();
        QVERIFY(c);
        UserBloc::instance().testTimerUpdated(60000);
        // Its time may run out meanwhile: a copy queued then must go too.
        QTRY_VERIFY(c->current());
        const qint64 id = c->current()->id;
        const int remaining = c->remaining();
        m_app->pressKey(Qt::Key_Delete);
        QVERIFY(m_app->waitForText(TestScreenController::kRemoveText));
        m_app->shootAll(u"practice_remove_dialog"_s, {600, 1400});
        QVERIFY(m_app->answerDialog(u"لغو"_s));
        QCOMPARE(c->current()->id, id);
        QCOMPARE(c->remaining(), remaining);

        m_app->pressKey(Qt::Key_Delete);
        QVERIFY(m_app->waitForText(TestScreenController::kRemoveText));
        QVERIFY(m_app->answerDialog(u"حذف"_s));
        QTRY_VERIFY(c->current() && c->current()->id != id);
        QCOMPARE(c->remaining(), remaining - 1);
        for (const Test &test : c->questions()->items().mid(c->currentIndex()))
            QVERIFY(test.id != id);
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
    }

    // B bookmarks the question on screen; the bookmarks run shows it, walks with the arrows and
    // wraps to its start; the flag opens the report with the question's number.
    void bookmarksRun()
    {
        TestScreenController *c = controller();
        QTRY_VERIFY(c->current());
        const qint64 marked = c->current()->id;
        QVERIFY(!c->current()->isFavorite());
        m_app->pressKey(Qt::Key_B);
        QTRY_VERIFY(c->current()->isFavorite());
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
        closeRun();

        m_service.post(u"dev/bookmarks"_s, {{"productSlug"_L1, u"criminal-general"_s}, {"count"_L1, 3}});
        openRun(u"/test/criminal-general?favorites"_s);
        c = controller();
        QCOMPARE(c->source(), TestState::favorite);
        QVERIFY(waitForOpenQuestion());
        QList<qint64> seen;
        for (int i = 0; i < 30; ++i) {
            QVERIFY(waitForOpenQuestion());
            if (!seen.isEmpty() && c->currentIndex() == 0)
                break; // wrapped to the start
            seen << c->current()->id;
            if (i == 1) {
                m_app->pressKey(Qt::Key_Right); // back one
                QTRY_COMPARE(c->currentIndex(), 0);
                QVERIFY(waitForOpenQuestion());
                m_app->pressKey(Qt::Key_Left);
                QTRY_COMPARE(c->currentIndex(), 1);
                QVERIFY(waitForOpenQuestion());
            }
            m_app->pressKey(Qt::Key_Left);
            QTRY_VERIFY_WITH_TIMEOUT(c->currentIndex() != i || c->questions()->size() == 1, 8000);
        }
        QVERIFY(seen.contains(marked));
        QCOMPARE(c->currentIndex(), 0);
        QVERIFY(c->remainingText().isEmpty());
        m_app->shootAll(u"practice_bookmarks"_s, {600, 1000, 1400});

        const qint64 reported = c->current()->id;
        m_app->click(m_app->findNamed(u"reportButton"_s));
        QTRY_VERIFY(m_app->currentLocation().startsWith(u"/support-create"_s));
        const QUrlQuery query(QUrl(m_app->currentLocation()));
        QCOMPARE(query.queryItemValue(u"testId"_s), QString::number(reported));
        Router::instance().back();
        QTRY_COMPARE(m_app->currentScreenName(), u"TestScreen"_s);
        closeRun();
    }

    // The service goes away mid-run: three answers wait (and say so), the app is closed and
    // started again with the service back, and the service then holds exactly those three.
    void offlineAnswersArriveOnceAfterRestart()
    {
        const qsizetype before = answers().size();
        openRun(u"/test/procedure-jurisdiction"_s);
        TestScreenController *c = controller();
        QVERIFY(waitForOpenQuestion());
        m_service.stop();
        QList<qint64> given;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(waitForOpenQuestion());
            given << c->current()->id;
            pressOption(rightPosition(), i == 1);
            QTRY_VERIFY(!c->questionOpen());
            if (i < 2)
                m_app->pressKey(Qt::Key_Return);
        }
        QTRY_COMPARE(TestOutbox::instance().pending(), 3);
        m_app->screenshot(u"practice_offline_check"_s);
        QVERIFY2(m_app->waitForText(u"3 پاسخ در صف ارسال"_s),
                 qPrintable(TestOutbox::instance().pendingText()));
        m_app->shootAll(u"practice_offline"_s, {600, 1400});
        QTRY_VERIFY_WITH_TIMEOUT(TestOutbox::instance().retryScheduled(), 10000);

        QVERIFY(m_service.startAgain());
        m_app->restart();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/dashboard"_s, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(TestOutbox::instance().pending(), 0, 15000);
        const QJsonArray heard = answers();
        QCOMPARE(heard.size() - before, 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject answer = heard[before + i].toObject();
            QCOMPARE(answer.value("questionId"_L1).toInteger(), given[i]);
            QVERIFY(answer.value("correct"_L1).toBool());
        }
    }
};

QTEST_MAIN(Practice)
#include "tst_practice.moc"
