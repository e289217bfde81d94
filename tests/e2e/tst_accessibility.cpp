// Every screen as a screen reader meets it: the application runs with its AT-SPI bridge on a
// private session bus, and on each screen and main dialog a separate process reads the whole
// accessibility tree over D-Bus. On each: every showing control a user can operate has a name
// and each dialog its title; the texts a sighted student reads on it are there as labels or
// headings; nothing outside the window or on a hidden page is showing; a password field is named
// and does not expose what was typed; once round the Tab order, every stop is named, focusable
// and can be pressed, as the walker sees it. The layout lint then checks the same screen at 600,
// 1000 and 1400 wide, light and dark.
// What a check finds and its baseline (a11y_baseline.txt, layout_baseline.txt) lists as a known
// fault does not fail the journey; TAVIREL_BASELINE=rewrite writes the baselines anew from the
// run, TAVIREL_BASELINE=strict also fails on baseline lines no longer found. Meant layout
// findings are excused in layout_exceptions.txt, each with its reason.
// The trees are saved as JSON next to the screenshots, with shots of the keyboard focus on the
// sign-in form and a dashboard card, light and dark.
#include "driver.h"
#include "layout_lint.h"
#include "modules/account/user_bloc.h"
#include "modules/cart/cart_bloc.h"
#include "modules/player/player_provider.h"
#include "mpv_probe.h"
#include "routing/router.h"
#include "screens/settings/display_settings.h"
#include "screens/test/test_screen_controller.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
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
constexpr int kMaxTabStops = 80;
// Roles under which a text is read out as text.
const QStringList kTextRoles{u"label"_s, u"static"_s, u"heading"_s, u"paragraph"_s, u"text"_s};
// Actions by which a screen reader or a key press works a control.
const QStringList kPressActions{u"press"_s,    u"toggle"_s,   u"activate"_s, u"click"_s,
                                u"increase"_s, u"decrease"_s, u"showmenu"_s, u"jump"_s};
// Roles of controls worked by typing or arrows rather than pressed.
const QStringList kValueRoles{u"slider"_s, u"spin button"_s, u"combo box"_s, u"scroll bar"_s, u"dial"_s};

// The texts a sighted student reads on each screen, which a screen reader must find there as
// text (a label or a heading) too.
const QHash<QString, QStringList> kScreenTexts{
    {u"intro"_s, {u"به تاویرل خوش آمدید"_s}},
    {u"sign-in"_s, {u"حساب کاربری ندارید؟"_s}},
    {u"sign-up"_s, {u"قبلا حساب ایجاد کرده اید؟"_s}},
    {u"recovery"_s, {u"بازیابی حساب کاربری"_s}},
    {u"dashboard"_s, {u"تست های من"_s, u"حقوق مدنی ۱: اموال و مالکیت"_s}},
    {u"booklets"_s, {u"جزوات"_s}},
    {u"shop"_s, {u"فروشگاه"_s}},
    {u"profile"_s, {u"تنظیمات"_s, u"سارا احمدی"_s}},
    {u"profile-narrow"_s, {u"تنظیمات"_s, u"سارا احمدی"_s}},
    {u"cart"_s, {u"سبد خرید خالی می باشد"_s}},
    {u"cart-full"_s, {u"سبد خرید"_s, u"قابل پرداخت"_s}},
    {u"leaderboard"_s, {u"جدول رده بندی"_s}},
    {u"planning"_s, {u"برنامه ریزی هوشمند"_s, u"روز های تست زنی"_s}},
    {u"plan"_s, {u"تقویم برنامه ریزی"_s}},
    {u"learning-method"_s, {u"شیوه یادگیری"_s, u"بر اساس استاندارد سیستم لایتنر"_s}},
    {u"support"_s, {u"پشتیبانی"_s}},
    {u"new-ticket"_s, {u"ایجاد درخواست پشتیبانی"_s}},
    {u"profile-edit"_s, {u"ویرایش پروفایل"_s}},
    {u"product"_s, {u"حقوق جزای اختصاصی"_s}},
    {u"owned-product"_s, {u"مجموعه جامع حقوق مدنی"_s, u"تک درس ها"_s}},
    {u"contents"_s, {u"مجموعه جامع حقوق مدنی"_s}},
    {u"bookmarks"_s, {u"نشانک ها"_s}},
    {u"bookmarked-tests"_s, {u"تست نشان شده"_s}},
    {u"analysis"_s, {u"تحلیل و بررسی"_s}},
    {u"static-page"_s, {u"قوانین و مقررات"_s}},
    {u"practice"_s, {u"حقوق مدنی ۱: اموال و مالکیت"_s, u"تست باقی مانده"_s}},
    {u"practice-answered"_s, {u"حقوق مدنی ۱: اموال و مالکیت"_s, u"تست باقی مانده"_s}},
    {u"answer-details"_s, {u"جزئیات تست"_s}},
    {u"payment-waiting"_s, {u"در انتظار پرداخت سفارش"_s}},
    {u"mpv-install-dialog"_s, {u"پکیج MPV یافت نشد!"_s}},
    {u"exit-dialog"_s, {u"میخواهید از اپلیکیشن خارج شوید؟"_s}},
    {u"rank-details"_s, {u"حالت برنامه ریزی هوشمند"_s}},
    {u"display-settings-text-style"_s, {u"تنظیمات متن"_s, u"اندازه فونت متن"_s}},
    {u"timer-dialog"_s, {u"ویرایش مدت زمان تست"_s}},
    {u"note-dialog"_s, {u"ویرایش یادداشت"_s}},
    {u"player-bar"_s, {u"پادکست مرور قانون مجازات اسلامی"_s}},
};

