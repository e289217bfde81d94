// The learning method, the leaderboard and the planning form with its range picker, opened in the
// real window against the local service, light and dark.
#include "driver.h"
#include "helpers/date_time.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "ui/range_picker/jalali_range_picker.h"

#include <QJsonArray>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

class PlanningScreens : public Journey
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void learningMethod()
    {
        Router::instance().push(u"/settings/algorithm"_s);
        QVERIFY(m_app->waitForScreen(u"AlgorithmCustomizeScreen"_s));
        QVERIFY(m_app->waitForText(u"شیوه یادگیری"_s));
        // One tap opens the custom method's settings.
        QVERIFY(m_app->clickText(u"سفارشی"_s));
        QVERIFY(m_app->waitForText(u"سفارشی سازی"_s));
        m_app->shootAll(u"algorithm-custom"_s);
        Router::instance().back();
    }

    // Another student's method is adopted from the leaderboard; "saved" is said once the service
    // has it, and the user state carries it.
    void leaderboardAdoption()
    {
        const QJsonObject method{{"groups"_L1, 3},
                                 {"g1Tog2"_L1, 24},
                                 {"g2Tog3"_L1, 72},
                                 {"g3Tog4"_L1, QJsonValue::Null},
                                 {"g4Tog5"_L1, QJsonValue::Null}};
        const QJsonArray peers{
            QJsonObject{{"name"_L1, u"سارا"_s},
                        {"lastName"_L1, u"رضایی"_s},
                        {"right"_L1, 12},
                        {"algorithm"_L1, method}},
            QJsonObject{{"name"_L1, u"علی"_s}, {"lastName"_L1, u"کریمی"_s}, {"right"_L1, 7}}};
        m_service.post(u"dev/ranks"_s, {{"mobile"_L1, u"09120000000"_s}, {"own"_L1, 3}, {"peers"_L1, peers}});

        Router::instance().push(u"/leaderboard"_s);
        QVERIFY(m_app->waitForScreen(u"LeaderboardScreen"_s));
        QVERIFY(m_app->waitForText(u"جدول رده بندی"_s));
        QVERIFY(m_app->waitForText(u"سارا رضایی"_s));
        m_app->shootAll(u"leaderboard"_s, {600, 1000, 1400});
        QVERIFY(m_app->clickText(u"سارا رضایی"_s));
        QVERIFY(m_app->waitForText(u"استفاده از شیوه یادگیری"_s));
        // At most 190 design units wide and centred, its first line with the rank, whatever
        // the window's width was before.
        const auto checkDialog = [&](int width) {
            m_app->resize(width, 900);
            m_app->settle();
            QQuickItem *rank = m_app->findNamed(u"detailsRank"_s);
            QVERIFY(rank);
            QQuickItem *box = rank;
            while (box && !box->inherits("QQuickPopupItem"))
                box = box->parentItem();
            QVERIFY(box);
            QVERIFY2(box->width() <= 190.0 * width / 360 + 0.5, qPrintable(QString::number(box->width())));
            const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
            QVERIFY(std::abs(centre.x() - width / 2.0) <= 1);
            QVERIFY(!rank->property("text").toString().isEmpty());
            const QRectF place = rank->mapRectToItem(box, QRectF(0, 0, rank->width(), rank->height()));
            QVERIFY2(
                rank->width() >= rank->implicitWidth() - 0.5 && place.left() >= 0 &&
                    place.right() <= box->width(),
                qPrintable(u"rank at %1..%2 in %3"_s.arg(place.left()).arg(place.right()).arg(box->width())));
        };
        for (const int width : {1400, 600, 1400}) {
            checkDialog(width);
            if (QTest::currentTestFailed())
                return;
        }
        m_app->shootAll(u"leaderboard-details"_s);
        m_app->click(m_app->findNamed(u"adoptButton"_s));
        QTRY_VERIFY(m_app->findNamed(u"dialogTitle"_s));
        QVERIFY(m_app->answerDialog(u"بله"_s));
        QVERIFY(m_app->waitForText(u"شیوه یادگیری بروزرسانی شد"_s));
        const auto adopted = UserBloc::instance().state().getSettings().algorithm;
        QVERIFY(adopted.has_value());
        QCOMPARE(adopted->groups, 3);
        QCOMPARE(adopted->g1Tog2, 24);
        Router::instance().back();
    }

    void planningAndCalendar()
    {
        Router::instance().push(u"/settings/planning"_s);
        QVERIFY(m_app->waitForScreen(u"PlanningScreen"_s));
        QVERIFY(m_app->waitForText(u"برنامه ریزی هوشمند"_s));
        m_app->shootAll(u"planning-form"_s);
        m_app->click(m_app->findNamed(u"dateCard"_s));
        QVERIFY(m_app->waitForText(u"تایید"_s));
        m_app->shootAll(u"range-picker"_s, {600, 1000, 1400});
        // Page Down turns the months: Esfand of the next leap year has its 30th, and the last month
        // ends the turning.
        auto *model = m_app->window()->findChild<JalaliRangePicker *>();
        QVERIFY(model);
        const auto turnUntil = [&](const std::function<bool()> &reached) {
            for (int i = 0; i < 700 && !reached() && model->canGoNext(); ++i)
                m_app->pressKey(Qt::Key_PageDown);
            return reached();
        };
        QVERIFY(
            turnUntil([&] { return model->month() == 12 && date_time::isJalaliLeapYear(model->year()); }));
        QVERIFY(m_app->findText(u"30"_s));
        m_app->shootAll(u"range-picker-leap-esfand"_s, {600});
        QVERIFY(turnUntil([&] { return !model->canGoNext(); }));
        QCOMPARE(model->title(), u"آذر 1450"_s);
        m_app->shootAll(u"range-picker-last-month"_s, {600});
        // Dismissing the picker changes nothing.
        m_app->pressKey(Qt::Key_Escape);
        // A user taps the form as soon as the picker is no longer seen; it takes the input no
        // longer than it shows.
        QTRY_VERIFY(!m_app->findText(u"تایید"_s));

        // Saved over the next 30 days with Friday resting and one lesson unticked: the calendar
        // follows, without that lesson.
        const auto lesson = [&] { return m_app->findNamed(u"lessonCheck0_1"_s); };
        QTRY_VERIFY(lesson());
        m_app->click(lesson());
        QTRY_VERIFY(lesson() && !lesson()->property("checked").toBool());
        m_app->click(m_app->findNamed(u"savePlanButton"_s));
        QTRY_VERIFY(m_app->findNamed(u"dialogTitle"_s));
        QVERIFY(m_app->answerDialog(u"تایید و ادامه"_s));
        QVERIFY(m_app->waitForScreen(u"PlanScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(UserBloc::instance().state().isPlanActivated(), 8000);
        m_app->waitForPages();
        QVERIFY(m_app->waitForText(u"حقوق مدنی - حقوق مدنی ۱: اموال و مالکیت"_s));
        QVERIFY(!m_app->findText(u"حقوق مدنی - حقوق مدنی ۲: قواعد عمومی قراردادها"_s));
        m_app->shootAll(u"plan-calendar"_s, {600, 1400});
    }

    // While a plan saves, Esc (the system back) is refused; the top bar's arrow still leaves.
    void backArrowWhileSaving()
    {
        Router::instance().push(u"/settings/planning"_s);
        QVERIFY(m_app->waitForScreen(u"PlanningScreen"_s));
        QVERIFY(m_app->waitForText(u"برنامه ریزی هوشمند"_s));
        m_service.post(u"dev/faults"_s,
                       {{"path"_L1, u"api/plan"_s}, {"method"_L1, u"POST"_s}, {"delayMs"_L1, 4000}});
        m_app->click(m_app->findNamed(u"savePlanButton"_s));
        QTRY_VERIFY(m_app->findNamed(u"dialogTitle"_s));
        QVERIFY(m_app->answerDialog(u"تایید و ادامه"_s));
        QTRY_VERIFY(m_app->findNamed(u"savingSpinner"_s));
        m_app->pressKey(Qt::Key_Escape);
        QCOMPARE(m_app->currentScreenName(), u"PlanningScreen"_s); // a pop would have begun at once
        m_app->click(m_app->findNamed(u"backButton"_s));
        QVERIFY(m_app->waitForScreen(u"PlanScreen"_s));
    }
};

QTEST_MAIN(PlanningScreens)
#include "tst_planning_screens.moc"
