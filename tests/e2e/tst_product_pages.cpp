// Product and content pages of the demo student: the owned collection's page with its single
// lessons; a product not owned yet with its cart buttons (add, finish the purchase, remove); the
// collection's contents through three pages; a multi-line note written, saved and read back after
// a restart; a content bookmarked, found in the bookmark list and removed from it there.
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "modules/shop/content.h"
#include "routing/router.h"

#include <QFont>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Upper limit in milliseconds, not a fixed delay: each wait ends as soon as its condition holds.
constexpr int kWait = 20000;
const QString kCollection = u"civil-collection"_s;
const QString kLessons[] = {u"حقوق مدنی ۱: اموال و مالکیت"_s, u"حقوق مدنی ۲: قواعد عمومی قراردادها"_s,
                            u"حقوق مدنی ۳: الزامات خارج از قرارداد"_s};
// Must be neither owned nor in the cart when its test starts, since the cart buttons are checked
// in their first state.
const QString kNotOwned = u"criminal-special"_s;
const QString kNoteLines[] = {u"ماده ۱۲ برای آزمون مهم است"_s, u"با ماده ۱۳ مقایسه شود"_s};
} // namespace

// Qt Test runs the slots in the order they are declared, on one signed-in app and one service, so
// what one slot changes there is still in place for the next. Each slot pushes its own page and,
// except the last, goes back from it at the end.
class ProductPagesJourney : public Journey
{
    Q_OBJECT

private:
    // The content card at that position of a list, or null while it is not built.
    QQuickItem *cardAt(const QString &listName, int position)
    {
        QQuickItem *list = m_app->findNamed(listName);
        QQuickItem *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content)
            return nullptr;
        // The content item can also hold children that are not cards. An item without a position
        // would convert to 0 and pass for the first card, hence the isValid() test.
        for (QQuickItem *cell : content->childItems())
            if (cell->isVisible() && cell->property("position").isValid() &&
                cell->property("position").toInt() == position)
                return cell;
        return nullptr;
    }
    // The card of the bookmark list showing that title, or null.
    QQuickItem *cardTitled(const QString &title)
    {
        // A missing list counts -1, so the loop does not run. Only cards already built can match:
        // null may also mean that the card is out of view, and of two equal titles the first wins.
        for (int position = 0; position < countOf(u"favoriteList"_s); ++position)
            if (QQuickItem *card = cardAt(u"favoriteList"_s, position); card && titleOf(card) == title)
                return card;
        return nullptr;
    }
    // Searches by object name at any depth. A null card gives null, so a lookup can be nested
    // straight into the call.
    static QQuickItem *partOf(QQuickItem *card, const QString &name)
    {
        const auto parts = card ? card->findChildren<QQuickItem *>(name) : QList<QQuickItem *>();
        return parts.isEmpty() ? nullptr : parts.first();
    }
    static QObject *controllerOf(QQuickItem *card)
    {
        if (!card)
            return nullptr;
        // Only direct children are looked at, matched by class name, which spares this file the
        // controller's header.
        for (QObject *child : card->children())
            if (child->inherits("ContentCardController"))
                return child;
        return nullptr;
    }
    static QString titleOf(QQuickItem *card)
    {
        QObject *controller = controllerOf(card);
        return controller ? controller->property("content").value<Content>().displayTitle() : QString();
    }
    // -1 means there is no such list, 0 that it is empty.
    int countOf(const QString &listName) const
    {
        QQuickItem *list = m_app->findNamed(listName);
        return list ? list->property("count").toInt() : -1;
    }
    // The pages of contents asked for since the journal was last emptied.
    QStringList contentPages()
    {
        QStringList pages;
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray()) {
            const QJsonObject request = entry.toObject();
            if (request.value("path"_L1).toString() != "/api/contents"_L1)
                continue;
            // Each query parameter is a [name, value] pair; a request without a page parameter
            // adds nothing. Pages keep the journal's order and its duplicates.
            for (const QJsonValue &pair : request.value("query"_L1).toArray())
                if (pair[0].toString() == "page"_L1)
                    pages << pair[1].toString();
        }
        return pages;
    }
    // Returns the result for the caller to verify, because a failed QVERIFY in here would leave
    // only this helper. The count covers rows, not built cards, so callers that need a card still
    // wait for it.
    bool openContents()
    {
        Router::instance().push(u"/content/"_s + kCollection);
        m_app->waitForPages();
        return QTest::qWaitFor([&] { return countOf(u"contentList"_s) >= 10; }, kWait);
    }