// Digits folded so that counts and times do not make a finding new.
QString fold(QString text)
{
    text = text.simplified();
    for (QChar &c : text)
        if (c.isDigit())
            c = u'#';
    if (text.size() > 48)
        text = text.left(45) + u"…"_s;
    return text;
}

// A Qt Quick item as a reader of a finding recognises it.
QString who(QQuickItem *item)
{
    QString out = QString::fromUtf8(item->metaObject()->className()).section(u"_QML"_s, 0, 0);
    if (out.startsWith(u"QQuick"_s))
        out = out.mid(6);
    if (!item->objectName().isEmpty())
        out += u" #"_s + item->objectName();
    const QString text = item->property("text").toString();
    if (!text.trimmed().isEmpty() && !item->property("echoMode").isValid())
        out += u" \""_s + fold(text) + u'"';
    return out;
}

// The walker as a process that stays: one JSON answer per command.
class Walker
{
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral(TAVIREL_ATSPI_WALKER));
        m_process.setArguments(
            {u"--pid"_s, QString::number(QCoreApplication::applicationPid()), u"--serve"_s});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    ~Walker()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
    // The answer, or {"error"} when the walker said nothing in time.
    QJsonObject ask(const QString &command, int timeoutMs = kWalkTimeoutMs)
    {
        m_process.write(command.toUtf8() + '\n');
        // The application answers the walker's calls on this event loop: never a blocking wait.
        QEventLoop loop;
        const auto connection = QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
            if (m_process.canReadLine())
                loop.quit();
        });
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!m_process.canReadLine())
            loop.exec();
        QObject::disconnect(connection);
        if (!m_process.canReadLine())
            return {{"error"_L1, u"the walker did not answer"_s}};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    QProcess m_process;
};

// The payment hand-off lands here instead of in a browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};
} // namespace

class AccessibilityJourney : public Journey
{
    Q_OBJECT

private:
    QString m_walkError;
    Walker m_walker;
    UrlSink m_sink;
    Baseline m_a11yBaseline{QStringLiteral(TAVIREL_E2E_SOURCE_DIR) + u"/a11y_baseline.txt"_s,
                            u"known fault, to be fixed (issue 24)"_s};
    Baseline m_layoutBaseline{QStringLiteral(TAVIREL_E2E_SOURCE_DIR) + u"/layout_baseline.txt"_s,
                              u"known fault, to be fixed (issue 25)"_s};
    LayoutExceptions m_exceptions{QStringLiteral(TAVIREL_E2E_SOURCE_DIR) + u"/layout_exceptions.txt"_s};
    qint64 m_lintMs = 0;
    int m_lints = 0;

    // The tree as the walker read it, or an empty list (and m_walkError) when it could not.
    QJsonArray readTree()
    {
        const QJsonObject answer = m_walker.ask(u"tree"_s);
        m_walkError = answer.value("error"_L1).toString();
        return answer.value("nodes"_L1).toArray();
    }

    static QStringList drawnTexts(QQuickItem *item)
    {
        QStringList out;
        if (!item->isVisible() || item->opacity() == 0)
            return out;
        if (item->inherits("QQuickText") &&
            item->property("font").value<QFont>().family() != "Material Icons"_L1) {
            const QString text = item->property("text").toString().simplified();
            if (!text.isEmpty())
                out << text;
        }
        for (QQuickItem *child : item->childItems())
            out << drawnTexts(child);
        return out;
    }

