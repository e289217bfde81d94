/*
 * Runs the display dialogs in a real QML window, with UserBloc and the local database behind them
 * and a FakeServer answering their requests. initTestCase() builds the window once and the tests
 * share it, so init() puts the user, the toasts and the request log back before each test and
 * cleanup() closes both dialogs after it. A test typically sets a user, opens a dialog through
 * DisplayDialogs, acts with key or mouse events on items found by object name, then compares the
 * bloc's state, the stored user or the number of syncs. Animations and requests finish later, so
 * such checks wait with the QTRY_ macros.
 */
#include "app/app_setup.h"
#include "app/design_scale.h"
#include "app/theme.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "screens/settings/display_settings.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Needed when the QML module is linked in statically: the reference keeps its plugin in the
// program, so that "import Tavirel" resolves. The declaration after it lets std::optional<int>
// serve as a test data column.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)
Q_DECLARE_METATYPE(std::optional<int>)

using namespace Qt::StringLiterals;

namespace {

// The text settings screen, or nothing, under the display dialogs, as in the application.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel
ApplicationWindow {
    id: window
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.bodyText
    width: 900; height: 700; visible: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    color: Theme.background
    font.family: Theme.fontFamily
    property bool screen: false
    Binding { target: DesignScale; property: "windowWidth"; value: window.width }
    Binding { target: DesignScale; property: "windowHeight"; value: window.height }
    Loader { anchors.fill: parent; active: window.screen; sourceComponent: TextDisplayScreen {} }
    DisplayDialogHost {}
    ToastHost {}
}
)";

// The refusals are compared as exact text. An empty field gets this one too, not the message about
// digits.
const QString kZero = u"مدت زمان نمی تواند صفر یا کمتر از صفر باشد"_s;
const QString kTooLong = u"مدت زمان نمی تواند بیشتر از ۳۶۰۰ ثانیه باشد"_s;
const QString kNotDigits = u"مدت زمان را به ثانیه و با رقم وارد نمایید"_s;

// A light or dark user on top of the default settings. Without a font size the default one stays.
User userWith(bool dark, std::optional<int> fontSize = std::nullopt, std::optional<int> timer = std::nullopt)
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->themeMode = dark ? u"dark"_s : u"light"_s;
    if (fontSize)
        user.settings->fontSize = fontSize;
    // Assigned even when empty, unlike the font size, so the user then has no stored time at all.
    user.settings->testTimer = timer;
    return user;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and window size carries over from
