/*
 * Drives the question card, its bookmark and box controls, and the details screen in a real
 * window, using keys, mouse clicks and a local fake server. One inline QML window is loaded once
 * and shared by the tests; they steer it through its root properties `view`, `test`, `route` and
 * `timeUp`, and read back `answers`, `bookmarks` and `boxTaps`, which the QML handlers fill. Items
 * are looked up by object name in the visual tree, so those names are part of what is tested.
 * Since window, user state and server replies outlive a single test, each card test starts with
 * newCard() and each details test passes through the empty view first.
 */
#include "app/app_setup.h"
#include "app/design_scale.h"
#include "app/theme.h"
#include "fake_server.h"
#include "modules/account/user_bloc.h"
#include "modules/test/test_records.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links the statically built QML module into this executable; nothing else here refers to the
// plugin, so without this line `import Tavirel` in the window would not resolve.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {

// The pieces in one window: the question card with its bookmark controls and boxes, or one of the
// screens, chosen by `view`; the display dialogs above them as in the application.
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
    property string view: "card"
    property var test
    property bool timeUp: false
    property var route
    property var answers: []
    property var bookmarks: []
    property int boxTaps: 0
    Binding { target: DesignScale; property: "windowWidth"; value: window.width }
    Binding { target: DesignScale; property: "windowHeight"; value: window.height }
    Component {
        id: card
        Column {
            spacing: 8
            padding: 12
            Row {
                spacing: 8
                TestFavAppButton { width: 60; test: window.test; onBookmarkChanged: f => window.bookmarks = window.bookmarks.concat([f]) }
                LeitnerView { groupId: window.test ? window.test.groupId : 0; onTapped: window.boxTaps++ }
            }
            TestFavTile { width: 300; test: window.test; onBookmarkChanged: f => window.bookmarks = window.bookmarks.concat([f]) }
            TestPageView {
                objectName: "page"
                width: window.width - 24; height: window.height - 160
                test: window.test
                timeUp: window.timeUp
                onAnswered: (p, c) => window.answers = window.answers.concat([[p, c]])
            }
        }
    }
    Component { id: details; TestDetailsScreen { route: window.route } }
    Component { id: display; TextDisplayScreen {} }
    Loader {
        objectName: "loader"
        anchors.fill: parent
        sourceComponent: window.view === "card" ? card : window.view === "details" ? details : window.view === "display" ? display : null
    }
    DisplayDialogHost {}
    ToastHost {}
}
)";

// The right option is at index 1 here, but tests ask correctShown() where it stands on the card
// instead of relying on that. The last option carries a link, which the accessibility and link
// tests need. An empty `favorite` means no bookmark state is given, which the tile shows the same
// way as a question not yet bookmarked.
Test question(std::optional<bool> favorite = std::nullopt)
{
    Test test;
    test.id = 12;
    test.groupId = 2;
    test.title = u"<p>به موجب قانون مدنی، کدام یک از عقود زیر <b>لازم</b> است؟</p>"_s;
    test.options = {{u"عقد وکالت"_s, false},
                    {u"عقد بیع، هرگاه شرط خیار در آن نشده باشد"_s, true},
                    {u"عقد عاریه"_s, false},
                    {u"عقد ودیعه؛ <a href=\"https://example.org/law\">متن ماده</a>"_s, false}};
    test.favorite = favorite;
    return test;
}

Content content(qint64 id, ContentType category, const QString &title, const QString &text)
{
    Content c;
    c.id = id;
    c.category = category;
    c.type = FileType::text;
    c.title = title;
    c.description = text;
    return c;
}

// Holds one answer, one law and one summary, so the details list must show exactly 3 entries.
// Adding a second law here would change that count and the title orders in detailsPerType_data().
TestDetails details()
{
    TestDetails d;
    d.id = 12;
    d.title = question().title;
    d.options = question().options;
    d.answer = content(1, ContentType::answer, u"پاسخ"_s,
                       u"<p>گزینه دوم درست است؛ بیع عقدی لازم است و جز در موارد خیار قابل فسخ نیست.</p>"_s);
    d.laws = QList<Content>{content(
        2, ContentType::law, u"ماده ۱۸۵ قانون مدنی"_s,
        u"<p>عقد لازم آن است که هیچ یک از طرفین معامله حق فسخ آن را نداشته باشد مگر در موارد معینه.</p>"_s)};
    d.summary = content(3, ContentType::summary, u"خلاصه"_s, u"<p>عقود لازم و جایز.</p>"_s);
    return d;
}

