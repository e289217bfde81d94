// A student's session in the real window, once in each theme: sign in, start a due run from the
// dashboard, answer with the mouse and go on with Enter and with Space (also after the side
// panel's answer page was opened and closed), a closed card still scrolled by dragging, and
// signing out from the profile. Every scroll bar met on the way is the themed one.
#include "app/theme.h"
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "modules/test/test_card.h"
#include "routing/router.h"
#include "screens/test/test_screen_controller.h"
#include "services/database_service.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

class StudentSession : public Journey
{
    Q_OBJECT

private:
    TestScreenController *controller() const
    {
        QQuickItem *screen = m_app->currentScreen();
        return screen ? screen->findChild<TestScreenController *>() : nullptr;
    }
    QQuickItem *currentCard() const
    {
        QQuickItem *pager = m_app->findNamed(u"questionPager"_s);
        return pager ? pager->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    bool waitForOpenQuestion() const
    {
        return QTest::qWaitFor(
            [&] {
                TestScreenController *c = controller();
                QQuickItem *pager = m_app->findNamed(u"questionPager"_s);
                return c && pager && c->questionOpen() && pager->property("takesAnswer").toBool() &&
                       currentCard();
            },
            10000);
    }
    // The option item on the card on screen that holds the right answer.
    QQuickItem *rightOption() const
    {
        QQuickItem *cell = currentCard();
        auto *card = cell ? cell->property("card").value<TestCard *>() : nullptr;
        if (!card)
            return nullptr;
        const QList<TestOption> options = card->shownOptions();
        for (int i = 0; i < options.size(); ++i) {
            if (!options[i].correct)
                continue;
            // List delegates have no QObject parent: search the visual tree.
            const QString name = u"option"_s + QString::number(i);
            const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
                if (item->objectName() == name && item->isVisible())
                    return item;
                for (QQuickItem *child : item->childItems())
                    if (QQuickItem *found = find(child))
                        return found;
                return nullptr;
            };
            return find(cell);
        }
        return nullptr;
    }
    // Answers the question on screen with a click on its right option; true once it shows closed.
    bool answerWithMouse()
    {
        if (!waitForOpenQuestion())
            return false;
        QQuickItem *option = rightOption();
        if (!option)
            return false;
        m_app->click(option);
        TestScreenController *c = controller();
        return QTest::qWaitFor([&] { return !c->questionOpen(); });
    }
    // Nothing holds the keys without showing it: the screen itself has them, or a control that
    // draws its focus.
    bool noInvisibleFocus() const
    {
        QQuickItem *focused = m_app->window()->activeFocusItem();
        return focused && (focused == m_app->currentScreen() || focused->property("visualFocus").toBool());
    }
    // Moves on with `key`; true once another question (or the end of the run) is on screen.
    bool nextWith(Qt::Key key)
    {
        TestScreenController *c = controller();
        const qint64 id = c->current()->id;
        const int index = c->currentIndex();
        m_app->pressKey(key);
        return QTest::qWaitFor(
            [&] {
                return m_app->currentScreenName() == u"TestScreen"_s &&
                       (c->display() != TestScreenController::Display::Questions ||
                        (c->currentIndex() != index && c->current()->id != id));
            },
            10000);
    }
    // Every scroll bar on screen is the themed one (the style's own has a grey thumb and track).
    QStringList styleScrollBars() const
    {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->inherits("QQuickScrollBar") &&
                !QString::fromUtf8(item->metaObject()->className()).startsWith(u"AppScrollBar"_s))
                out << QString::fromUtf8(item->parentItem() ? item->parentItem()->metaObject()->className()
                                                            : "?");
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_app->window()->contentItem());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        m_app->resize(1400, 900); // the side panel shows
        QVERIFY(m_app->skipToSignIn());
    }

    void session_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void session()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? u"dark"_s : u"light"_s;
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        if (!dark) // the categories come late: the dashboard's loading view is seen
            m_service.post(u"dev/faults"_s, {{"path"_L1, u"api/categories"_s}, {"delayMs"_L1, 2500}});
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        if (!dark) {
            // The dashboard's placeholders pulse between 0xEEEEEE and 0xF5F5F5: every grey drawn
            // on them is in that range.
            QQuickItem *loading = nullptr;
            QTRY_VERIFY((loading = m_app->findNamed(u"dashboardLoading"_s)) != nullptr);
            m_app->settle();
            const QRectF box = loading->mapRectToScene(QRectF(0, 0, loading->width(), loading->height()));
            const QImage shot = m_app->window()->grabWindow();
            const qreal ratio = shot.width() / qreal(m_app->window()->width());
            int inRange = 0;
            QStringList outside;
            for (int y = int(box.top() + 20); y < int(box.bottom()) && y < 500; y += 7) {
                for (int x = int(box.left() + 30); x < int(box.right() - 30); x += 11) {
                    const QColor c = shot.pixelColor(int(x * ratio), int(y * ratio));
                    if (c.red() != c.green() || c.green() != c.blue())
                        continue; // the screen background, not a placeholder
                    if (c.red() >= 0xEE && c.red() <= 0xF5)
                        ++inRange;
                    else if (outside.size() < 5)
                        outside << c.name();
                }
            }
            m_app->screenshot(u"session_dashboard_loading_light_1400"_s);
            QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
            QVERIFY(inRange > 100);
        }

        // The first package due today, started from its card.
        QVERIFY(m_app->clickText(u"شروع تست زنی"_s));
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        m_app->waitForPages();
        QVERIFY(waitForOpenQuestion());
        QVERIFY2(styleScrollBars().isEmpty(), qPrintable(styleScrollBars().join(u", "_s)));
        if (dark) {
            // Night mode from the side panel's switch.
            QVERIFY(m_app->clickText(u"حالت شب"_s));
            QTRY_VERIFY(UserBloc::instance().isDarkMode());
            // The colours fade over to the dark palette before the pictures are taken.
            QTRY_COMPARE(Theme::instance().primary(), Theme::primaryOf(true));
        }
        TestScreenController *c = controller();
        QVERIFY(c->advancing());

        // Answered with the mouse, on with Enter; nothing holds the keys unseen.
        QVERIFY(answerWithMouse());
        QVERIFY(noInvisibleFocus());
        m_app->screenshot(u"session_answered_%1_1400"_s.arg(theme));

        // The closed card still takes the pointer: dragging it scrolls its list.
        {
            QQuickItem *list = nullptr;
            for (QQuickItem *child : currentCard()->childItems())
                if (child->objectName() == "testPageView"_L1)
                    list = child;
            QVERIFY(list);
            const QPoint from = list->mapToScene(QPointF(list->width() / 2, list->height() * 0.6)).toPoint();
            QTest::mousePress(m_app->window(), Qt::LeftButton, {}, from);
            bool dragged = false;
            for (int dy = 10; dy <= 160; dy += 10) {
                QTest::mouseMove(m_app->window(), from - QPoint(0, dy));
                dragged = dragged || list->property("dragging").toBool();
            }
            QTest::mouseRelease(m_app->window(), Qt::LeftButton, {}, from - QPoint(0, 160));
            QVERIFY(dragged);
            QTRY_VERIFY(!list->property("moving").toBool());
        }
        QVERIFY(nextWith(Qt::Key_Return));

        // Answered with the mouse, the answer page opened from the side panel and closed with the
        // top bar's arrow: Space goes on, it does not open the answer page again.
        QVERIFY(answerWithMouse());
        QVERIFY(m_app->clickText(u"نمایش پاسخ"_s));
        QVERIFY(m_app->waitForScreen(u"TestDetailsScreen"_s));
        QVERIFY(m_app->waitForText(u"جزئیات تست"_s));
        QVERIFY2(styleScrollBars().isEmpty(), qPrintable(styleScrollBars().join(u", "_s)));
        m_app->screenshot(u"session_details_%1_1400"_s.arg(theme));
        m_app->click(m_app->findNamed(u"backButton"_s));
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        m_app->waitForPages();
        QVERIFY(noInvisibleFocus());
        QVERIFY(nextWith(Qt::Key_Space));
        QCOMPARE(m_app->currentScreenName(), u"TestScreen"_s);

        // Once more at 600 wide, the window narrowed while the next card was still sliding in:
        // the card on screen is the one that takes the answer.
        m_app->resize(600, 900);
        QVERIFY(answerWithMouse());
        QVERIFY(noInvisibleFocus());
        m_app->screenshot(u"session_answered_%1_600"_s.arg(theme));
        QVERIFY(nextWith(Qt::Key_Return));
        m_app->resize(1400, 900);

        m_app->click(m_app->findNamed(u"closeButton"_s));
        QTRY_VERIFY(m_app->currentScreenName() != u"TestScreen"_s);
        m_app->waitForPages();

        if (!dark) {
            // The topic analysis: a sideways swipe over a tab's cards turns to the next
            // category (to the right in this right-to-left layout), and back.
            Router::instance().push(u"/profile/analysis"_s);
            QVERIFY(m_app->waitForScreen(u"AnalysisScreen"_s));
            QVERIFY(m_app->waitForText(u"اقسام اموال"_s, 15000));
            m_app->waitForPages();
            QQuickItem *strip = m_app->findNamed(u"studyTabBar"_s);
            QVERIFY(strip);
            QCOMPARE(strip->property("currentIndex").toInt(), 0);
            const auto swipe = [&](int dx) {
                const QPoint from(700, 500);
                QTest::mousePress(m_app->window(), Qt::LeftButton, {}, from);
                for (int step = 1; step <= 10; ++step)
                    QTest::mouseMove(m_app->window(), from + QPoint(dx * step / 10, 0));
                QTest::mouseRelease(m_app->window(), Qt::LeftButton, {}, from + QPoint(dx, 0));
            };
            swipe(300);
            QTRY_COMPARE(strip->property("currentIndex").toInt(), 1);
            QVERIFY(!m_app->findText(u"اقسام اموال"_s));
            swipe(-300);
            QTRY_COMPARE(strip->property("currentIndex").toInt(), 0);
            QVERIFY(m_app->waitForText(u"اقسام اموال"_s));
            QVERIFY2(styleScrollBars().isEmpty(), qPrintable(styleScrollBars().join(u", "_s)));
            m_app->click(m_app->findNamed(u"backButton"_s));
            QTRY_VERIFY(m_app->currentScreenName() != u"AnalysisScreen"_s);
            m_app->waitForPages();
        }

        // Out of the run, then signing out from the profile.
        m_app->click(m_app->findNamed(u"railItem3"_s));
        QTRY_COMPARE(m_app->currentLocation(), u"/profile"_s);
        QVERIFY2(styleScrollBars().isEmpty(), qPrintable(styleScrollBars().join(u", "_s)));
        QVERIFY(m_app->clickText(u"خروج از حساب کاربری"_s));
        QTRY_VERIFY(m_app->findNamed(u"dialogTitle"_s));
        QVERIFY(m_app->answerDialog(u"بله"_s));
        // The answers given above are this device's practice history: kept.
        QVERIFY(m_app->waitForText(u"نگه داشتن"_s));
        QVERIFY(m_app->waitUntilStill(m_app->findText(u"نگه داشتن"_s)));
        QVERIFY(m_app->answerDialog(u"نگه داشتن"_s));
        QTRY_VERIFY(database_service::getUserToken().isEmpty());
        // The signed-out student is led to the sign-in screen.
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        m_app->waitForPages();
        m_app->screenshot(u"session_signed_out_%1_1400"_s.arg(theme));
    }
};

QTEST_MAIN(StudentSession)
#include "tst_student_session.moc"
