// Every screen as a screen reader meets it: the application runs with its AT-SPI bridge on a
// private session bus, and on each screen and main dialog a separate process reads the whole
// accessibility tree over D-Bus. Each showing control a user can operate must have a name, and
// each dialog its title; once round the Tab order, every stop must be something a screen reader
// can announce. The trees are saved as JSON next to the screenshots, with shots of the keyboard
// focus on the sign-in form and a dashboard card, light and dark.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "screens/settings/display_settings.h"
#include "screens/test/test_screen_controller.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Roles of controls a user operates: each needs a name of its own. (Labels, panels, lists and
// images are context; a scroll bar is announced by its role.)
const QStringList kInteractiveRoles{u"push button"_s,
                                    u"toggle button"_s,
                                    u"check box"_s,
                                    u"radio button"_s,
                                    u"text"_s,
                                    u"entry"_s,
                                    u"password text"_s,
                                    u"slider"_s,
                                    u"spin button"_s,
                                    u"combo box"_s,
                                    u"link"_s,
                                    u"menu item"_s,
                                    u"check menu item"_s,
                                    u"radio menu item"_s,
                                    u"page tab"_s,
                                    u"list item"_s,
                                    u"tree item"_s,
                                    u"table cell"_s,
                                    u"dial"_s,
                                    u"button"_s};
const QStringList kDialogRoles{u"dialog"_s, u"alert"_s, u"file chooser"_s};
constexpr int kWalkTimeoutMs = 60000;
constexpr int kPasswordTextRole = 40; // ATSPI_ROLE_PASSWORD_TEXT
} // namespace

class AccessibilityJourney : public Journey
{
    Q_OBJECT

private:
    QString m_walkError;