// one to the next; only what init() resets may be taken as fresh.
class TstDisplaySettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Owned by the test object through its parent. Its request log is what syncs() counts.
    FakeServer *m_server = nullptr;
    // Has the test object as parent too, but cleanupTestCase() deletes it earlier, and the window
    // goes with it.
    QQmlApplicationEngine *m_engine = nullptr;
    // The engine's root object, not owned here; valid from initTestCase() until the engine is
    // deleted.
    QQuickWindow *m_window = nullptr;

    UserBloc &bloc() { return UserBloc::instance(); }
    // Depth-first search through the visual children, which gives the first match or nullptr.
    // Object names must therefore be unique among the items a test looks for.
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name)
    {
        // Climbs to the topmost item first, so that the search also reaches popup contents, which
        // are shown in an overlay and not inside the page.
        QQuickItem *root = m_window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findIn(root, name);
    }
    // A popup is a QObject but not a QQuickItem, so findIn() can't return it; the dialogs are
    // looked up among the window's QObject children instead.
    QObject *textDialog() { return m_window->findChild<QObject *>(u"dialogFontSize"_s); }
    QObject *timerDialog() { return m_window->findChild<QObject *>(u"dialogTestTimer"_s); }
    // "opened" turns true only when the enter transition has ended, while "visible" stays true
    // until the exit transition has ended. Hence tests wait for opened() after opening and for
    // !visible() after closing.
    static bool opened(QObject *popup) { return popup->property("opened").toBool(); }
    static bool visible(QObject *popup) { return popup->property("visible").toBool(); }
    // The user the service answers with; it echoes what the test expects to keep.
    void serve(const User &user)
    {
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, user.toJson()}});
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, user.toJson()}});
    }
    // The server's answer is changed before the bloc, so a request caused by the update already
    // gets the same user back. The wait matters because the theme may follow the bloc a little
    // later.
    void setUser(const User &user)
    {
        serve(user);
        bloc().updated(user);
        QTRY_COMPARE(Theme::instance().dark(), user.settings->themeMode == "dark"_L1);
    }
    // Counts the posts of the user since the last clearRequests(); each comparison adds 0 or 1.
    int syncs() const
    {
        int count = 0;
        for (const RecordedRequest &request : m_server->requests())
            count += request.method == "POST" && request.path == "auth/user"_L1;
        return count;
    }
    // Closing can itself send a sync, so the wait for sending() comes last. Without it a late
    // request could land in the next test's count.
    void closeAll()
    {
        for (QObject *popup : {textDialog(), timerDialog()})
            QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!visible(textDialog()) && !visible(timerDialog()));
        QTRY_VERIFY(!bloc().sending());
    }
    // Saves a picture of the window in a folder beside the test program, for people to look at.
    // Nothing compares the pictures; only an empty grab fails.
    void shoot(const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + u"/question-shots"_s;
        QDir().mkpath(folder);
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        image.save(folder + u'/' + name + u".png"_s);
    }
    void openTextDialog()
    {
        DisplayDialogs::instance().showChangeTextStyle();
        QTRY_VERIFY(opened(textDialog()));
    }
    void openTimerDialog()
    {
        DisplayDialogs::instance().showChangeTimerTest();
        QTRY_VERIFY(opened(timerDialog()));
    }
    // Types text as key presses carrying the characters, as a keyboard layout would.
    void typeText(const QString &text)
    {
        for (const QChar c : text) {
            // Latin digits get their own key code, so '4' becomes Key_4. A Persian '۴' has none
            // and goes as Key_unknown, with the character in the event's text, which is what a
            // text field inserts.
            const auto key =
                c >= u'0' && c <= u'9' ? Qt::Key(Qt::Key_0 + (c.unicode() - u'0')) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, m_window, key, QString(c), Qt::NoModifier);
        }
    }
    QQuickItem *slider(const QString &row) { return find(row + u"Slider"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to come before initApp(), so that data kept under XDG_DATA_HOME goes to the
        // temporary folder and not to the user's own.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        setupAppearance(*qGuiApp);
        m_server = new FakeServer(this);
        // The address and the answer are both in place before the token is stored, so a load
        // started by the token finds the fake server ready.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        serve(userWith(false));
        database_service::setUserToken(u"tk"_s);
        QTRY_VERIFY(!bloc().loading());
        // Long enough for a toast to be still showing when a test reads it or takes its picture.
        Toasts::instance().setDisplayTime(60000);

        m_engine = new QQmlApplicationEngine(this);
        m_engine->addImportPath(u"qrc:/"_s);
        m_engine->loadData(kWindow);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(textDialog() && timerDialog());
        // Items get active focus, and with it key events, only in an active window; the keyboard
        // tests depend on this.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanupTestCase() { delete m_engine; }
    void init()
    {
        Toasts::instance().clear();
        m_window->setProperty("screen", false);
        setUser(userWith(false));
        // Comes last so that requests made while resetting the user don't count in syncs().
        m_server->clearRequests();
    }
    void cleanup() { closeAll(); }

    // The accepted range is 1 to 3600 seconds. Persian and Arabic-Indic digits and outer spaces
    // are accepted, while a minus sign or a decimal point counts as something other than digits.
    void readSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds"); // 0: refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("45") << u"45"_s << 45 << QString();
        QTest::newRow("one") << u"1"_s << 1 << QString();
        QTest::newRow("an hour") << u"3600"_s << 3600 << QString();
        QTest::newRow("persian digits") << u"۴۵"_s << 45 << QString();
        QTest::newRow("arabic-indic digits") << u"٤٥"_s << 45 << QString();
        QTest::newRow("spaces around") << u" 90 "_s << 90 << QString();
        QTest::newRow("leading zeros") << u"007"_s << 7 << QString();
        QTest::newRow("empty") << QString() << 0 << kZero;
        QTest::newRow("zero") << u"0"_s << 0 << kZero;
        QTest::newRow("persian zero") << u"۰"_s << 0 << kZero;
        QTest::newRow("negative") << u"-5"_s << 0 << kNotDigits;
        QTest::newRow("over an hour") << u"3601"_s << 0 << kTooLong;
        // Fits in an int as seconds but not as milliseconds: 2147484 * 1000 is 2147484000, above
        // the limit of 2147483647.
        QTest::newRow("overflowing an int") << u"2147484"_s << 0 << kTooLong;
        // Too big even for 64 bits, and yet it must be refused as too long, not as something other
        // than digits.
        QTest::newRow("overflowing anything") << u"99999999999999999999999"_s << 0 << kTooLong;
        QTest::newRow("letters") << u"4a"_s << 0 << kNotDigits;
        QTest::newRow("fraction") << u"1.5"_s << 0 << kNotDigits;
    }
    void readSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QFETCH(QString, refusal);
        const std::variant<int, QString> read = test_timer::readSeconds(text);
        // The variant holds the seconds on success and the message on refusal. std::get throws
        // when the other one is held, so a wrong kind of result fails the test as well.
        if (seconds > 0)
            QCOMPARE(std::get<int>(read), seconds);
        else
            QCOMPARE(std::get<QString>(read), refusal);
    }

    // The field starts with the stored time in whole seconds; a stored time out of range reads as
    // the default minute.
    void timerFieldStartsWithTheStoredTime_data()
    {
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<int>() << u"60"_s;
        QTest::newRow("45 s") << std::optional(45000) << u"45"_s;
        // The time is stored in milliseconds, and 45999 / 1000 is 45 in whole numbers.
        QTest::newRow("remainder dropped") << std::optional(45999) << u"45"_s;
        // 500 / 1000 is 0, which is below the smallest accepted time, so the field falls back to
        // 60.
        QTest::newRow("below a second") << std::optional(500) << u"60"_s;
        QTest::newRow("negative") << std::optional(-3000) << u"60"_s;
    }
    void timerFieldStartsWithTheStoredTime()
    {
        QFETCH(std::optional<int>, stored);
        QFETCH(QString, text);
        setUser(userWith(false, std::nullopt, stored));
        openTimerDialog();
        QCOMPARE(find(u"timerField"_s)->property("text").toString(), text);
    }

    // Enter in the field submits, and each refusal must leave the dialog open and the default
    // 60000 ms in force. Then a valid time goes through the confirm button and must reach both the
    // bloc and the database.
    void timerDialogRefusesThenStores()
    {
        openTimerDialog();
        QQuickItem *field = find(u"timerField"_s);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QString &typed : {u"0"_s, QString(), u"3601"_s}) {
            // Drops the toast of the previous round; otherwise showing() would be true before the
            // new refusal arrives.
            Toasts::instance().clear();
            QMetaObject::invokeMethod(field, "selectAll");
            QTest::keyClick(m_window, Qt::Key_Backspace);
            // The empty round types nothing: the selection is just deleted and Enter pressed.
            if (!typed.isEmpty())
                typeText(typed);
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY(Toasts::instance().showing());
            QCOMPARE(Toasts::instance().message(), typed == "3601"_L1 ? kTooLong : kZero);
            QVERIFY(visible(timerDialog()));
            QCOMPARE(bloc().state().getTestTimer(), 60000);
        }
        QTest::qWait(300); // the toast fades in
        shoot(u"timer-refused"_s);
        QMetaObject::invokeMethod(field, "selectAll");
        QTest::keyClick(m_window, Qt::Key_Backspace);
        typeText(u"۴۵"_s); // a Persian keyboard
        // The field itself turns the Persian digits into Latin ones, before anything is confirmed.
        QCOMPARE(field->property("text").toString(), u"45"_s);
        find(u"confirmTimer"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(!visible(timerDialog()));
        QCOMPARE(bloc().state().getTestTimer(), 45000);
        // Read back from the local database, since the bloc's state alone wouldn't show that the
        // time was stored.
        QCOMPARE(database_service::getLocaleUser().settings->testTimer, 45000);
    }

    // A stored value outside a slider's range shows at the slider's end, and nothing is written
    // for it; a move writes the slider's value.
    void slidersWriteOnlyWhenMoved()
    {
        // 30 lies beyond the slider's upper end of 24, so slider and bloc differ until the first
        // move.
        setUser(userWith(false, 30));
        openTextDialog();
        QCOMPARE(slider(u"fontSizeRow"_s)->property("value").toDouble(), 24.0);
        QCOMPARE(bloc().state().getFontSize(), 30);

        slider(u"fontSizeRow"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(slider(u"fontSizeRow"_s)->hasActiveFocus());
        // Right to left: the right arrow goes towards the start, the smaller sizes.
        QTest::keyClick(m_window, Qt::Key_Right);
        // The step starts from the shown 24 and not from the stored 30: 24 - 1 = 23.
        QCOMPARE(bloc().state().getFontSize(), 23); // whole steps
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(bloc().state().getFontSize(), 22);
        QCOMPARE(slider(u"fontSizeRow"_s)->property("value").toDouble(), 22.0);
    }

    void dragFadesTheRestAndShowsTheText_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const int width : {900, 1400})
            for (const bool dark : {false, true})
                QTest::addRow("%d-%s", width, dark ? "dark" : "light") << width << dark;
    }
    void dragFadesTheRestAndShowsTheText()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        setUser(userWith(dark));
        m_window->resize(width, 700);
        QTRY_COMPARE(m_window->width(), width);
        m_window->setProperty("screen", true); // opens the dialog after its first frame
        QTRY_VERIFY(opened(textDialog()));
        QTest::qWait(300);
        shoot(u"text-dialog-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s));

        QQuickItem *lineHeight = slider(u"lineHeightRow"_s);
        // The drag starts at the middle of the handle; mapToScene() gives the window coordinates
        // that the mouse events need.
        QQuickItem *handle = lineHeight->property("handle").value<QQuickItem *>();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const double before = bloc().state().getLineHeight();
        QTest::mousePress(m_window, Qt::LeftButton, {}, start);
        // Fifteen small moves of 4 pixels, up to 60, as a hand would make, so the drag passes any
        // start distance and goes on from there.
        for (int dx = 4; dx <= 60; dx += 4)
            QTest::mouseMove(m_window, start + QPoint(dx, 0));
        // Index 1 is the line height slider; -1 means that none is being dragged.
        QTRY_COMPARE(textDialog()->property("activeSlider").toInt(), 1);
        QVERIFY(bloc().state().getLineHeight() != before); // applied while dragging
        // A fully transparent background lets the text behind the dialog show the new setting
        // during the drag.
        QCOMPARE(find(u"dialogFontSizeBackground"_s)->property("color").value<QColor>().alpha(), 0);
        QVERIFY(!find(u"fontSizeButtons"_s)->isVisible());
        // The other sliders fade by opacity, which may be animated, hence the wait; the dragged
        // one has to stay opaque.
        QTRY_COMPARE(slider(u"fontSizeRow"_s)->opacity(), 0.0);
        QCOMPARE(lineHeight->opacity(), 1.0);
        shoot(u"text-dialog-drag-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s));

        QTest::mouseRelease(m_window, Qt::LeftButton, {}, start + QPoint(60, 0));
        QTRY_COMPARE(textDialog()->property("activeSlider").toInt(), -1);
        QVERIFY(find(u"fontSizeButtons"_s)->isVisible());
        QTRY_COMPARE(slider(u"fontSizeRow"_s)->opacity(), 1.0);
        QVERIFY(find(u"dialogFontSizeBackground"_s)->property("color").value<QColor>().alpha() > 0);
        m_window->setProperty("screen", false);
    }

    // "تنظیم مجدد" brings the defaults back and keeps the dialog open; every way of closing syncs.
    void resetStaysOpenAndEveryCloseSyncs()
    {
        User styled = userWith(false, 20);
        styled.settings->lineHeight = 3.0;
        styled.settings->letterSpacing = 1.0;
        setUser(styled);
        // Only the server's answer changes here, not the bloc. A sync after the reset then returns
        // the defaults and not the styled user set above.
        serve(userWith(false));
        openTextDialog();
        find(u"resetTextStyle"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(bloc().state().getFontSize(), 15);
        QCOMPARE(bloc().state().getLineHeight(), 1.708);
        QCOMPARE(bloc().state().getWordSpace(), 0.05);
        QCOMPARE(bloc().state().getLetterSpacing(), 0.0);
        QVERIFY(opened(textDialog()));
        // Zero shows that neither setting the user nor the reset has posted anything; the sync
        // belongs to closing.
        QCOMPARE(syncs(), 0);

        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!visible(textDialog()));
        // The counts add up over the test: 1 after Escape, 2 after the confirm button, 3 after the
        // click outside.
        QTRY_COMPARE(syncs(), 1);

        openTextDialog();
        find(u"confirmTextStyle"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(!visible(textDialog()));
        QTRY_COMPARE(syncs(), 2);

        openTextDialog();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 5)); // outside
        QTRY_VERIFY(!visible(textDialog()));
        QTRY_COMPARE(syncs(), 3);
    }

    void everyDialogControlHasAName()
    {
        // Switched on by hand, since a test run usually has no screen reader to do it.
        QAccessible::setActive(true);
        openTextDialog();
        for (const QString &name : {u"fontSizeRowSlider"_s, u"lineHeightRowSlider"_s, u"wordSpaceRowSlider"_s,
                                    u"letterSpaceRowSlider"_s, u"resetTextStyle"_s, u"confirmTextStyle"_s}) {
            // An item that isn't found gives a null interface, so a renamed control fails here as
            // well, with its name in the message.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find(name));
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
        closeAll();
        openTimerDialog();
        for (const QString &name : {u"timerField"_s, u"confirmTimer"_s}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find(name));
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
    }

    // Loops inside one test instead of using data rows, so it must close the dialog itself each
    // time: cleanup() runs only once, after the last picture.
    void timerDialogShots()
    {
        for (const int width : {900, 1400}) {
            for (const bool dark : {false, true}) {
                setUser(userWith(dark, std::nullopt, 45000));
                m_window->resize(width, 700);
                QTRY_COMPARE(m_window->width(), width);
                openTimerDialog();
                QTest::qWait(250);
                shoot(u"timer-dialog-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s));
                closeAll();
            }
        }
    }

    // The toolbar's theme button switches at once and shows the theme in force.
    void toolbarSwitchesTheTheme()
    {
        m_window->setProperty("screen", true);
        QTRY_VERIFY(opened(textDialog()));
        // Showing the screen opens the text dialog by itself. It has to be closed before the
        // toolbar under it is used.
        closeAll();
        QCOMPARE(find(u"darkModeIcon"_s)->property("text").toString(), u"light_mode"_s);
        find(u"darkModeButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        // The bloc must have switched as soon as the key click returns, while Theme is given time
        // to follow.
        QVERIFY(bloc().isDarkMode());
        QCOMPARE(find(u"darkModeIcon"_s)->property("text").toString(), u"dark_mode"_s);
        QTRY_VERIFY(Theme::instance().dark());
        find(u"textStyleButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(opened(textDialog()));
        m_window->setProperty("screen", false);
    }
};

// Creates a GUI application, which the window needs. The .moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstDisplaySettings)
#include "tst_display_settings.moc"
