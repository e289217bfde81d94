// What the shop, payment and media views draw: read from the real items and pixels of a window.
#include "app/app_setup.h"
#include "app/design_scale.h"
#include "app/theme.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/account/user_bloc.h"
#include "modules/download/download_manager_helper.h"
#include "modules/order/order.h"
#include "modules/shop/catalogue_enums.h"
#include "modules/shop/content.h"
#include "modules/shop/product.h"
#include "modules/support/ticket.h"
#include "modules/test/test_state.h"
#include "screens/payment/payment_waiting_controller.h"
#include "services/api_client.h"
#include "ui/toasts.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QtQml/QQmlExtensionPlugin>

// The QML module is linked in statically, so its plugin must be named here for "import Tavirel" to
// work. The macro defines symbols and has to stay outside any namespace.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {

// An order as the service's JSON gives it. The total of 90000 is below the regular price of
// 120000, and the reference number is present only on request, as the waiting page shows it only
// after a successful payment.
QJsonObject orderJson(const QString &status, bool withReference)
{
    QJsonObject order{{"id"_L1, 42},
                      {"status"_L1, status},
                      {"name"_L1, u"سارا احمدی"_s},
                      {"phone"_L1, u"09120000000"_s},
                      {"fee"_L1, 0},
                      {"totalRegularPrice"_L1, 120000},
                      {"total"_L1, 90000},
                      {"createdAt"_L1, u"2026-12-14T10:00:00.000Z"_s}};
    if (withReference)
        order.insert("referenceId"_L1, u"7001234567"_s);
    return order;
}

// The screen sits behind a Loader that stays inactive while "waiting" is null. It is therefore
// created only once the test has set the controller, and its bindings never see a null one.
// Mirroring is on for all children, as in a right-to-left interface.
const QByteArray kWaitingWindow = R"(
import QtQuick
import QtQuick.Controls
import Tavirel
ApplicationWindow {
    id: win
    property PaymentWaitingController waiting: null
    width: 600; height: 700; visible: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Loader {
        anchors.fill: parent
        active: win.waiting !== null
        sourceComponent: PaymentWaitingScreen { controller: win.waiting }
    }
}
)";

// An empty window. Tests create their component in C++ and put it in here when it needs a scene, a
// size or keyboard input.
const QByteArray kCardWindow = R"(
import QtQuick
import QtQuick.Controls
import Tavirel
ApplicationWindow {
    width: 420; height: 220; visible: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
}
)";

// The item's rectangle in scene coordinates. Items with different parents have different origins,
// so their rectangles can only be compared after this mapping.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Contains the dialog host that goes with opening and downloading files, for the test that hands a
// PDF over.
const QByteArray kHostWindow = R"(
import QtQuick
import QtQuick.Controls
import Tavirel
ApplicationWindow {
    width: 600; height: 400; visible: true
    DownloaderDialogHost {}
}
)";

// Switches the theme the way the application does, through the user's settings, and waits until
// Theme has followed. The setting lives in singletons and outlasts the test, so whoever turns dark
// on has to turn it off again.
void setDark(bool dark)
{
    User user = User::initial();
    Settings settings = Settings::defaults();
    settings.themeMode = dark ? u"dark"_s : u"light"_s;
    user.settings = settings;
    UserBloc::instance().updated(user);
    QTRY_COMPARE(Theme::instance().dark(), dark);
}

} // namespace

// Components are built with the real QML module, and then properties, geometry or pixels are read.
// Singletons such as Theme, Toasts and ApiClient are shared between the tests.
class TstShopViews : public QObject
{
    Q_OBJECT

    static QQuickItem *find(QQuickWindow *window, const QString &name)
    {
        // findChild() follows QObject parents and not the visual tree, so the search starts at the
        // window and then at its content item. The result is null while a Loader has not created
        // the item yet, which is why callers wait for it first.
        if (auto *item = window->findChild<QQuickItem *>(name))
            return item;
        return window->contentItem()->findChild<QQuickItem *>(name);
    }
    static QColor pixel(QQuickWindow *window, QQuickItem *item, QPointF at)
    {
        // grabWindow() returns an image in device pixels, while items use logical ones. At a ratio
        // of 2, the scene point (8, 40) is read at (16, 80). Each call grabs the whole window
        // again, so a retried comparison sees fresh drawing.
        const QPointF p = item->mapToScene(at) * window->devicePixelRatio();
        return window->grabWindow().pixelColor(p.toPoint());
    }

private slots:
    // Runs once before all tests, so that components are created with the application's appearance
    // already in place.
    void initTestCase() { setupAppearance(*qGuiApp); }