    // The tree as the walker read it, or an empty list (and m_walkError) when it could not.
    QJsonArray readTree()
    {
        QProcess walker;
        walker.setProgram(QStringLiteral(TAVIREL_ATSPI_WALKER));
        walker.setArguments({u"--pid"_s, QString::number(QCoreApplication::applicationPid())});
        // The application answers the walker's calls on this event loop: never a blocking wait.
        QEventLoop loop;
        connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&walker, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWalkTimeoutMs, &loop, &QEventLoop::quit);
        walker.start();
        loop.exec();
        if (walker.state() != QProcess::NotRunning) {
            walker.kill();
            walker.waitForFinished(1000);
            m_walkError = u"the walker did not finish"_s;
            return {};
        }
        if (walker.exitStatus() != QProcess::NormalExit || walker.exitCode() != 0) {
            m_walkError = u"the walker failed: "_s + QString::fromUtf8(walker.readAllStandardError());
            return {};
        }
        return QJsonDocument::fromJson(walker.readAllStandardOutput()).object().value("nodes"_L1).toArray();
    }

    static bool has(const QJsonObject &node, const QString &state)
    {
        return node.value("states"_L1).toArray().contains(state);
    }

    // Reads the tree of the screen as it is now, saves it, and lists what a screen reader could
    // not name. `expected` are names the screen's own controls must have, which also shows the
    // walk reached this screen and not the one before.
    QString audit(const QString &screen, const QStringList &expected = {})
    {
        m_app->waitForPages();
        QTest::qWait(500); // fades and first answers of the service
        m_app->settle();
        QJsonArray nodes;
        // The bridge takes a moment to register the application on a fresh bus.
        for (int attempt = 0; attempt < 5 && nodes.size() < 3; ++attempt) {
            nodes = readTree();
            if (nodes.size() < 3)
                QTest::qWait(500);
        }
        if (nodes.size() < 3)
            return u"%1: no tree (%2)"_s.arg(screen, m_walkError);

        const QString dir = QStringLiteral(TAVIREL_SHOTS_DIR) + u"/a11y"_s;
        QDir().mkpath(dir);
        QFile dump(dir + u'/' + screen + u".json"_s);
        if (dump.open(QIODevice::WriteOnly))
            dump.write(QJsonDocument(nodes).toJson(QJsonDocument::Indented));

        QHash<QString, QJsonObject> byPath;
        for (const QJsonValue &value : nodes)
            byPath.insert(value["path"_L1].toString(), value.toObject());
        // The nearest named ancestor tells a reader of the failure where the control is.
        const auto context = [&](QString path) {
            while (path.contains(u'/')) {
                path.truncate(path.lastIndexOf(u'/'));
                const QString name = byPath.value(path).value("name"_L1).toString();
                if (!name.trimmed().isEmpty())
                    return name;
            }
            return QString();
        };

        QStringList problems;
        QSet<QString> names;
        for (const QJsonValue &value : nodes) {
            const QJsonObject node = value.toObject();
            const QString role = node["roleName"_L1].toString();
            QString name = node["name"_L1].toString().trimmed();
            // Qt Quick gives a password field no name, only its description, which is what a
            // screen reader announces for it.
            if (name.isEmpty() && node["role"_L1].toInt() == kPasswordTextRole)
                name = node["description"_L1].toString().trimmed();
            if (!has(node, u"showing"_s))
                continue;
            names.insert(name);
            const QString path = node["path"_L1].toString();
            const QJsonObject parent = byPath.value(path.left(path.lastIndexOf(u'/')));
            const QString parentRole = parent["roleName"_L1].toString();
            // Qt calls an editable field "text", as it calls plain text; only the editable one
            // is a control of its own.
            bool control =
                kInteractiveRoles.contains(role) && (role != "text"_L1 || has(node, u"editable"_s));
            // A combo box's own editor is announced with the combo box's name.
            if (parentRole == "combo box"_L1 && !parent["name"_L1].toString().trimmed().isEmpty())
                control = false;
            // A Qt Quick Page calls itself a page tab; a screen on the navigator's stack (a
            // layered pane) is a page of the window, not a tab a user picks.
            if (role == "page tab"_L1 && parentRole == "layered pane"_L1)
                control = false;
            const bool dialog = kDialogRoles.contains(role);
            if ((control || dialog) && name.isEmpty())
                problems << u"%1 at %2 in \"%3\" has no name"_s.arg(role, node["path"_L1].toString(),
                                                                    context(node["path"_L1].toString()));
        }
        for (const QString &name : expected)
            if (!names.contains(name))
                problems << u"nothing named \"%1\""_s.arg(name);
        problems << silentTabStops();
        return problems.isEmpty() ? QString() : screen + u":\n  "_s + problems.join(u"\n  "_s);
    }

    // Walks the Tab order once round: a stop on an item with no accessible role is one a screen
    // reader cannot announce, and nothing draws its focus either.
    QStringList silentTabStops()
    {
        QStringList out;
        QQuickItem *first = nullptr;
        for (int i = 0; i < 60; ++i) {
            m_app->pressKey(Qt::Key_Tab);
            QQuickItem *focused = m_app->window()->activeFocusItem();
            if (!focused || focused == first)
                break;
            if (!first)
                first = focused;
            const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            if (!accessible || !accessible->isValid()) {
                const QString type =
                    QString::fromUtf8(focused->metaObject()->className()).section(u'_', 0, 0);
                const QString stop = u"Tab stops on a %1 no screen reader can name"_s.arg(type);
                if (!out.contains(stop))
                    out << stop;
            }
        }
        return out;
    }

    bool open(const QString &location, const QString &screen)
    {
        Router::instance().push(location);
        return m_app->waitForScreen(screen);
    }
    void back()
    {
        Router::instance().back();
        m_app->waitForPages();
    }
    TestScreenController *practice() const
    {
        QQuickItem *screen = m_app->currentScreen();
        return screen ? screen->findChild<TestScreenController *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The suite must never talk to a user's own session bus.
        QVERIFY2(qEnvironmentVariableIsSet("TAVIREL_PRIVATE_SESSION_BUS"),
                 "run through ctest, which gives the journey a bus of its own (dbus-run-session)");
        QVERIFY(qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") == 1);
        QVERIFY(startApp());
    }

    void intro()
    {
        QVERIFY(m_app->waitForScreen(u"IntroScreen"_s));
        const QString problems = audit(u"intro"_s, {u"رد کردن"_s});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void signInAndAccountForms()
    {
        QVERIFY(m_app->clickText(u"رد کردن"_s));
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QStringList problems;
        problems << audit(u"sign-in"_s, {u"شماره موبایل"_s, u"رمز عبور"_s, u"نمایش رمز عبور"_s});
        // The focus is seen: the password field, then the recovery link, light and dark.
        m_app->pressKey(Qt::Key_Tab);
        m_app->shootAll(u"a11y_focus_sign_in_field"_s, {1400});
        m_app->pressKey(Qt::Key_Tab);
        m_app->shootAll(u"a11y_focus_sign_in_link"_s, {1400});
        QVERIFY(open(u"/register"_s, u"RegisterScreen"_s));
        problems << audit(u"sign-up"_s);
        back();
        QVERIFY(open(u"/recovery"_s, u"RecoveryScreen"_s));
        problems << audit(u"recovery"_s);
        back();
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void homeTabs()
    {
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        m_app->resize(1400, 900);
        QStringList problems;
        const QStringList tabs{u"dashboard"_s, u"booklets"_s, u"shop"_s, u"profile"_s};
        for (int tab : {0, 1, 2, 3}) {
            QQuickItem *item = m_app->findNamed(u"railItem%1"_s.arg(tab));
            QVERIFY(item);
            m_app->click(item);
            QTRY_COMPARE(m_app->currentLocation(), u"/"_s + tabs[tab]);
            QTest::qWait(700); // the tab's first page
            problems << audit(tabs[tab]);
            if (tab == 0) {
                // Tab reaches a dashboard card's buttons; their focus is seen light and dark.
                const auto inCard = [&] {
                    for (QQuickItem *item = m_app->window()->activeFocusItem(); item;
                         item = item->parentItem())
                        if (QString::fromUtf8(item->metaObject()->className())
                                .startsWith(u"ProductTestCard"_s))
                            return true;
                    return false;
                };
                for (int i = 0; i < 30 && !inCard(); ++i)
                    m_app->pressKey(Qt::Key_Tab);
                QVERIFY(inCard());
                m_app->shootAll(u"a11y_focus_dashboard_card"_s, {1400});
            }
        }
        // The narrow window's bottom bar instead of the rail.
        m_app->resize(600, 900);
        problems << audit(u"profile-narrow"_s);
        m_app->resize(1400, 900);
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void pagesOnTop_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::newRow("cart") << u"/shop/cart"_s << u"CartScreen"_s;
        QTest::newRow("leaderboard") << u"/leaderboard"_s << u"LeaderboardScreen"_s;
        QTest::newRow("planning") << u"/settings/planning"_s << u"PlanningScreen"_s;
        QTest::newRow("plan") << u"/settings/plan"_s << u"PlanScreen"_s;
        QTest::newRow("learning method") << u"/settings/algorithm"_s << u"AlgorithmCustomizeScreen"_s;
        QTest::newRow("support") << u"/support"_s << u"SupportScreen"_s;
        QTest::newRow("new ticket") << u"/support-create"_s << u"CreateTicketScreen"_s;
        QTest::newRow("profile edit") << u"/settings/profile"_s << u"ProfileUpdateScreen"_s;
        QTest::newRow("product") << u"/product/criminal-special"_s << u"ProductBuyScreen"_s;
        QTest::newRow("owned product") << u"/product/civil-collection"_s << u"ProductBuyScreen"_s;
        QTest::newRow("contents") << u"/content/civil-collection"_s << u"ProductDetailsScreen"_s;
        QTest::newRow("content") << u"/content/show/law-1-1"_s << u"ContentDetailsScreen"_s;
        QTest::newRow("bookmarks") << u"/bookmarks"_s << u"FavoriteListScreen"_s;
        QTest::newRow("bookmarked tests") << u"/bookmarks/test"_s << u"FavoriteTestScreen"_s;
        QTest::newRow("analysis") << u"/profile/analysis"_s << u"AnalysisScreen"_s;
        QTest::newRow("static page") << u"/page/terms"_s << u"PageScreen"_s;
    }
    void pagesOnTop()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QVERIFY(open(location, screen));
        const QString problems = audit(QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
        back();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void ticketConversation()
    {
        QVERIFY(open(u"/support"_s, u"SupportScreen"_s));
        QQuickItem *card = nullptr;
        for (int tab = 0; tab < 3 && !card; ++tab) {
            if (QQuickItem *item = m_app->findNamed(u"supportTab%1"_s.arg(tab)))
                m_app->click(item);
            if (!QTest::qWaitFor([&] { return (card = m_app->findNamed(u"ticketCard"_s)) != nullptr; }, 3000))
                continue;
        }
        QVERIFY(card);
        m_app->click(card->findChildren<QQuickItem *>(u"ticketSubject"_s).value(0, card));
        QVERIFY(m_app->waitForScreen(u"TicketViewScreen"_s));
        const QString problems = audit(u"conversation"_s);
        back();
        back();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void practiceAndAnswerDetails()
    {
        QVERIFY(open(u"/test/civil-property"_s, u"TestScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(practice() && !practice()->loading(), 10000);
        QStringList problems;
        problems << audit(u"practice"_s);
        m_app->pressKey(Qt::Key_1); // answered, the question shows its answer and legal texts
        QTest::qWait(300);
        problems << audit(u"practice-answered"_s);
        practice()->showTestDetails(u"answer"_s);
        QVERIFY(m_app->waitForScreen(u"TestDetailsScreen"_s));
        problems << audit(u"answer-details"_s);
        back();
        QVERIFY(m_app->waitForScreen(u"TestScreen"_s));
        back();
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The main dialogs, each announced with its title and with named controls.
    void dialogs()
    {
        QStringList problems;
        // Leaving the application.
        Router::instance().go(u"/dashboard"_s);
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        m_app->waitForPages();
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForText(u"میخواهید از اپلیکیشن خارج شوید؟"_s));
        problems << audit(u"exit-dialog"_s, {u"میخواهید از اپلیکیشن خارج شوید؟"_s, u"خیر"_s});
        QVERIFY(m_app->answerDialog(u"خیر"_s));

        // The date range of a plan.
        QVERIFY(open(u"/settings/planning"_s, u"PlanningScreen"_s));
        QQuickItem *dateCard = nullptr;
        QTRY_VERIFY((dateCard = m_app->findNamed(u"dateCard"_s)) != nullptr);
        m_app->click(dateCard);
        QVERIFY(m_app->waitForText(u"تایید"_s));
        problems << audit(u"range-picker"_s);
        m_app->pressKey(Qt::Key_Escape);
        QTest::qWait(400);
        back();

        // A peer's learning method on the leaderboard.
        const QJsonArray peers{
            QJsonObject{{"name"_L1, u"سارا"_s}, {"lastName"_L1, u"رضایی"_s}, {"right"_L1, 12}}};
        m_service.post(u"dev/ranks"_s, {{"mobile"_L1, u"09120000000"_s}, {"own"_L1, 3}, {"peers"_L1, peers}});
        QVERIFY(open(u"/leaderboard"_s, u"LeaderboardScreen"_s));
        QVERIFY(m_app->clickText(u"سارا رضایی"_s));
        QTRY_VERIFY(m_app->findNamed(u"detailsRank"_s));
        problems << audit(u"rank-details"_s, {u"سارا رضایی"_s});
        m_app->pressKey(Qt::Key_Escape);
        QTest::qWait(400);
        back();

        // The display settings open with the text-style dialog over them.
        QVERIFY(open(u"/settings/display"_s, u"TextDisplayScreen"_s));
        QVERIFY(m_app->waitForText(u"تنظیم مجدد"_s));
        problems << audit(u"display-settings-text-style"_s, {u"تنظیمات متن"_s});
        m_app->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->findText(u"تنظیم مجدد"_s));
        // The time allowed per question, as the profile's tile asks for it.
        DisplayDialogs::instance().showChangeTimerTest();
        QTest::qWait(400);
        problems << audit(u"timer-dialog"_s);
        m_app->pressKey(Qt::Key_Escape);
        QTest::qWait(400);
        back();

        // A content's note.
        QVERIFY(open(u"/content/civil-collection"_s, u"ProductDetailsScreen"_s));
        QQuickItem *note = nullptr;
        if (QTest::qWaitFor([&] { return (note = m_app->findNamed(u"noteButton"_s)) != nullptr; }, 8000)) {
            m_app->click(note);
            QTest::qWait(400);
            problems << audit(u"note-dialog"_s, {u"ویرایش یادداشت"_s});
            m_app->pressKey(Qt::Key_Escape);
            QTest::qWait(400);
        } else {
            problems << u"note-dialog: no note button"_s;
        }
        back();

        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_MAIN(AccessibilityJourney)
#include "tst_accessibility.moc"