// The two optional arguments act differently when left out: an empty `fontSize` keeps the default
// from Settings::defaults(), while an empty `timer` overwrites whatever default there was and
// leaves the timer unset.
User userWith(bool dark, std::optional<int> fontSize = std::nullopt, std::optional<int> timer = std::nullopt)
{
    User user{u"سارا"_s, u"احمدی"_s, u"09121112233"_s, Settings::defaults(), {}, {}, {}};
    user.settings->themeMode = dark ? u"dark"_s : u"light"_s;
    if (fontSize)
        user.settings->fontSize = fontSize;
    user.settings->testTimer = timer;
    return user;
}

} // namespace

// Stands in for the browser. QDesktopServices calls `open` by name, so it has to stay a slot
// taking one QUrl. `opened` is not cleared between tests: linkInAnOptionDoesNotChoose() expects
// exactly one entry in the whole run.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

class TstQuestionViews : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    QQmlApplicationEngine *m_engine = nullptr;
    // Belongs to the engine, which destroys it along with its other root objects; it must not be
    // used after cleanupTestCase().
    QQuickWindow *m_window = nullptr;
    UrlCatcher m_urls;

    UserBloc &bloc() { return UserBloc::instance(); }
    // Items are searched through the visual tree: list delegates have no QObject parent.
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        // Depth first, the item itself before its children, so the first match wins when a name
        // occurs twice. Hidden items are found as well, which is why callers that care also check
        // isVisible().
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    static void collect(QQuickItem *item, QList<QQuickItem *> &items)
    {
        items << item;
        for (QQuickItem *child : item->childItems())
            collect(child, items);
    }
    static QList<QQuickItem *> itemsUnder(QQuickItem *item)
    {
        QList<QQuickItem *> items;
        collect(item, items);
        return items;
    }
    // Climbs to the topmost item before searching, so items placed beside the content rather than
    // inside it are covered. Gives null when nothing has the name; callers that use the result
    // directly count on the view being loaded already.
    QQuickItem *find(const QString &name)
    {
        QQuickItem *root = m_window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return findIn(root, name);
    }
    QObject *findObject(const QString &name) { return m_window->findChild<QObject *>(name); }
    // What the navigator hands a screen for "/test/details/<slug>?type=<type>".
    static QVariant routeTo(const QString &slug, const QString &type)
    {
        // An empty type leaves the key out of the arguments altogether, instead of passing an
        // empty string, as for an address without a query.
        QVariantMap arguments{{u"slug"_s, slug}};
        if (!type.isEmpty())
            arguments.insert(u"type"_s, type);
        return QVariantMap{{u"arguments"_s, arguments}};
    }
    // One entry for each answer, itself a list of the shown position and whether it was right, for
    // example [2, false].
    QVariantList answers() { return m_window->property("answers").toList(); }
    void show(const QString &view)
    {
        m_window->setProperty("view", view);
        // Runs the event loop so the loaded view gets laid out and the old one is really deleted
        // before the caller looks for items.
        QTest::qWait(50);
    }
    // Puts a user straight into the bloc, with no request, and waits until the theme has followed.
    // As with the other helpers, a failed check returns only from the helper: the test is marked
    // as failed, but its remaining lines still run.
    void setUser(const User &user)
    {
        bloc().updated(user);
        QTRY_COMPARE(Theme::instance().dark(), user.settings->themeMode == "dark"_L1);
    }
    void resize(int width)
    {
        m_window->resize(width, 700);
        // The window system may apply the new size later, so the width is polled rather than read
        // once. The height stays at 700 in every test.
        QTRY_COMPARE(m_window->width(), width);
    }
    // Saves pictures for people to look at, in a folder beside the executable; they are compared
    // with nothing, and only an empty grab fails the test. Names must differ, since a later shot
    // with the same name replaces the earlier one.
    void shoot(const QString &name)
    {
        QTest::qWait(350); // fades
        const QString folder = QCoreApplication::applicationDirPath() + u"/question-shots"_s;
        QDir().mkpath(folder);
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        image.save(folder + u'/' + name + u".png"_s);
    }
    // The option items of the shown card, in the shown order.
    QList<QQuickItem *> options()
    {
        // Returns fewer than four while the card is still being built; newCard() polls this size
        // to know that the card is ready.
        QList<QQuickItem *> list;
        for (int i = 0; i < 4; ++i)
            if (QQuickItem *item = find(u"option"_s + QString::number(i)))
                list << item;
        return list;
    }
    // Position of the right option as shown, read from the card's own model, or -1 if no row is
    // marked right. Callers use the result as an index without checking it.
    int correctShown()
    {
        QObject *page = find(u"page"_s);
        QObject *card = page->property("card").value<QObject *>();
        for (int i = 0; i < 4; ++i) {
            QVariant correct;
            auto *model = qobject_cast<QAbstractItemModel *>(card);
            // The role is given by number, so it has to stay in step with the role numbering of
            // the card's model.
            correct = model->data(model->index(i, 0), Qt::UserRole + 2);
            if (correct.toBool())
                return i;
        }
        return -1;
    }
    // Passing through the empty view destroys the previous card, so no chosen option or focus
    // carries over. The properties are reset while no card exists, and the new one is created with
    // them already in place. `boxTaps` is not reset: the 1 expected in boxesTap() counts from the
    // start of the run.
    void newCard(const Test &test = question())
    {
        show(u"none"_s);
        m_window->setProperty("answers", QVariantList());
        m_window->setProperty("bookmarks", QVariantList());
        m_window->setProperty("timeUp", false);
        m_window->setProperty("test", QVariant::fromValue(test));
        show(u"card"_s);
        QTRY_COMPARE(options().size(), 4);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must come before initApp(), so that on Linux the application's data goes into the
        // temporary folder and not into the developer's own.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        setupAppearance(*qGuiApp);
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // The replies are registered before the token is stored and before the bloc's loading is
        // awaited, so a request for the user already finds its answer.
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"data"_L1, userWith(false).toJson()}});
        m_server->on("POST", u"auth/user"_s, QJsonObject{{"data"_L1, userWith(false).toJson()}});
        m_server->on("POST", u"favorites"_s, QJsonObject{});
        m_server->on("GET", u"tests/12"_s, QJsonObject{{"data"_L1, details().toJson()}});
        database_service::setUserToken(u"tk"_s);
        QTRY_VERIFY(!bloc().loading());
        QDesktopServices::setUrlHandler(u"https"_s, &m_urls, "open");
        // A minute is far longer than a test needs, so toasts do not vanish halfway through;
        // init() clears them so that none reaches the next test.
        Toasts::instance().setDisplayTime(60000);

        m_engine = new QQmlApplicationEngine(this);
        m_engine->addImportPath(u"qrc:/"_s);
        m_engine->loadData(kWindow);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        setUser(userWith(false));
    }
    void cleanupTestCase()
    {
        // The handler points at a member of this object, so it is removed before that member goes
        // away. The engine is deleted here too, while the application object still exists.
        QDesktopServices::unsetUrlHandler(u"https"_s);
        delete m_engine;
    }
    void init() { Toasts::instance().clear(); }

    // The card: question first, then the options; Tab reaches every control, each with a name (an
    // option by its text), and Enter answers once.
    void cardKeyboardAndNames()
    {
        // Switches accessibility on by hand, since no screen reader is running to do it and the
        // names are read through its interfaces below.
        QAccessible::setActive(true);
        newCard();
        QQuickItem *page = find(u"page"_s);
        QCOMPARE(page->property("count").toInt(), 4);
        QVERIFY(page->property("headerItem").value<QQuickItem *>());

        const QStringList controls{u"testFavButton"_s, u"leitnerView"_s, u"testFavTile"_s, u"option0"_s,
                                   u"option1"_s,       u"option2"_s,     u"option3"_s};
        QStringList reached;
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        find(u"page"_s)->forceActiveFocus();
        // Twenty presses leave room for stops on other items on the way to the seven controls; the
        // loop ends early once all have been reached.
        for (int i = 0; i < 20 && reached.size() < controls.size(); ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            // Focus may rest on an inner item that has no listed name, so the search walks up the
            // parents to the control that contains it.
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
                if (controls.contains(item->objectName())) {
                    if (!reached.contains(item->objectName()))
                        reached << item->objectName();
                    break;
                }
            }
        }
        QStringList expected = controls;
        // Both lists are sorted: the test demands that each control can be reached, not a
        // particular Tab order.
        expected.sort();
        reached.sort();
        QCOMPARE(reached, expected);
        for (const QString &name : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find(name));
            QVERIFY2(accessible, qPrintable(name));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
        QStringList names;
        for (QQuickItem *option : options())
            names << QAccessible::queryAccessibleInterface(option)->text(QAccessible::Name);
        QVERIFY(names.contains(u"عقد عاریه"_s));
        // The link option is named by its plain text: the anchor tags are gone, but the words
        // inside them remain.
        QVERIFY(names.contains(u"عقد ودیعه؛ متن ماده"_s));

        const int right = correctShown();
        options()[right]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        // The inner list is wrapped in QVariant explicitly; otherwise the braces could be taken as
        // a copy of that list, and the expected value would be [right, true] instead of [[right,
        // true]].
        QCOMPARE(answers(), (QVariantList{QVariant(QVariantList{right, true})}));
        // Another option, wrapping round at the end: with the right one at 3 this is 0. The
        // question is already answered, so the key must add nothing.
        options()[(right + 1) % 4]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(answers().size(), 1);
    }

    void spaceAnswersAWrongOption()
    {
        newCard();
        const int wrong = (correctShown() + 1) % 4;
        options()[wrong]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(answers(), (QVariantList{QVariant(QVariantList{wrong, false})}));
        // A wrong choice marks two options: the chosen one gets look 2 and the right one look 1,
        // the same look it has once time is up.
        QCOMPARE(options()[wrong]->property("look").toInt(), 2);
        QCOMPARE(options()[correctShown()]->property("look").toInt(), 1);
    }

    // A link in an option follows the link policy; it never chooses the option.
    void linkInAnOptionDoesNotChoose()
    {
        newCard();
        QQuickItem *withLink = nullptr;
        for (QQuickItem *option : options())
            if (option->property("title").toString().contains(u"href"_s))
                withLink = option;
        QVERIFY(withLink);
        QQuickItem *text = nullptr;
        for (QQuickItem *item : itemsUnder(withLink))
            if (item->objectName() == "htmlText"_L1)
                text = item;
        QVERIFY(text);
        QTRY_VERIFY(text->width() > 0);
        bool clicked = false;
        // Where the link lies depends on font, wrapping and direction, so the text is probed every
        // 2 pixels until linkAt() reports one. The click lands one pixel further in, away from the
        // edge of the link, and `clicked` ends both loops.
        for (qreal y = 2; y < text->height() && !clicked; y += 2) {
            for (qreal x = 2; x < text->width() && !clicked; x += 2) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                          Q_ARG(qreal, y));
                if (link.isEmpty())
                    continue;
                QTest::mouseClick(m_window, Qt::LeftButton, {},
                                  text->mapToScene(QPointF(x + 1, y + 1)).toPoint());
                clicked = true;
            }
        }
        QVERIFY(clicked);
        QTRY_COMPARE(m_urls.opened.size(), 1);
        QCOMPARE(m_urls.opened.first(), QUrl(u"https://example.org/law"_s));
        // Gives a late tap the time to arrive; without the wait, the check for no answers could
        // pass too early.
        QTest::qWait(50);
        QVERIFY(answers().isEmpty());

        // The rest of the card still chooses it.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          withLink->mapToScene(QPointF(withLink->width() - 20, 10)).toPoint());
        QCOMPARE(answers().size(), 1);
    }

    void timeUpTakesNoTap()
    {
        newCard();
        // Set after the card is built, so the card has to react to the change while shown: the
        // right option is revealed with no answer given, and clicks on all four are then ignored.
        m_window->setProperty("timeUp", true);
        const int right = correctShown();
        QCOMPARE(options()[right]->property("look").toInt(), 1);
        for (QQuickItem *option : options())
            QTest::mouseClick(m_window, Qt::LeftButton, {},
                              option->mapToScene(QPointF(option->width() / 2, 10)).toPoint());
        QVERIFY(answers().isEmpty());
    }

    void bookmarkControls()
    {
        newCard(question(std::nullopt));
        QCOMPARE(find(u"testFavTile"_s)->property("text").toString(), u"نشان کردن تست"_s);
        QCOMPARE(find(u"testFavIcon"_s)->property("text").toString(), u"bookmark_border"_s);
        // Forgets earlier requests, so the one awaited below can only come from the click on the
        // tile.
        m_server->clearRequests();
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          find(u"testFavTile"_s)->mapToScene(QPointF(20, 10)).toPoint());
        QCOMPARE(m_window->property("bookmarks").toList(), (QVariantList{true}));
        QVERIFY(m_server->waitForRequests(1));

        // The tile's icon is in the accent colour, light and dark.
        for (const bool dark : {true, false}) {
            // Dark comes first, so the loop leaves the light theme behind. The colour is polled
            // because it may reach the icon after the theme has changed.
            setUser(userWith(dark));
            QTRY_COMPARE(find(u"testFavTileIcon"_s)->property("color").value<QColor>(),
                         QColor::fromRgba(dark ? 0xFF5C6FE1 : 0xFF6570C5));
        }

        newCard(question(true));
        QCOMPARE(find(u"testFavTile"_s)->property("text").toString(), u"حذف نشان تست"_s);
        QCOMPARE(find(u"testFavIcon"_s)->property("text").toString(), u"bookmark"_s);
        find(u"testFavButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(m_window->property("bookmarks").toList(), (QVariantList{false}));
    }

    void boxesTap()
    {
        newCard();
        QCOMPARE(find(u"leitnerView"_s)->property("groups").toInt(), bloc().state().getAlgorithm().groups);
        find(u"leitnerView"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(m_window->property("boxTaps").toInt(), 1);
    }

    // Two widths by two themes give four rows, tagged like "900-dark"; the tag also ends the
    // picture names, which keeps them apart.
    void cardShots_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (const int width : {900, 1400})
            for (const bool dark : {false, true})
                QTest::addRow("%d-%s", width, dark ? "dark" : "light") << width << dark;
    }
    void cardShots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        setUser(userWith(dark));
        resize(width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        newCard();
        shoot(u"card-unanswered-"_s + tag);
        // Half the window width is used as an x inside the option. The page is only 24 pixels
        // narrower than the window, so at 900 the click at 450 falls near the middle of the row.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          options()[correctShown()]->mapToScene(QPointF(width / 2, 10)).toPoint());
        shoot(u"card-right-"_s + tag);
        newCard(question(true));
        const int wrong = (correctShown() + 2) % 4;
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          options()[wrong]->mapToScene(QPointF(width / 2, 10)).toPoint());
        shoot(u"card-wrong-"_s + tag);
        newCard();
        m_window->setProperty("timeUp", true);
        shoot(u"card-timeup-"_s + tag);
        QCOMPARE(answers().size(), 0);
    }

    // The type in the route decides which content comes first; the expected titles run from top to
    // bottom. For "laws" the law leads, followed by the summary and then the answer.
    void detailsPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("answer") << u"answer"_s
                                << QStringList{u"پاسخ"_s, u"ماده ۱۸۵ قانون مدنی"_s, u"خلاصه"_s};
        QTest::newRow("laws") << u"laws"_s << QStringList{u"ماده ۱۸۵ قانون مدنی"_s, u"خلاصه"_s, u"پاسخ"_s};
        QTest::newRow("summary") << u"summary"_s
                                 << QStringList{u"خلاصه"_s, u"ماده ۱۸۵ قانون مدنی"_s, u"پاسخ"_s};
    }
    void detailsPerType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, titles);
        for (const int width : {900, 1400}) {
            for (const bool dark : {false, true}) {
                setUser(userWith(dark));
                resize(width);
                show(u"none"_s);
                // Set while no screen is loaded, so the details screen is created with this route
                // instead of seeing it change.
                m_window->setProperty("route", routeTo(u"12"_s, type));
                show(u"details"_s);
                QTRY_VERIFY(find(u"detailsList"_s) && find(u"detailsList"_s)->isVisible());
                QTRY_COMPARE(find(u"detailsList"_s)->property("count").toInt(), 3);
                QCOMPARE(find(u"appBarTitle"_s)->property("text").toString(), u"جزئیات تست"_s);
                shoot(u"details-%1-%2-%3"_s.arg(type).arg(width).arg(dark ? u"dark"_s : u"light"_s));
            }
        }
        // The titles from the top of the list down.
        QQuickItem *list = find(u"detailsList"_s);
        // The order of child items in a list view need not match their order on screen, so the
        // titles are sorted by their y within the list. This looks at the last pass of the loops
        // above, 1400 wide and dark.
        QList<std::pair<qreal, QString>> placed;
        for (QQuickItem *item : itemsUnder(list))
            if (item->objectName() == "contentTitle"_L1)
                placed << std::pair(item->mapToItem(list, QPointF()).y(), item->property("text").toString());
        std::sort(placed.begin(), placed.end());
        QStringList shown;
        for (const auto &[y, title] : placed)
            shown << title;
        QCOMPARE(shown, titles);
    }

    // From the first frame until the first answer the screen shows its placeholder: never the
    // error view with its retry, not even for one frame.
    void detailsLoadingUntilFirstAnswer()
    {
        setUser(userWith(false));
        FakeReply slow = FakeReply::json(QJsonObject{{"data"_L1, details().toJson()}});
        // Long enough for several frames to be drawn before the answer comes, so the placeholder
        // can be observed.
        slow.delayMs = 400;
        m_server->on("GET", u"tests/14"_s, slow);
        show(u"none"_s);
        m_window->setProperty("route", routeTo(u"14"_s, u"answer"_s));
        bool errorSeen = false;
        bool placeholderSeen = false;
        const auto look = [&] {
            QQuickItem *error = find(u"detailsError"_s);
            QQuickItem *placeholder = find(u"detailsPlaceholder"_s);
            errorSeen = errorSeen || (error && error->isVisible());
            placeholderSeen = placeholderSeen || (placeholder && placeholder->isVisible());
        };
        // This signal comes on the GUI thread once per frame before the scene is handed to
        // rendering, so the items can be inspected there, frame by frame.
        const QMetaObject::Connection frames = connect(m_window, &QQuickWindow::afterAnimating, this, look);
        // Set directly and not through show(), whose wait would run the event loop before the
        // first look.
        m_window->setProperty("view", u"details"_s);
        look(); // as created, before any turn of the event loop
        QTRY_VERIFY(find(u"detailsList"_s) && find(u"detailsList"_s)->isVisible());
        // The lambda holds references to local variables, so it must not be called after this
        // function has returned.
        disconnect(frames);
        QVERIFY(placeholderSeen);
        QVERIFY(!errorSeen);
    }

    void detailsErrorAndRetry()
    {
        setUser(userWith(false));
        // The first request gets status 500 and the next one the queued good reply, so the list
        // can appear only if the retry button really sends a second request.
        m_server->on("GET", u"tests/13"_s, QJsonObject{{"message"_L1, u"x"_s}}, 500);
        m_server->then("GET", u"tests/13"_s, FakeReply::json(QJsonObject{{"data"_L1, details().toJson()}}));
        show(u"none"_s);
        m_window->setProperty("route", routeTo(u"13"_s, {}));
        show(u"details"_s);
        QTRY_VERIFY(find(u"detailsError"_s) && find(u"detailsError"_s)->isVisible());
        shoot(u"details-error"_s);
        find(u"retryButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(find(u"detailsList"_s)->isVisible());
        QCOMPARE(find(u"detailsList"_s)->property("count").toInt(), 3);
    }
};

// Creates the application object and runs the private slots in the order they are declared. The
// .moc include after it is needed because classes with Q_OBJECT are defined in this source file
// itself.
QTEST_MAIN(TstQuestionViews)
#include "tst_question_views.moc"
