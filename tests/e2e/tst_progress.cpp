// The progress screen in the real window: answers given in a run show up on today's heatmap cell
// and in the streak, read as a screen reader reads them; the arrow keys move between days; a
// restart shows the same.
#include "driver.h"
#include "modules/progress/progress_stats.h"
#include "practice_steps.h"
#include "routing/router.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class Progress : public Journey
{
    Q_OBJECT

    // What a screen reader hears for the item with the keyboard focus.
    QString focusedName() const
    {
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(m_app->window());
        focused = focused ? focused->focusChild() : nullptr;
        return focused ? focused->text(QAccessible::Name) : QString();
    }
    QString accessibleName(const QString &objectName) const
    {
        QQuickItem *item = m_app->findNamed(objectName);
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    void openProgress()
    {
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        QTRY_COMPARE(m_app->window()->title(), u"تاویرل — تست های من"_s);
        m_app->click(m_app->findNamed(u"progressButton"_s));
        QVERIFY(m_app->waitForScreen(u"ProgressScreen"_s));
        m_app->waitForPages();
        QCOMPARE(m_app->window()->title(), u"تاویرل — پیشرفت من"_s);
    }
    // Tabs until the heatmap has the focus.
    bool focusHeatmap()
    {
        QQuickItem *heatmap = m_app->findNamed(u"progressHeatmap"_s);
        for (int i = 0; i < 20 && heatmap && !heatmap->hasActiveFocus(); ++i)
            m_app->pressKey(Qt::Key_Tab);
        return heatmap && heatmap->hasActiveFocus();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void emptyBeforeTheFirstAnswer()
    {
        openProgress();
        QVERIFY(m_app->findNamed(u"progressEmpty"_s));
        m_app->shootAll(u"progress_empty"_s);
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
    }

    // Three answers with the keyboard, the first wrong: today's cell says 3 answers, 67% right.
    void answersShowOnToday()
    {
        Router::instance().push(u"/test/civil-property"_s);
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        m_app->waitForPages();
        TestScreenController *c = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((c = practice_steps::controller(*m_app)) && !c->loading() && c->current(),
                                 10000);
        for (int step = 0; step < 3; ++step) {
            QVERIFY(practice_steps::waitForOpenQuestion(*m_app, 8000));
            TestCard *card = practice_steps::card(*m_app);
            const int right = practice_steps::rightPosition(card);
            QVERIFY(right >= 0);
            const int options = int(card->shownOptions().size());
            const int chosen = step == 0 ? (right + 1) % options : right;
            m_app->pressKey(Qt::Key(Qt::Key_1 + chosen));
            QTRY_VERIFY(!c->questionOpen());
            m_app->pressKey(Qt::Key_Return);
        }
        m_app->click(m_app->findNamed(u"closeButton"_s));
        openProgress();

        const QString today = progress::longDate(QDate::currentDate());
        QVERIFY(!m_app->findNamed(u"progressEmpty"_s));
        // Nothing overlaps, is clipped or is hard to read, light and dark, at every width.
        QStringList layout;
        for (const AppDriver::VariantFinding &found : m_app->lintAll(u"progress"_s))
            layout << found.variant + u": "_s + found.finding.kind + u" " + found.finding.item + u" " +
                          found.finding.detail;
        QVERIFY2(layout.isEmpty(), qPrintable(layout.join(u'\n')));
        QCOMPARE(accessibleName(u"currentStreak"_s), u"رشته فعلی: ۱ روز"_s);
        QVERIFY(focusHeatmap());
        QCOMPARE(focusedName(), u"۳ پاسخ، ۶۷٪ درست، ۰ دقیقه — "_s + today);
        m_app->shootAll(u"progress_today"_s);
        // A week back is the next column to the right.
        m_app->pressKey(Qt::Key_Right);
        QCOMPARE(focusedName(), u"بدون تمرین — "_s + progress::longDate(QDate::currentDate().addDays(-7)));
    }

    void sameAfterARestart()
    {
        m_app->restart();
        openProgress();
        QCOMPARE(accessibleName(u"currentStreak"_s), u"رشته فعلی: ۱ روز"_s);
        QVERIFY(accessibleName(u"todayGoal"_s).startsWith(u"هدف امروز: ۳ از ۲۰"_s));
        QVERIFY(focusHeatmap());
        QVERIFY(focusedName().startsWith(u"۳ پاسخ، ۶۷٪ درست"_s));
    }
};

QTEST_MAIN(Progress)
#include "tst_progress.moc"