    // QML reads an enumeration of a namespace only in its scoped form when a value starts with a
    // lower-case letter (Catalogue.ProductType.collection): "OrderStatus.success" is undefined,
    // and a comparison with it is silently false. No view may use the short form.
    void enumerationsAreScopedInEveryView()
    {
        // Each of these namespaces is exposed to QML with its enumerations. A new one has to be
        // added here to be covered by the search.
        QList<const QMetaObject *> namespaces{&order_status::staticMetaObject, &catalogue::staticMetaObject,
                                              &support::staticMetaObject, &practice::staticMetaObject};
        QStringList patterns;
        for (const QMetaObject *meta : namespaces) {
            // The name under which QML knows the namespace is stored as class information and can
            // differ from the C++ name. Without that entry the index is -1 and the name comes back
            // empty, which the next check reports.
            const QString qmlName =
                QString::fromLatin1(meta->classInfo(meta->indexOfClassInfo("QML.Element")).value());
            QVERIFY(!qmlName.isEmpty());
            for (int e = 0; e < meta->enumeratorCount(); ++e) {
                const QMetaEnum enumeration = meta->enumerator(e);
                for (int k = 0; k < enumeration.keyCount(); ++k) {
                    const QString key = QString::fromLatin1(enumeration.key(k));
                    // Keys that start with a capital are left out, because their short form does
                    // work in QML.
                    if (key.front().isLower())
                        patterns << QRegularExpression::escape(qmlName) + u"\\."_s + key;
                }
            }
        }
        // Proves that the list was really built. With no patterns the search below would have
        // nothing to look for and say nothing about the views.
        QVERIFY(patterns.contains(u"OrderStatus\\.success"_s));
        // The look-behind refuses a match inside a longer name or after a dot, and the closing \b
        // keeps "OrderStatus.successful" from counting as "OrderStatus.success". The scoped form
        // passes because the enumeration's name, not a key, follows the first dot.
        const QRegularExpression shortForm(u"(?<![\\w.])(?:"_s + patterns.join(u'|') + u")\\b"_s);
        int files = 0;
        QStringList found;
        // Walks the whole resource tree, so a view in a new folder is found without a change here.
        for (QDirIterator it(u":/"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = shortForm.globalMatch(text); match.hasNext();)
                found << file.fileName() + u": "_s + match.next().captured();
        }
        // A search through no files would find no short form and pass, so a minimum number of
        // views is required first.
        QVERIFY2(files > 50, "the views are in the resources");
        // All places are collected before the check, so one run lists every file that needs a
        // change.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // Each size is one left-to-right island inside the right-to-left line, so the line reads
    // received, "از", total, and no number borrows the other's unit.
    void downloadSizeLineReadsInOrder()
    {
        // With 1048576 bytes to the megabyte, 1363149 is 1.3 and 4194304 is 4. Both sizes get the
        // same unit, so a number that took the other's unit could only be noticed by position.
        const QString line = DownloadJob::sizeLine(1363149, 4194304);
        // Laid out right to left: the received size at the right, then "از", then the total; each
        // number next to its own unit.
        QTextLayout layout(line, QFont(Theme::instance().fontFamily()));
        // The paragraph direction has to be set explicitly, so that the sizes are placed within a
        // right-to-left line whatever direction the text itself suggests.
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        // Lines can be created only between beginLayout() and endLayout(). The width of 1000 is
        // generous, so the text stays on this one line and all positions can be compared.
        layout.beginLayout();
        QTextLine text = layout.createLine();
        text.setLineWidth(1000);
        layout.endLayout();
        // Caret positions inside each run (never at a run's edge, where they are ambiguous).
        const auto x = [&](qsizetype at) { return text.cursorToX(int(at)); };
        const qsizetype received = line.indexOf(u'.');     // 1|.3
        const qsizetype firstUnit = line.indexOf(u'B');    // M|B of the received size
        const qsizetype word = line.indexOf(u"از"_s) + 1;  // ا|ز
        const qsizetype lastUnit = line.lastIndexOf(u'B'); // M|B of the total
        // Together the three checks give one chain from left to right: total, "از", received
        // number, received unit.
        QVERIFY(x(received) < x(firstUnit));               // "1.3 MB" reads left to right
        QVERIFY(x(word) < x(received));                    // then, to its left, "از"
        QVERIFY(x(lastUnit) < x(word));                    // and the total at the far left
    }

    // A PDF the desktop's viewer took is said in a toast; nothing else would show it happened.
    void pdfHandedToTheDesktopIsSaid()
    {
        // The window with the dialog host is loaded first, so the opening runs with the same QML
        // side present as in the application.
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.loadData(kHostWindow);
        QVERIFY(!engine.rootObjects().isEmpty());
        // Toasts is a singleton, so a message left by an earlier test could otherwise satisfy the
        // check below.
        Toasts::instance().clear();
        static QList<QUrl> handed; // a coroutine lambda captures nothing
        // Stands in for the system's PDF viewer: it records the URL and reports success, so no
        // outside program starts. The URL is taken by value because the coroutine keeps its own
        // copy of parameters, not of what a reference points to.
        LinkOpener::instance().setDesktopOpen([](QUrl url) -> QCoro::Task<bool> {
            handed << url;
            co_return true;
        });
        LinkOpener::instance().openLinkFile(u"https://files.example/a.pdf"_s, 3, u"جزوه"_s);
        // Opening runs asynchronously, so both checks wait. The first shows that the viewer was
        // asked exactly once, the second that its success led to the message.
        QTRY_COMPARE(handed.size(), 1);
        QTRY_COMPARE(Toasts::instance().message(), u"فایل در نمایشگر PDF سیستم باز شد"_s);
        // LinkOpener is shared by the whole program, so the real opener is put back for whatever
        // runs next.
        LinkOpener::instance().setDesktopOpen(openWithXdgOpen);
    }

    // The note and bookmark icons of a content card are in the shop's blue, in either theme.
    void contentCardIconsInTheShopBlue_data()
    {
        // The two themes use different blues, so a colour fixed in the view would pass one row and
        // fail the other.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("blue");
        QTest::newRow("light") << false << QColor(0x8998FE);
        QTest::newRow("dark") << true << QColor(0x5C6FE1);
    }
    void contentCardIconsInTheShopBlue()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, blue);
        // The theme is set before the card is created, so the card is already built in the colours
        // under test.
        setDark(dark);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        // No window is needed, since only a colour property is read and nothing is drawn.
        QQmlComponent component(&engine);
        component.setData("import Tavirel\nContentCard { width: 500 }", QUrl());
        const Content item = Content::fromJson(QJsonObject{
            {"id"_L1, 5}, {"category"_L1, u"media"_s}, {"type"_L1, u"sound"_s}, {"title"_L1, u"مرور"_s}});
        // The content is passed as an initial property, so it is set before the card's bindings
        // are first completed. The card is declared after the engine and is therefore destroyed
        // before it.
        std::unique_ptr<QObject> card(
            component.createWithInitialProperties({{u"content"_s, QVariant::fromValue(item)}}));
        QVERIFY2(card, qPrintable(component.errorString()));
        for (const QString &name : {u"noteIcon"_s, u"favoriteIcon"_s}) {
            auto *icon = card->findChild<QQuickItem *>(name);
            QVERIFY2(icon, qPrintable(name));
            QCOMPARE(icon->property("color").value<QColor>(), blue);
        }
        // Back to the light theme, since the setting would carry over into the following tests.
        setDark(false);
    }

    // The personal-data cards open the profile editor and end with the edit icon.
    void personalDataCardsShowTheEditIcon()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        // The fragment is created without a window; the test reads its objects and not its
        // picture.
        component.setData("import Tavirel\nProfileFragment { width: 600; height: 900 }", QUrl());
        std::unique_ptr<QObject> fragment(component.create());
        QVERIFY2(fragment, qPrintable(component.errorString()));
        for (const QString &name :
             {u"profileName"_s, u"profileUsername"_s, u"profileEmail"_s, u"profileNationalCode"_s}) {
            auto *card = fragment->findChild<QQuickItem *>(name);
            QVERIFY2(card, qPrintable(name));
            // Searched from the card and not from the fragment, because the cards share this
            // object name and a wider search would return the same first icon each time.
            auto *icon = card->findChild<QQuickItem *>(u"tileTrailingIcon"_s);
            QVERIFY2(icon, qPrintable(name));
            QCOMPARE(icon->property("text").toString(), u"edit"_s);
        }
    }

    // Badges sit beside what they label, never over it: the discount over the cover's corner and
    // not at all on an owned pack (which has no cover and no price), the count beside the title.
    void productCardBadgesCoverNothing_data()
    {
        // The same product is shown once for sale and once owned, so only ownership can explain a
        // difference in the badges.
        QTest::addColumn<bool>("owned");
        QTest::newRow("for sale") << false;
        QTest::newRow("owned") << true;
    }
    void productCardBadgesCoverNothing()
    {
        QFETCH(bool, owned);
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.loadData(kCardWindow);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QQmlComponent component(&engine);
        component.setData("import Tavirel\nProductCard { width: 400; height: 170; opacity: 1 }", QUrl());
        // The title and description are long on purpose: they fill the room they are given, so a
        // badge laid over them would really overlap.
        const Product product = Product::fromJson(productJson(
            3,
            {{"owned"_L1, owned},
             {"regularPrice"_L1, 240000},
             {"price"_L1, 210000},
             {"title"_L1, u"حقوق مدنی ۲: قواعد عمومی قراردادها و شرایط صحت معاملات"_s},
             {"description"_L1, u"شرح کامل مواد ۱۸۳ تا ۳۰۰ قانون مدنی با نمونه تست های سال های گذشته"_s}}));
        // From 240000 to 210000 is a discount of 12.5 percent. The check makes sure there is
        // something to show, so that a hidden badge on the owned pack is due to ownership.
        QVERIFY(product.discountPercent() > 0);
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"product"_s, QVariant::fromValue(product)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *card = qobject_cast<QQuickItem *>(object.get());
        // Only an item placed under the window's content item is laid out and drawn. This sets the
        // visual parent alone; the unique_ptr keeps ownership and, declared after the engine, lets
        // go of the card before the window is destroyed.
        card->setParentItem(window->contentItem());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A rectangle without width intersects nothing, so the overlap checks would pass on a card
        // that is not laid out yet. Hence the wait for the title's width.
        QTRY_VERIFY(card->findChild<QQuickItem *>(u"productTitle"_s)->width() > 0);
        QQuickItem *title = card->findChild<QQuickItem *>(u"productTitle"_s);
        QQuickItem *description = card->findChild<QQuickItem *>(u"productDescription"_s);
        QQuickItem *count = card->findChild<QQuickItem *>(u"testsBadge"_s);
        QQuickItem *discount = card->findChild<QQuickItem *>(u"discountBadge"_s);
        QVERIFY(title && description && count && discount);
        QCOMPARE(discount->isVisible(), !owned);
        // The position of the discount badge matters only while it is shown, so the owned row
        // skips this check.
        if (!owned)
            QVERIFY(!sceneRect(discount).intersects(sceneRect(title)));
        QVERIFY(count->isVisible());
        // Rectangles that merely touch at an edge do not intersect, so the badge may sit directly
        // beside the text.
        QVERIFY(!sceneRect(count).intersects(sceneRect(description)));
        QVERIFY(!sceneRect(count).intersects(sceneRect(title)));
    }

    // The cart count of the shop bar is drawn above the cart icon it sits on.
    void cartCountIsDrawnAboveItsIcon()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.loadData(kCardWindow);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QQmlComponent component(&engine);
        // Nothing is drawn in this test: the stacking order can be read from the items themselves.
        component.setData("import Tavirel\nShopFragment { width: 420; height: 200 }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *button = object->findChild<QQuickItem *>(u"shopCartButton"_s);
        auto *badge = object->findChild<QQuickItem *>(u"cartBadge"_s);
        QVERIFY(button && badge);
        // The icon has no object name to search for, so it is taken as the button's content item.
        // It is read by property name, which needs no C++ type for the button.
        auto *icon = button->property("contentItem").value<QQuickItem *>();
        QVERIFY(icon);
        const QList<QQuickItem *> children = button->childItems();
        // A higher z is drawn on top; with equal z the later sibling is. The rule works only among
        // children of one parent, and a badge that is not a child of the button gets index -1 and
        // fails the second case.
        const bool above = badge->z() > icon->z() ||
                           (badge->z() == icon->z() && children.indexOf(badge) > children.indexOf(icon));
        QVERIFY(above);
    }

    // F5 (and Ctrl+R) reloads the shop grid, as on the other lists.
    void shopGridReloadsFromTheKeyboard()
    {
        // The server answers on a local address that ApiClient must know before the view exists,
        // because the view reads its products as soon as it is created.
        FakeServer server;
        ApiClient::instance().setBaseUrl(server.baseUrl());
        // One product and no further pages, so the grid has no reason to ask for more by itself
        // and each extra read comes from a key.
        QJsonArray products{productJson(1, {{"owned"_L1, false}})};
        server.on(
            "GET", u"products"_s,
            QJsonObject{
                {"data"_L1, products}, {"hasMorePages"_L1, false}, {"totalPages"_L1, 1}, {"total"_L1, 1}});
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.loadData(kCardWindow);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QQmlComponent component(&engine);
        component.setData("import Tavirel\nProductListView { width: 420; height: 200 }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(object.get())->setParentItem(window->contentItem());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Counts the requests for products only, so other calls the view might make do not disturb
        // the numbers.
        const auto productReads = [&server] {
            return std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const RecordedRequest &r) { return r.path == u"products"_s; });
        };
        // The first read comes from creating the view. It must be counted before a key is pressed,
        // or the reads could not be told apart.
        QTRY_COMPARE(productReads(), 1);
        // Keyboard shortcuts work only in the active window, and activation takes a moment, so it
        // is waited for.
        window->requestActivate();
        QTRY_VERIFY(window->isActive());
        // Each key press is followed by a wait for exactly one more read, so the second shortcut
        // is sent only after the first reload has reached the server.
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE(productReads(), 2);
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(productReads(), 3);
    }

    // The circle, its icon and the title in the status colour, for each status the service sends.
    void waitingPageDrawsTheStatus_data()
    {
        // Paying and pending share the payment icon and the theme's colour; they differ in that a
        // pending payment shows no title.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour"); // invalid: the theme's primary colour
        QTest::addColumn<bool>("titled");
        QTest::newRow("paying") << u"paying"_s << u"payment"_s << QColor() << true;
        QTest::newRow("pending") << u"pending"_s << u"payment"_s << QColor() << false;
        QTest::newRow("success") << u"success"_s << u"check"_s << QColor(0x90C02D) << true;
        QTest::newRow("fail") << u"fail"_s << u"close"_s << QColor(0xB92121) << true;
    }
    void waitingPageDrawsTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        QFETCH(bool, titled);
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.loadData(kWaitingWindow);
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        // Sizes are scaled to the window's width, so the scale is given the same 600 the window
        // has.
        DesignScale::instance().setWindowWidth(600);
        // Only the successful order carries a reference number, which matches the row whose
        // reference line must be visible.
        PaymentWaitingController waiting(Order::fromJson(orderJson(status, status == "success"_L1)));
        // This is what activates the Loader in the window, so the payment screen does not exist
        // before this line.
        window->setProperty("waiting", QVariant::fromValue(&waiting));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(find(window, u"paymentStatusCircle"_s));
        QQuickItem *circle = find(window, u"paymentStatusCircle"_s);
        const QColor expected = colour.isValid() ? colour : Theme::instance().primary();
        // At half height the circle reaches its full width, so a point 8 from its left edge lies
        // inside the coloured area and clear of the icon in the centre. The comparison is retried
        // because the first frames may not show the final colour.
        QTRY_COMPARE(pixel(window, circle, {8, circle->height() / 2}), expected);
        QCOMPARE(find(window, u"paymentStatusIcon"_s)->property("text").toString(), icon);
        QQuickItem *title = find(window, u"paymentTitle"_s);
        QCOMPARE(title->isVisible(), titled);
        // Only the statuses with a colour of their own pass it on to the title.
        if (colour.isValid())
            QCOMPARE(title->property("color").value<QColor>(), colour);
        // The row around the number is checked and not just the number, so its label must be gone
        // as well.
        QCOMPARE(find(window, u"referenceId"_s)->parentItem()->isVisible(), status == "success"_L1);
        // Checking again makes sense only while the result is open; after success or failure the
        // button is hidden.
        QCOMPARE(find(window, u"recheckButton"_s)->isVisible(),
                 status == "paying"_L1 || status == "pending"_L1);
        // The page takes the keyboard: Tab stays among its own controls.
        window->requestActivate();
        // Key presses go to the item with focus, so the test waits until the page has taken it
        // after activation.
        QTRY_VERIFY(window->activeFocusItem());
        QQuickItem *page = find(window, u"paymentWaiting"_s);
        // Focus is checked after each press, so leaving the page even once fails. An item is not
        // its own ancestor, so focus has to be on a control inside the page and not on the page
        // itself.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY(window->activeFocusItem() && page->isAncestorOf(window->activeFocusItem()));
        }
    }
};

// Creates a full GUI application, which windows, grabbed pixels and key events need. The setup at
// the start also uses that application object.
QTEST_MAIN(TstShopViews)
#include "tst_shop_views.moc"
