// The profile tab against the local service: its switches (dark mode and random order kept over a
// restart, plan mode refused without a plan), cache clearing, the topic analysis with its second
// page and a topic's run, the bookmarked questions and their run, and signing out with answers
// still waiting. Light and dark at 600, 1000 and 1400.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "modules/outbox/test_outbox.h"
#include "routing/router.h"
#include "screens/profile/profile_controller.h"
#include "services/database_service.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QList<int> kWidths{600, 1000, 1400};
}

class Profile : public Journey
{
    Q_OBJECT

    QQuickItem *card(const QString &name) const { return m_app->findNamed(name); }

    void openProfile()
    {
        Router::instance().go(u"/profile"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/profile"_s, 10000);
        QVERIFY(m_app->waitForText(u"ابزارک ها"_s));
        m_app->waitForPages();
        m_app->settle();
    }

    // Scrolls the profile column until the card is in view, then clicks it.
    void tap(const QString &name)
    {
        QQuickItem *item = card(name);
        QVERIFY2(item, qPrintable(name));
        // A toast still showing must not take the click: wait until it and its fade have gone.
        QTRY_VERIFY_WITH_TIMEOUT(!Toasts::instance().showing() && Toasts::instance().pending() == 0, 15000);
        QTest::qWait(Toasts::kGap);
        item->forceActiveFocus(Qt::TabFocusReason); // the column scrolls to the focused card
        m_app->settle();
        m_app->click(item);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        // More than ten practised topics in every category, and bookmarked questions.
        const QJsonObject generated = m_service.post(
            u"dev/generate"_s, {{u"products"_s, 10}, {u"questions"_s, 240}, {u"topics"_s, 50}});
        QCOMPARE(generated.value(u"topics"_s).toObject().value(u"added"_s).toInt(), 50);
        const QJsonObject marked =
            m_service.post(u"dev/bookmarks"_s,
                           {{u"productSlug"_s, u"civil-contracts"_s}, {u"count"_s, 3}, {u"replace"_s, true}});
        QCOMPARE(marked.value(u"favorites"_s).toInt(), 3);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void hubInEveryLook()
    {
        openProfile();
        QVERIFY(m_app->waitForText(u"سارا احمدی"_s));
        QVERIFY(card(u"profileEmail"_s));         // the demo student has an e-mail
        QVERIFY(!card(u"profileNationalCode"_s)); // and no national code
        QVERIFY(m_app->findText(u"60 ثانیه"_s));
        QVERIFY(m_app->findText(u"لایتنر"_s));
        m_app->shootAll(u"profile-hub"_s, kWidths);
    }

    void planModeRefusedWithoutPlan()
    {
        openProfile();
        tap(u"planModeCard"_s);
        QTRY_COMPARE(Toasts::instance().message(), ProfileController::kPlanRefused);
        QVERIFY(!card(u"planModeCard"_s)->property("switchOn").toBool());
        QVERIFY(!UserBloc::instance().state().isPlanMode());
    }

    void darkModeAndRandomOrderPersist()
    {
        openProfile();
        tap(u"darkModeCard"_s);
        QTRY_VERIFY(UserBloc::instance().isDarkMode());
        tap(u"testRandomCard"_s);
        QTRY_VERIFY(UserBloc::instance().state().getTestRandom());
        QTRY_VERIFY(card(u"darkModeCard"_s)->property("switchOn").toBool());
        QTRY_VERIFY(card(u"testRandomCard"_s)->property("switchOn").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!UserBloc::instance().sending(), 10000); // the service has them
        m_app->screenshot(u"profile-hub-switched"_s);

        m_app->restart();
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/dashboard"_s, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!UserBloc::instance().loading(), 10000);
        const User stored = database_service::getLocaleUser();
        QVERIFY(stored.settings && stored.settings->isDarkMode());
        QCOMPARE(stored.settings->random, std::optional<bool>(true));
        // The service's copy, read at start-up, says the same.
        QVERIFY(UserBloc::instance().isDarkMode());
        QVERIFY(UserBloc::instance().state().getTestRandom());
        openProfile();
        QVERIFY(card(u"darkModeCard"_s)->property("switchOn").toBool());
        QVERIFY(card(u"testRandomCard"_s)->property("switchOn").toBool());

        // Back to light for the rest of the journey.
        tap(u"darkModeCard"_s);
        QTRY_VERIFY(!UserBloc::instance().isDarkMode());
    }

    void clearCache()
    {
        openProfile();
        tap(u"cacheTile"_s);
        QVERIFY(m_app->waitForText(ProfileController::kClearQuestion));
        m_app->shootAll(u"profile-clear-cache"_s, {600, 1400});
        QVERIFY(m_app->answerDialog(u"بله"_s));
        QTRY_COMPARE_WITH_TIMEOUT(Toasts::instance().message(), ProfileController::kCleared, 10000);
    }

    void analysisAndATopicRun()
    {
        openProfile();
        tap(u"analysisCard"_s);
        QVERIFY(m_app->waitForScreen(u"AnalysisScreen"_s));
        QVERIFY(m_app->waitForText(u"اقسام اموال"_s, 15000));
        m_app->waitForPages();
        QTRY_VERIFY_WITH_TIMEOUT(!Toasts::instance().showing() && Toasts::instance().pending() == 0, 15000);
        QTest::qWait(Toasts::kGap); // the toast has faded out of the pictures
        m_app->shootAll(u"analysis"_s, kWidths);

        // The second page of the first category.
        QVERIFY(m_app->waitForText(u"نمایش بیشتر"_s));
        QQuickItem *grid = m_app->findNamed(u"studyGrid"_s);
        QVERIFY(grid);
        QObject *model = grid->property("pagedModel").value<QObject *>();
        QVERIFY(model);
        QCOMPARE(model->property("count").toInt(), 10);
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        m_app->settle();
        QVERIFY(m_app->clickText(u"نمایش بیشتر"_s));
        QTRY_VERIFY_WITH_TIMEOUT(model->property("count").toInt() > 10, 10000);
        QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
        m_app->settle();

        QVERIFY(m_app->clickText(u"اقسام اموال"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/test/topic?topic=1"_s, 10000);
    }

    void bookmarksAndTheirRun()
    {
        Router::instance().go(u"/profile"_s);
        openProfile();
        tap(u"myTestsCard"_s);
        QVERIFY(m_app->waitForScreen(u"FavoriteTestScreen"_s));
        QVERIFY(m_app->waitForText(u"3 تست نشان شده"_s, 15000));
        m_app->waitForPages();
        m_app->shootAll(u"bookmarked-tests"_s, kWidths);
        QVERIFY(m_app->clickText(u"3 تست نشان شده"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->currentLocation() == u"/test/civil-contracts?favorites"_s, 10000);
    }

    // An answer the service cannot take yet: the question says one answer waits; "no" keeps the
    // user, "yes" signs out and leads to the sign-in screen by itself.
    void signOutWithAnAnswerWaiting()
    {
        m_service.post(u"dev/faults"_s, {{u"path"_s, u"api/tests/*"_s},
                                         {u"method"_s, u"PUT"_s},
                                         {u"before"_s, true},
                                         {u"status"_s, 503},
                                         {u"count"_s, 1000}});
        QVERIFY(TestOutbox::instance().add({OutboxEntry::Action::answer, 1, true, TestState::leitner}));
        QTRY_VERIFY_WITH_TIMEOUT(TestOutbox::instance().retryScheduled(), 10000);
        QCOMPARE(TestOutbox::instance().pending(), 1);

        openProfile();
        tap(u"logoutCard"_s);
        QVERIFY(m_app->waitForText(ProfileController::logoutQuestion(1)));
        m_app->shootAll(u"profile-sign-out"_s, {600, 1400});
        QVERIFY(m_app->answerDialog(u"خیر"_s));
        QCOMPARE(UserBloc::instance().user().username, u"09120000000"_s);

        tap(u"logoutCard"_s);
        QVERIFY(m_app->waitForText(ProfileController::logoutQuestion(1)));
        QVERIFY(m_app->answerDialog(u"بله"_s));
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QVERIFY(UserBloc::instance().user().username.isEmpty());
        QVERIFY(database_service::getUserToken().isEmpty());
        QCOMPARE(m_app->currentLocation(), u"/login"_s);
        m_app->waitForPages();
        m_app->shootAll(u"signed-out"_s, {600, 1400});
        m_service.remove(u"dev/faults"_s);
    }
};

QTEST_MAIN(Profile)
#include "tst_profile.moc"