    static bool has(const QJsonObject &node, const QString &state)
    {
        return node.value("states"_L1).toArray().contains(state);
    }

    // Reads the tree of the screen as it is now, saves it, runs every check on it and on the
    // screen's layout, and returns what fails: what the walk could not do, the names `expected`
    // of the screen's own controls that are missing (which also shows the walk reached this
    // screen and not the one before), and findings the baselines do not list.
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

        // Beside it, the texts the window draws, to compare with what a screen reader reads.
        QFile drawn(dir + u'/' + screen + u".drawn.txt"_s);
        if (drawn.open(QIODevice::WriteOnly | QIODevice::Text))
            drawn.write(drawnTexts(m_app->window()->contentItem()).join(u'\n').toUtf8());

        QStringList problems;
        QList<Baseline::Finding> findings;
        const auto finding = [&](const QString &kind, const QString &what) {
            findings.append({kind + u" | "_s + screen + u" | "_s + what, QString()});
        };
        checkTree(nodes, expected, screen, problems, finding);

        // The layout of the same screen, light and dark at each width, before the Tab round
        // moves the focus (a focused field is drawn otherwise).
        QElapsedTimer lintTime;
        lintTime.start();
        QList<Baseline::Finding> layout;
        // Each finding with its figures, next to the trees, for whoever fixes it.
        QFile report(dir + u'/' + screen + u".layout.txt"_s);
        const bool reporting = report.open(QIODevice::WriteOnly | QIODevice::Text);
        for (const AppDriver::VariantFinding &found : m_app->lintAll(screen)) {
            if (m_exceptions.excused(found.finding.kind, screen, found.finding.item))
                continue;
            layout.append(
                {found.finding.kind + u" | "_s + screen + u" | "_s + found.finding.item, found.variant});
            if (reporting)
                report.write(
                    u"%1 | %2 | %3 | %4\n"_s
                        .arg(found.variant, found.finding.kind, found.finding.item, found.finding.detail)
                        .toUtf8());
        }
        m_lintMs += lintTime.elapsed();
        ++m_lints;
        tabRound(finding);
        const QStringList newA11y = m_a11yBaseline.unexpected(findings);
        const QStringList newLayout = m_layoutBaseline.unexpected(layout);