private slots:
    // If this fails, Qt Test runs none of the other slots.
    void initTestCase()
    {
        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    // The absence checks come after the waits for the texts: on a page still loading, a missing
    // price row would prove nothing.
    void collectionPageListsItsLessons()
    {
        Router::instance().push(u"/product/"_s + kCollection);
        QVERIFY(m_app->waitForScreen(u"ProductBuyScreen"_s));
        QVERIFY(m_app->waitForText(u"مجموعه جامع حقوق مدنی"_s, kWait));
        QVERIFY(m_app->waitForText(u"تک درس ها"_s));
        for (const QString &lesson : kLessons)
            QVERIFY2(m_app->waitForText(lesson, kWait), qPrintable(lesson));
        // Owned: neither price nor cart buttons.
        QVERIFY(!m_app->findNamed(u"priceRow"_s));
        QVERIFY(!m_app->findNamed(u"cartButtons"_s));
        m_app->waitForPages();
        m_app->shootAll(u"product_collection"_s);
        Router::instance().back();
        m_app->waitForPages();
    }

    void productNotOwnedHasTheCartButtons()
    {
        Router::instance().push(u"/product/"_s + kNotOwned);
        QVERIFY(m_app->waitForScreen(u"ProductBuyScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"cartButtons"_s), kWait);
        QVERIFY(m_app->findNamed(u"priceRow"_s));
        // Also shows that the product did not start out in the cart.
        QVERIFY(!m_app->findNamed(u"removeFromCart"_s));
        QVERIFY(m_app->clickText(u"افزودن به سبد خرید"_s));
        // In the cart: "finish the purchase" and the remove button.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findText(u"اتمام خرید"_s), kWait);
        QVERIFY(m_app->findNamed(u"removeFromCart"_s));
        m_app->waitForPages();
        m_app->shootAll(u"product_in_cart"_s);
        QVERIFY(m_app->clickText(u"اتمام خرید"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->currentLocation(), u"/shop/cart"_s, kWait);
        Router::instance().back();
        m_app->waitForPages();
        // The button is waited for after the return from the cart, so the click has an item to
        // land on.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"removeFromCart"_s), kWait);
        m_app->click(m_app->findNamed(u"removeFromCart"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findText(u"افزودن به سبد خرید"_s), kWait);
        QVERIFY(!m_app->findNamed(u"removeFromCart"_s));
        Router::instance().back();
        m_app->waitForPages();
    }

    void contentsRunToThreePages()
    {
        // Emptied before the page opens, because opening it already asks for page 1 and the exact
        // comparison below allows no older entries.
        m_service.remove(u"dev/requests"_s);
        QVERIFY(openContents());
        m_app->waitForPages();
        m_app->shootAll(u"content_details"_s);
        // The display toolbar's text size reaches the cards' texts.
        QQuickItem *text = partOf(cardAt(u"contentList"_s, 0), u"contentText"_s);
        QVERIFY(text);
        const int size = UserBloc::instance().fontSize();
        UserBloc::instance().fontSizeUpdated(size + 4);
        QTRY_COMPARE(text->property("_font").value<QFont>().pixelSize(), size + 4);
        // Put back because the setting belongs to the user and the later slots use the same
        // session.
        UserBloc::instance().fontSizeUpdated(size);
        QTRY_COMPARE(text->property("_font").value<QFont>().pixelSize(), size);
        // The wait below repeats an action, not just a check: each pass scrolls to the end,
        // clicks, then counts. Every loaded page moves the end further down, so one scroll would
        // not do.
        QQuickItem *list = m_app->findNamed(u"contentList"_s);
        // "Show more" at the end of the list, until the third page has come.
        QTRY_VERIFY_WITH_TIMEOUT((QMetaObject::invokeMethod(list, "positionViewAtEnd"), m_app->settle(),
                                  m_app->click(m_app->findNamed(u"loadMoreButton"_s)),
                                  countOf(u"contentList"_s) == 21),
                                 kWait);
        // Exact, so a page asked for twice, such as 1, 2, 2, 3, fails as well.
        QCOMPARE(contentPages(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        // With the end in view, a missing button means that no page is left, not that the button
        // is merely out of sight.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        m_app->settle();
        QVERIFY(!m_app->findNamed(u"loadMoreButton"_s));
        Router::instance().back();
        m_app->waitForPages();
    }

    void noteSurvivesARestart()
    {
        QVERIFY(openContents());
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardAt(u"contentList"_s, 0)), kWait);
        const QString title = titleOf(card);
        QVERIFY(!title.isEmpty());
        m_app->click(partOf(card, u"noteButton"_s));
        QTRY_VERIFY(m_app->findNamed(u"noteField"_s));
        // Keys go to the focused item, so typing has to wait for the focus.
        QTRY_VERIFY(m_app->findNamed(u"noteField"_s)->hasActiveFocus());
        // The card's earlier note is in the field; it is written anew.
        QVERIFY(!m_app->findNamed(u"noteField"_s)->property("text").toString().isEmpty());
        m_app->clearFocusedField();
        m_app->typeText(kNoteLines[0]);
        m_app->pressKey(Qt::Key_Return);
        m_app->typeText(kNoteLines[1]);
        m_app->shootAll(u"note_dialog"_s);
        m_app->click(m_app->findNamed(u"saveNote"_s));
        QTRY_VERIFY(!m_app->findNamed(u"noteDialog"_s));
        // Return has to add a line break inside the field, so the saved note is both lines joined
        // by one newline.
        const QString note = kNoteLines[0] + u'\n' + kNoteLines[1];
        QTRY_COMPARE(partOf(card, u"noteText"_s)->property("text").toString(), note);

        // The restart replaces the window and its items, so the card is looked up again; only the
        // title and note strings carry over.
        m_app->restart();
        // Either start screen will do; the second is tried only once the wait for the first has
        // run out.
        QVERIFY(m_app->waitForScreen(u"DashboardScreen"_s, kWait) || m_app->waitForScreen(u"HomeScreen"_s));
        QVERIFY(openContents());
        QTRY_VERIFY_WITH_TIMEOUT((card = cardAt(u"contentList"_s, 0)), kWait);
        QCOMPARE(titleOf(card), title);
        QQuickItem *shown = partOf(card, u"noteText"_s);
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->property("text").toString(), note);
        Router::instance().back();
        m_app->waitForPages();
    }

    void bookmarkIsListedAndRemoved()
    {
        QVERIFY(openContents());
        // The first card not bookmarked yet.
        QQuickItem *card = nullptr;
        QObject *controller = nullptr;
        int position = 0;
        // The increment still runs after a match: a card found at 3 leaves position at 4, hence
        // position - 1 below. A bookmarked card is reset to null to keep the loop going; if all
        // ten are bookmarked, the check after the loop fails.
        for (; position < 10 && !card; ++position) {
            QTRY_VERIFY_WITH_TIMEOUT((card = cardAt(u"contentList"_s, position)), kWait);
            controller = controllerOf(card);
            QVERIFY(controller);
            if (controller->property("favorite").toBool())
                card = nullptr;
        }
        QVERIFY(card);
        // Scrolled into sight (the texts follow the user's text settings, so the cards are tall).
        constexpr int kContain = 4; // ListView.Contain
        QMetaObject::invokeMethod(m_app->findNamed(u"contentList"_s), "positionViewAtIndex",
                                  Q_ARG(int, position - 1), Q_ARG(int, kContain));
        m_app->settle();
        const QString title = titleOf(card);
        m_app->click(partOf(card, u"favoriteButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(controller->property("favorite").toBool(), kWait);
        // The request has to finish before the bookmark list is opened, or the list could be read
        // without the new entry.
        QTRY_VERIFY(!controller->property("favoriteBusy").toBool());

        Router::instance().push(u"/bookmarks"_s);
        QVERIFY(m_app->waitForScreen(u"FavoriteListScreen"_s));
        m_app->waitForPages();
        QTRY_VERIFY_WITH_TIMEOUT((card = cardTitled(title)), kWait);
        // Taken once the card is found, so the list has loaded.
        const int listed = countOf(u"favoriteList"_s);
        m_app->shootAll(u"bookmarks"_s);

        // Removed there, the card leaves the list (which is read again).
        m_app->click(partOf(cardTitled(title), u"favoriteButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!cardTitled(title), kWait);
        // The title is also missing while the list is empty during its reload. The count rules
        // that out: with 3 listed before, exactly 2 must remain.
        QTRY_COMPARE_WITH_TIMEOUT(countOf(u"favoriteList"_s), listed - 1, kWait);
        // Asked again now that the reloaded list has its final count.
        QVERIFY(!cardTitled(title));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(ProductPagesJourney)
#include "tst_product_pages.moc"
