/*
 * Runs the real application once against a local fake server and steers its one window with
 * synthetic key presses. initTestCase() builds the server, engine and window that the tests share;
 * a test then goes to a route with open(), which returns true only once the page's first field has
 * focus, so the keys that follow land there. Results are read from the live item tree by object
 * name and property, and from the requests that the server recorded. Since the state is shared,
 * tests that change the sign-in, theme or window size put it back at their end.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// engine cannot load its types.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
namespace db = database_service;

// The sign-in, registration and recovery screens in the application's own window, driven with
// key events: focus order, Enter, what typing leaves in the fields, messages under the fields
// and the busy indicator.
//
// With TAVIREL_AUTH_SHOTS set to a folder, screenshots() saves each screen light and dark at
// 600 and 1400 wide there (run it on a real X server for the full Material look).
class TestAuthViews : public QObject
{
    Q_OBJECT

private:
    // Holds the application's data and cache during the run and is removed with the test object.
    QTemporaryDir m_home;
    // The server and the engine are children of the test object. The window is a root object of
    // the engine, so it is not deleted separately and must not be used after the engine is gone.
    FakeServer *m_server = nullptr;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    // The page the navigator (the StackView that fills the window) shows.
    QQuickItem *screen() const
    {
        // Searches the visual tree breadth first, so the outermost StackView wins over one nested
        // inside a page. The class is matched by name, which needs no private Qt header. The
        // result is null if there is no StackView or it is empty.
        QList<QQuickItem *> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (item->inherits("QQuickStackView"))
                return item->property("currentItem").value<QQuickItem *>();
            queue += item->childItems();
        }
        return nullptr;
    }
    QQuickItem *named(const QString &name) const
    {
        // Searching below the current page only keeps equal names apart: several pages have a
        // phoneField. Hidden items are found too.
        QQuickItem *top = screen();
        return top ? top->findChild<QQuickItem *>(name) : nullptr;
    }
    QObject *controllerOf(const char *className) const
    {
        QQuickItem *top = screen();
        if (!top)
            return nullptr;
        for (QObject *child : top->findChildren<QObject *>())
            if (child->inherits(className))
                return child;
        return nullptr;
    }
    // The field (an AuthField) that holds the keyboard focus, by its objectName.
    QString focusedName() const
    {
        // The focus usually sits on an unnamed item inside a field, so this climbs the visual
        // parents to the first useful name. fieldFrame is passed over because it is a part of a
        // field and does not tell which one. Nothing focused gives an empty string.
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty() && item->objectName() != "fieldFrame"_L1)
                return item->objectName();
        return {};
    }
    bool open(const QString &location, const QString &firstField)
    {
        // Navigation need not be finished when go() returns, so the field is looked up afresh on
        // each poll. A timeout gives false, which callers turn into a failure with QVERIFY.
        Router::instance().go(location);
        const bool ok = QTest::qWaitFor([&] {
            QQuickItem *field = named(firstField);
            return field && field->isVisible() && focusedName() == firstField;
        });
        return ok;
    }
    void type(const QString &text)
    {
        // Each character travels as the event's text with an unknown key code, so Persian letters
        // and digits can be sent without a matching key. The events go to whichever item has focus
        // at that moment.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), {});
    }
    // The name must exist on the current page; this and fieldError() do not check for null.
    QString fieldText(const QString &name) const { return named(name)->property("text").toString(); }
    QString fieldError(const QString &name) const { return named(name)->property("errorText").toString(); }
    bool resize(int width, int height)
    {
        m_window->resize(width, height);
        // The window system may apply a resize later, so the new size is awaited and not assumed.
        return QTest::qWaitFor([&] { return m_window->width() == width && m_window->height() == height; });
    }

private slots:
    void initTestCase()
    {
        // The environment has to be set before startApp(), so that paths looked up during start
        // already point into the temporary folder and the user's own data stays untouched.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home.path() + u"/cache"_s).toUtf8());
        m_server = new FakeServer(this);
        // Set before the application starts, so that requests made while starting already go to
        // the fake server.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_engine = new QQmlApplicationEngine(this);
        QVERIFY(startApp(*qGuiApp, *m_engine));
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        m_window->resize(1400, 900);
        // Key events reach a focused item only in an active window, so activation is requested
        // before any test types.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The splash finds no configuration here; the tests open the screens themselves.
        AppConfig config = AppConfig::initial();
        config.buildNumber = 10;
        config.status = true;
        app_config::setApp(config);
    }
    // Runs before every data row as well as every plain test, so request checks see only what the
    // current run sent.
    void init() { m_server->clearRequests(); }
    // Deletes the window while the server and application object still exist. Deleting a child
    // also takes it off its parent's list, so it is not freed twice.
    void cleanupTestCase() { delete m_engine; }

    void focusFollowsTheFields_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("order");
        // The order lists every expected Tab stop, starting with the field focused on opening.
        // Names may repeat, as visibilityToggle does on registration, once after each password
        // field, because the comparison goes by position.
        QTest::newRow("sign-in") << u"/login"_s
                                 << QStringList{u"phoneField"_s,   u"passwordField"_s, u"visibilityToggle"_s,
                                                u"recoveryLink"_s, u"mainButton"_s,    u"registerLink"_s};
        QTest::newRow("registration")
            << u"/register"_s
            << QStringList{u"nameField"_s,        u"lastNameField"_s,    u"phoneField"_s,
                           u"passwordField"_s,    u"visibilityToggle"_s, u"repeatPasswordField"_s,
                           u"visibilityToggle"_s, u"mainButton"_s,       u"loginLink"_s,
                           u"termsLink"_s,        u"privacyLink"_s};
        QTest::newRow("recovery") << u"/recovery"_s
                                  << QStringList{u"phoneField"_s, u"mainButton"_s, u"loginLink"_s};
    }
    void focusFollowsTheFields()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, order);
        QVERIFY(open(location, order.first()));
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QCOMPARE(focusedName(), order[i]);
        }
        // The focus is on the last stop now, so the way back starts one before it. For recovery's
        // three stops, Tab checks 1 and 2, then Shift+Tab checks 1 and 0.
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focusedName(), order[i]);
        }
    }

    // Enter moves on from each field; in the last one it submits, and a form that fails its
    // checks shows the messages and puts the cursor in the first field to fix.
    void enterMovesOnThenSubmits_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("sign-in") << u"/login"_s << QStringList{u"phoneField"_s, u"passwordField"_s}
                                 << QStringList{u"لطفا شماره موبایل را وارد نمایید"_s,
                                                u"لطفا رمز عبور را وارد نمایید"_s};
        // Messages pair with fields by index. The empty last one means that an empty repeat field
        // gets no message when the password is empty too.
        QTest::newRow("registration")
            << u"/register"_s
            << QStringList{u"nameField"_s, u"lastNameField"_s, u"phoneField"_s, u"passwordField"_s,
                           u"repeatPasswordField"_s}
            << QStringList{u"نام بسیار کوتاه است"_s, u"نام خانوادگی بسیار کوتاه است"_s,
                           u"لطفا شماره موبایل را وارد نمایید"_s, u"لطفا رمز عبور را وارد نمایید"_s,
                           QString()};
        QTest::newRow("recovery") << u"/recovery"_s << QStringList{u"phoneField"_s}
                                  << QStringList{u"لطفا شماره موبایل را وارد نمایید"_s};
    }
    void enterMovesOnThenSubmits()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        QVERIFY(open(location, fields.first()));
        // On sign-in the first Enter moves from phoneField to passwordField and the second
        // submits. The error check comes before each key press, so it also covers the last field
        // just before submitting.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(focusedName(), fields[i]);
            QCOMPARE(fieldError(fields[i]), QString()); // nothing is checked before submitting
            QTest::keyClick(m_window, Qt::Key_Return);
        }
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(fieldError(fields[i]), messages[i]);
        QCOMPARE(focusedName(), fields.first());
        // A form that fails its checks must not reach the server.
        QVERIFY(m_server->requests().isEmpty());
    }

    void numberFieldsTakeDigitsOfAnyScript_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("sign-in, Persian")
            << u"/login"_s << u"phoneField"_s << u"۰۹۱۲۳۴۵۶۷۸۹"_s << u"09123456789"_s;
        QTest::newRow("sign-in, letters dropped")
            << u"/login"_s << u"phoneField"_s << u"09a12-3"_s << u"09123"_s;
        // Twelve digits are typed and the last one, 0, is dropped.
        QTest::newRow("sign-in, at most 11")
            << u"/login"_s << u"phoneField"_s << u"091234567890"_s << u"09123456789"_s;
        QTest::newRow("registration, Arabic-Indic")
            << u"/register"_s << u"phoneField"_s << u"٠٩١٢"_s << u"0912"_s;
        QTest::newRow("recovery") << u"/recovery"_s << u"phoneField"_s << u"۹۱۲"_s << u"912"_s;
    }
    void numberFieldsTakeDigitsOfAnyScript()
    {
        QFETCH(QString, location);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Registration opens with the name field focused, so that is the one to wait for; the
        // focus then moves to the tested field by hand.
        QVERIFY(open(location, location == "/register"_L1 ? u"nameField"_s : field));
        named(field)->forceActiveFocus();
        type(typed);
        QCOMPARE(fieldText(field), kept);
    }

    void busySignInShowsProgressInsteadOfTheButton()
    {
        FakeReply reply = FakeReply::json(
            QJsonObject{{"accessToken"_L1, u"t"_s},
                        {"user"_L1, User{u"a"_s, u"b"_s, u"09123456789"_s, {}, {}, {}, {}}.toJson()}});
        // The delay keeps the request pending while the busy state is checked below, since those
        // checks look once and do not wait.
        reply.delayMs = 300;
        m_server->on("POST", u"auth/login"_s, reply);
        QVERIFY(open(u"/login"_s, u"phoneField"_s));
        type(u"09123456789"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        type(u"abcde"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        QObject *controller = controllerOf("LoginController");
        QVERIFY(controller && controller->property("busy").toBool());
        QVERIFY(named(u"busyIndicator"_s)->isVisible());
        QVERIFY(!named(u"mainButton"_s)->isVisible());
        // Waiting can be given up, with a named button beside the progress.
        QVERIFY(named(u"cancelWaiting"_s)->isVisible());
        QCOMPARE(named(u"cancelWaiting"_s)->property("text").toString(), u"لغو"_s);
        QTest::keyClick(m_window, Qt::Key_Return); // ignored while busy
        // The home page appears only after the delayed reply, and screen() may be null in between,
        // hence the check before reading the route.
        QTRY_VERIFY(screen() && screen()->property("route").value<ResolvedRoute>().screen == "HomeScreen"_L1);
        int logins = 0;
        // Only sign-in requests count, as other requests may be recorded too. Had the extra Enter
        // submitted again, the sum would be 2.
        for (const RecordedRequest &request : m_server->requests())
            logins += request.path == "auth/login"_L1;
        QCOMPARE(logins, 1);
        await(db::clearApp()); // signed out again for the next test
        UserBloc::instance().updated(User::initial());
    }

    void recoveryRevealsTheSecondStep()
    {
        m_server->on("POST", u"auth/recovery"_s, QJsonObject{{"message"_L1, u"کد ارسال شد"_s}});
        QVERIFY(open(u"/recovery"_s, u"phoneField"_s));
        // The second step's fields already exist on the page but stay hidden until the server has
        // answered.
        QVERIFY(!named(u"codeField"_s)->isVisible());
        type(u"09123456789"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        // The step changes when the reply arrives, so this waits, unlike the plain comparisons
        // after it.
        QTRY_COMPARE(focusedName(), u"codeField"_s);
        QVERIFY(!named(u"phoneField"_s)->isEnabled());
        QCOMPARE(fieldText(u"phoneField"_s), u"09123456789"_s);
        for (const QString &name : {u"codeField"_s, u"passwordField"_s, u"repeatPasswordField"_s})
            QVERIFY(named(name)->isVisible());
        type(u"۱۲۳۴۵۶"_s);
        QCOMPARE(fieldText(u"codeField"_s), u"123456"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(focusedName(), u"passwordField"_s);
        QTest::keyClick(m_window, Qt::Key_Tab); // the password's eye
        QCOMPARE(focusedName(), u"visibilityToggle"_s);
        QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedName(), u"repeatPasswordField"_s);
        // Enter in the last field submits with only the code filled in, so the empty password is
        // reported and gets the focus back.
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(fieldError(u"passwordField"_s), u"لطفا رمز عبور را وارد نمایید"_s);
        QCOMPARE(focusedName(), u"passwordField"_s);
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("TAVIREL_AUTH_SHOTS");
        if (folder.isEmpty())
            QSKIP("TAVIREL_AUTH_SHOTS names no folder");
        QDir().mkpath(folder);
        m_server->on("POST", u"auth/recovery"_s, QJsonObject{{"message"_L1, u"کد ارسال شد"_s}});
        const bool wasDark = UserBloc::instance().isDarkMode();
        for (const bool dark : {false, true}) {
            // The theme can only be toggled here, so the current state is compared first; a blind
            // toggle would depend on the theme the run started with.
            if (UserBloc::instance().isDarkMode() != dark)
                UserBloc::instance().toggleDarkMode();
            for (const int width : {600, 1400}) {
                QVERIFY(resize(width, 900));
                // Gives names such as login-dark-600.png. Two themes, two widths and six pictures
                // make 24 files.
                const QString suffix = (dark ? u"-dark-"_s : u"-light-"_s) + QString::number(width);
                auto shoot = [&](const QString &name) {
                    QTest::qWait(450); // transitions and the cursor settle
                    m_window->grabWindow().save(folder + u'/' + name + suffix + u".png"_s);
                };
                QVERIFY(open(u"/login"_s, u"phoneField"_s));
                shoot(u"login"_s);
                QTest::keyClick(m_window, Qt::Key_Return);
                type(u"123"_s);
                // Submits with the phone number empty, which returns the cursor to phoneField; the
                // next Enter moves on from there.
                QTest::keyClick(m_window, Qt::Key_Return);
                QTest::keyClick(m_window, Qt::Key_Return);
                shoot(u"login-errors"_s);
                QVERIFY(open(u"/register"_s, u"nameField"_s));
                shoot(u"register"_s);
                type(u"سارا"_s);
                QTest::keyClick(m_window, Qt::Key_Return);
                // Leaves the last name empty on purpose, so that the picture shows its message
                // beside those for the short number and password.
                QTest::keyClick(m_window, Qt::Key_Return);
                type(u"۰۹۱۲"_s);
                QTest::keyClick(m_window, Qt::Key_Return);
                type(u"abc"_s);
                QTest::keyClick(m_window, Qt::Key_Return);
                QTest::keyClick(m_window, Qt::Key_Return);
                shoot(u"register-errors"_s);
                QVERIFY(open(u"/recovery"_s, u"phoneField"_s));
                shoot(u"recovery"_s);
                type(u"09123456789"_s);
                QTest::keyClick(m_window, Qt::Key_Return);
                QTRY_COMPARE(focusedName(), u"codeField"_s);
                shoot(u"recovery-step1"_s);
            }
        }
        // Restores the theme and then the window size from initTestCase() for whatever runs next.
        if (UserBloc::instance().isDarkMode() != wasDark)
            UserBloc::instance().toggleDarkMode();
        QVERIFY(resize(1400, 900));
    }
};

// Creates the application object before the test object runs, which initTestCase() relies on when
// it passes qGuiApp to startApp().
QTEST_MAIN(TestAuthViews)
#include "tst_auth_views.moc"