        if (!Baseline::rewriting()) {
            for (const QString &line : newA11y)
                problems << u"new accessibility finding: "_s + line;
            for (const QString &line : newLayout)
                problems << u"new layout finding: "_s + line;
        }
        return problems.isEmpty() ? QString() : screen + u":\n  "_s + problems.join(u"\n  "_s);
    }

    template <typename Finding>
    void checkTree(const QJsonArray &nodes, const QStringList &expected, const QString &screen,
                   QStringList &problems, const Finding &finding)
    {
        QHash<QString, QJsonObject> byPath;
        for (const QJsonValue &value : nodes)
            byPath.insert(value["path"_L1].toString(), value.toObject());
        // The nearest named ancestor tells a reader of the failure where the control is.
        const auto context = [&](QString path) {
            while (path.contains(u'/')) {
                path.truncate(path.lastIndexOf(u'/'));
                const QString name = byPath.value(path).value("name"_L1).toString();
                if (!name.trimmed().isEmpty())
                    return fold(name);
            }
            return QString();
        };
        const QRect window(QPoint(0, 0), m_app->window()->size());
        // The first named object inside, which is what a sighted user reads on the control.
        const auto inner = [&](const QString &path) -> QString {
            for (const QJsonValue &value : nodes) {
                const QString at = value["path"_L1].toString();
                const QString name = value["name"_L1].toString().trimmed();
                if (at.startsWith(path + u'/') && !name.isEmpty())
                    return u" showing \""_s + fold(name) + u'"';
            }
            return QString();
        };

        QSet<QString> names;
        QStringList texts;
        for (const QJsonValue &value : nodes) {
            const QJsonObject node = value.toObject();
            const QString role = node["roleName"_L1].toString();
            const QString path = node["path"_L1].toString();
            const QString rawName = node["name"_L1].toString().trimmed();
            QString name = rawName;
            const bool password = node["role"_L1].toInt() == kPasswordTextRole;
            // Qt Quick gives a password field no name, only its description, which is what a
            // screen reader announces for it.
            if (name.isEmpty() && password)
                name = node["description"_L1].toString().trimmed();
            if (!has(node, u"showing"_s))
                continue;
            names.insert(name);
            if (kTextRoles.contains(role) && !has(node, u"editable"_s))
                texts << node["name"_L1].toString().simplified();
            const QJsonObject parent = byPath.value(path.left(path.lastIndexOf(u'/')));
            const QString parentRole = parent["roleName"_L1].toString();
            const QString label = u"%1 \"%2\""_s.arg(role, fold(name));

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
                finding(u"unnamed"_s, u"%1 in \"%2\"%3"_s.arg(role, context(path), inner(path)));

            // Showing where nobody sees it: outside the window, or inside something hidden.
            if (!parent.isEmpty() && parentRole != "application"_L1 && !has(parent, u"showing"_s))
                finding(u"hidden-showing"_s, label + u" in \""_s + context(path) + u'"');
            const QJsonArray box = node["extents"_L1].toArray();
            if (box.size() == 4 && role != "application"_L1 && role != "frame"_L1) {
                const QRect rect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
                // Its middle outside the window: the next question of a swiping view, a page
                // slid away.
                if (rect.width() > 0 && rect.height() > 0 && !window.contains(rect.center()))
                    finding(u"offscreen-showing"_s, label + u" in \""_s + context(path) + u'"');
            }

            // A password field: named as AT-SPI reports it, and what it holds never exposed.
            if (password) {
                if (rawName.isEmpty())
                    finding(u"password-unnamed"_s, u"password text \"%1\""_s.arg(fold(name)));
                const QString shown = node["text"_L1].toString();
                const bool masked = std::all_of(shown.cbegin(), shown.cend(), [](QChar c) {
                    return c == u'•' || c == u'*' || c == u'●' || c == u'\u2022';
                });
                if (!masked)
                    finding(u"password-exposed"_s, u"password text \"%1\""_s.arg(fold(name)));
            }
        }
        for (const QString &name : expected)
            if (!names.contains(name))
                problems << u"nothing named \"%1\""_s.arg(name);
        for (const QString &text : kScreenTexts.value(screen))
            if (std::none_of(texts.cbegin(), texts.cend(),
                             [&](const QString &t) { return t.contains(text); }))
                finding(u"missing-text"_s, u"\""_s + fold(text) + u'"');
    }

    // Once round the Tab order: each stop is asked of the walker, by the path the bridge gives
    // the focused object, as a screen reader asks when the focus moves. It must be named,
    // focusable and focused, and pressable: it offers a press (or toggle) action, as Orca's
    // activation uses, or it is a field to type in or a control of values.
    // Tab that stays on one control, or never comes back to the first stop, is a trap.
    template <typename Finding> void tabRound(const Finding &finding)
    {
        // The walker's answers are awaited on the event loop, where a focused item may go away
        // (a list recycling its delegates): items are held weakly and described before asking.
        QPointer<QQuickItem> first;
        QString firstName;
        QSet<QQuickItem *> visited;
        bool round = false;
        for (int i = 0; i < kMaxTabStops; ++i) {
            QQuickItem *before = m_app->window()->activeFocusItem();
            m_app->pressKey(Qt::Key_Tab);
            const QPointer<QQuickItem> focused = m_app->window()->activeFocusItem();
            if (!focused)
                return; // nothing takes the focus on this screen
            if (focused == first) {
                round = true;
                break;
            }
            const QString name = who(focused);
            if (focused == before && first) {
                finding(u"tab-trap"_s, u"Tab stays in "_s + name);
                return;
            }
            if (visited.contains(focused)) {
                finding(u"tab-trap"_s, u"Tab circles without coming back to "_s + firstName);
                return;
            }
            visited.insert(focused);
            if (!first) {
                first = focused;
                firstName = name;
            }
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            if (!accessible || !accessible->isValid()) {
                finding(u"tab-silent"_s, name + u" no screen reader can name"_s);
                continue;
            }
            const QString path = u"/org/a11y/atspi/accessible/%1"_s.arg(QAccessible::uniqueId(accessible));
            const QJsonObject node = m_walker.ask(u"node "_s + path, 5000);
            if (node.contains("error"_L1)) {
                finding(u"tab-silent"_s, name + u" not on the accessibility bus"_s);
                continue;
            }
            const QString role = node["roleName"_L1].toString();
            const QString stop = u"%1 (%2)"_s.arg(name, role);
            if (node["name"_L1].toString().trimmed().isEmpty())
                finding(u"tab-unnamed"_s, stop);
            if (!has(node, u"focusable"_s) || !has(node, u"focused"_s))
                finding(u"tab-unfocusable"_s, stop);
            QStringList actions;
            for (const QJsonValue &action : node["actions"_L1].toArray())
                actions << action.toString().toLower().remove(u' ');
            const bool pressable = std::any_of(actions.cbegin(), actions.cend(),
                                               [](const QString &a) { return kPressActions.contains(a); });
            if (!pressable && !has(node, u"editable"_s) && !kValueRoles.contains(role))
                finding(u"tab-unpressable"_s, stop);
        }
        if (!round && !firstName.isEmpty())
            finding(u"tab-trap"_s,
                    u"Tab does not come back to %1 within %2 stops"_s.arg(firstName).arg(kMaxTabStops));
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
        for (const QString &error : {m_a11yBaseline.error(), m_layoutBaseline.error(), m_exceptions.error()})
            QVERIFY2(error.isEmpty(), qPrintable(error));
        // The payment hand-off opens no browser.
        QDesktopServices::setUrlHandler(u"http"_s, &m_sink, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &m_sink, "open");
        QVERIFY(startApp());
        QVERIFY(m_walker.start());
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        qInfo("layout lint: %d screens, %lld ms", m_lints, m_lintMs);
        QStringList stale = m_a11yBaseline.finish();
        stale << m_layoutBaseline.finish();
        QVERIFY2(stale.isEmpty(), qPrintable(u"baseline lines no longer found (TAVIREL_BASELINE=rewrite "
                                             u"rewrites them):\n  "_s +
                                             stale.join(u"\n  "_s)));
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
        // A password typed in: the walk must not read it back.
        QQuickItem *password = m_app->findNamed(u"passwordField"_s);
        QVERIFY(password);
        password->forceActiveFocus();
        m_app->typeText(u"hidden-word"_s);
        QCOMPARE(password->property("text").toString(), u"hidden-word"_s);
        problems << audit(u"sign-in"_s, {u"شماره موبایل"_s, u"رمز عبور"_s, u"نمایش رمز عبور"_s});
        // Set-up for the sign-in that follows: the field starts empty again.
        password->setProperty("text", QString());
        QCOMPARE(password->property("text").toString(), QString());
        m_app->findNamed(u"phoneField"_s)->forceActiveFocus();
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
            problems << audit(tabs[tab]);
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

    // A lesson in the cart, the cart, and the page that waits while the payment is made in the
    // browser.
    void cartAndPaymentWaiting()
    {
        QStringList problems;
        QVERIFY(open(u"/product/criminal-special"_s, u"ProductBuyScreen"_s));
        QVERIFY(m_app->clickText(u"افزودن به سبد خرید"_s));
        QTRY_COMPARE_WITH_TIMEOUT(CartBloc::instance().total(), 1, 10000);
        QTRY_VERIFY(!CartBloc::instance().loading());
        QVERIFY(open(u"/shop/cart"_s, u"CartScreen"_s));
        QQuickItem *pay = nullptr;
        QTRY_VERIFY((pay = m_app->findNamed(u"payButton"_s)) != nullptr);
        problems << audit(u"cart-full"_s);
        m_sink.opened.clear();
        m_app->click(m_app->findNamed(u"payButton"_s));
        QVERIFY(m_app->waitForText(u"در انتظار پرداخت سفارش"_s, 10000));
        QTRY_COMPARE(m_sink.opened.size(), 1);
        problems << audit(u"payment-waiting"_s);
        Router::instance().go(u"/dashboard"_s);
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The dialog that explains how to install mpv when there is none, and the player bar while
    // a recording plays (when mpv is installed).
    void playerBarAndMpvDialog()
    {
        QStringList problems;
        const QString recording =
            m_service.apiBase().resolved(QUrl(u"/files/booklets/booklet-3.wav"_s)).toString();
        const QString title = u"پادکست مرور قانون مجازات اسلامی"_s;
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        PlayerProvider::instance().add(recording, 3, recording, title);
        const bool dialog = m_app->waitForText(u"پکیج MPV یافت نشد!"_s);
        qputenv("PATH", path);
        QVERIFY(dialog);
        problems << audit(u"mpv-install-dialog"_s, {u"تایید"_s});
        QVERIFY(m_app->answerDialog(u"تایید"_s));

        QTemporaryDir bin;
        if (!mpv_probe::installSilentWrapper(bin).isEmpty()) {
            PlayerProvider::instance().add(recording, 3, recording, title);
            QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"durationSlider"_s), 20000);
            problems << audit(u"player-bar"_s);
            m_app->click(m_app->findNamed(u"playerClose"_s));
            QTRY_VERIFY(!m_app->findNamed(u"playerTitle"_s));
            qputenv("PATH", path);
        } else {
            qWarning("mpv is not installed: the playing player bar is not walked");
        }
        problems.removeAll(QString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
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
