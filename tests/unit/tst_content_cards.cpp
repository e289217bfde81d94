/*
 * Checks content cards with their notes and bookmarks, and the content, favorite and booklet
 * lists, against a local fake HTTP server. A controller or model is given an item, slug or
 * category, and the test then compares what it shows with the requests the server recorded.
 * Toasts, EventBus, ApiClient and TestOutbox are singletons that live through the whole run, while
 * the server is new for every test and data row. Only the outbox test sets an outbox user, and it
 * clears that user at its end for the tests that follow.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/booklet/booklet_repository.h"
#include "modules/note/note_repository.h"
#include "modules/outbox/test_outbox.h"
#include "screens/booklet/booklet_controller.h"
#include "screens/favorite/favorite_controllers.h"
#include "screens/product/product_controllers.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Keys in extra are added to the defaults or replace them, so a caller can override the title.
// There is no favorite key unless it is passed, which matters because a card reads a missing flag
// as bookmarked.
QJsonObject content(qint64 id, const QJsonObject &extra = {})
{
    QJsonObject json{
        {"id"_L1, id}, {"category"_L1, u"law"_s}, {"type"_L1, u"text"_s}, {"title"_L1, u"ماده %1"_s.arg(id)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// The product key is left out altogether when no product is given, as on the second page of a
// list. totalPages and total are fixed and do not follow the ids.
QJsonObject contentsPage(QList<qint64> ids, bool more, const QJsonObject &product = {})
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(content(id));
    QJsonObject page{{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 2}, {"total"_L1, 12}};
    if (!product.isEmpty())
        page.insert("product"_L1, product);
    return page;
}

// Odd ids are pdf and even ids sound, but every link ends in .pdf. A check on isPdf() therefore
// shows that the type decides and not the link.
QJsonObject bookletsPage(QList<qint64> ids, bool more)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(QJsonObject{{"id"_L1, id},
                                {"title"_L1, u"جزوه %1"_s.arg(id)},
                                {"type"_L1, id % 2 ? u"pdf"_s : u"sound"_s},
                                {"link"_L1, u"http://127.0.0.1:1/b-%1.pdf"_s.arg(id)}});
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 2}, {"total"_L1, 12}};
}

// The id 5 is the objectId that the note and bookmark tests expect or answer with.
Content item(const QJsonObject &extra = {})
{
    return Content::fromJson(content(5, extra));
}

} // namespace

class TestContentCards : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;

    // Counts by path alone, whatever the method; the comparison adds 1 for a match and 0
    // otherwise.
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : m_server->requests())
            n += request.path == path;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Both directories are redirected before initApp() runs, so what it stores goes to the
        // temporary directory. The token is set after it.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home.path() + u"/cache"_s).toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
    }
    // Renews the server, the base address and the toasts only. A test that changes any other
    // singleton has to put it back itself.
    void init()
    {
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        Toasts::instance().clear();
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // Separates no note from an empty one: an invalid QVariant stands for none, while an empty
    // string is a text. Nothing over nothing is unchanged and not sent, but an empty text over
    // nothing is a change and is sent.
    void unchangedNoteSendsNothing_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("same text") << QJsonObject{{"note"_L1, u"الف"_s}} << QVariant(u"الف"_s) << false;
        QTest::newRow("both absent") << QJsonObject{} << QVariant() << false;
        QTest::newRow("empty text over none") << QJsonObject{} << QVariant(u""_s) << true;
        QTest::newRow("new text") << QJsonObject{{"note"_L1, u"الف"_s}} << QVariant(u"ب\nج"_s) << true;
    }
    void unchangedNoteSendsNothing()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QVariant, typed);
        QFETCH(bool, sent);
        m_server->on("POST", u"notes"_s, QJsonObject{{"data"_L1, QJsonObject{}}});
        QSignalSpy events(&EventBus::instance(), &EventBus::favoriteUpdated);
        // A typed column cannot be left out of a row, so the invalid QVariant is turned into
        // nullopt here.
        const std::optional<QString> note =
            typed.isValid() ? std::optional<QString>(typed.toString()) : std::nullopt;
        // The awaited result tells whether a request was made, and the server's own count has to
        // agree with it.
        QCOMPARE(await(note_repository::updateContentNote(item(stored), note)), sent);
        QCOMPARE(requestsTo(u"notes"_s), sent ? 1 : 0);
        if (sent) {
            const QJsonObject body = m_server->last().json();
            QCOMPARE(body.value("type"_L1).toString(), u"content"_s);
            QCOMPARE(body.value("objectId"_L1).toInt(), 5);
            // The "new text" row contains a line break, which has to arrive unchanged.
            QCOMPARE(body.value("note"_L1).toString(), typed.toString());
            // The event may come after the awaited call is done, hence the wait.
            QTRY_COMPARE(events.size(), 1);
        }
    }

    // The bookmark shows what the service says; a second tap while one is on its way is ignored;
    // a refusal is told and changes nothing.
    void bookmarkFollowsTheService()
    {
        ContentCardController card;
        card.setContent(QVariant::fromValue(item({{"favorite"_L1, false}})));
        QVERIFY(!card.favorite());
        QSignalSpy toggled(&card, &ContentCardController::favoriteToggled);
        m_server->on("POST", u"favorites"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"objectId"_L1, 5}, {"favorite"_L1, true}}}});
        card.toggleFavorite();
        // Called before any event is handled, so the first request cannot have been answered yet.
        card.toggleFavorite();
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), true);
        QVERIFY(card.favorite());
        QCOMPARE(requestsTo(u"favorites"_s), 1);

        m_server->on("POST", u"favorites"_s, QJsonObject{{"message"_L1, u"خطا"_s}}, 500);
        // The bookmark is on at this point, so this tap asks to remove it. After the 500 it has to
        // be on still, and favoriteToggled must not have been emitted again.
        card.toggleFavorite();
        QTRY_VERIFY(!card.favoriteBusy());
        QVERIFY(card.favorite());
        QCOMPARE(toggled.size(), 1);
        QTRY_VERIFY(Toasts::instance().showing());
    }

    // An item without the flag (the bookmark list's) is shown bookmarked; a tap whose answer has
    // no flag either shows it removed, never "added" while the service removed it.
    void flaglessBookmarkIsShownAsBookmarked()
    {
        ContentCardController card;
        card.setContent(QVariant::fromValue(item()));
        QVERIFY(card.favorite());
        QSignalSpy toggled(&card, &ContentCardController::favoriteToggled);
        m_server->on("POST", u"favorites"_s, QJsonObject{{"data"_L1, QJsonObject{{"objectId"_L1, 5}}}});
        card.toggleFavorite();
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), false);
        QVERIFY(!card.favorite());
    }

    // A card keeps its own copy of its item, but takes another item when its row is given one
    // (a list refreshed in place): it never shows one item's note with another's title.
    void cardFollowsItsItemById()
    {
        ContentCardController card;
        card.setContent(QVariant::fromValue(item({{"note"_L1, u"یادداشت ۵"_s}})));
        // Same id 5, so the card keeps its own note and ignores this one.
        card.setContent(QVariant::fromValue(item({{"note"_L1, u"کهنه"_s}}))); // same item, rebuilt
        QCOMPARE(card.noteText(), u"یادداشت ۵"_s);
        // The flag is given as false on purpose: without it the card would read item 6 as
        // bookmarked and the last check would fail.
        card.setContent(QVariant::fromValue(Content::fromJson(content(6, {{"favorite"_L1, false}}))));
        QCOMPARE(card.item().id, 6);
        QVERIFY(!card.hasNote());
        QVERIFY(!card.favorite());
    }

    // A refused note is taken back from the card but kept as the draft, so what the user typed is
    // not lost. noteText() and draftNote() differ only after such a refusal; once a save succeeds
    // they are equal again.
    void refusedNoteKeepsTheText()
    {
        ContentCardController card;
        card.setContent(QVariant::fromValue(item({{"note"_L1, u"قبلی"_s}})));
        m_server->on("POST", u"notes"_s,
                     QJsonObject{{"message"_L1, u"نامعتبر"_s},
                                 {"errors"_L1, QJsonObject{{"note"_L1, QJsonArray{u"طولانی"_s}}}}},
                     422);
        card.saveNote(u"خط اول\nخط دوم"_s);
        QCOMPARE(card.noteText(), u"خط اول\nخط دوم"_s); // shown at once
        QTRY_VERIFY(Toasts::instance().showing());
        QTRY_COMPARE(card.noteText(), u"قبلی"_s);
        QCOMPARE(card.draftNote(), u"خط اول\nخط دوم"_s);
        QVERIFY(Toasts::instance().showing());

        m_server->on("POST", u"notes"_s, QJsonObject{{"data"_L1, QJsonObject{}}});
        card.saveNote(u"تازه"_s);
        QTRY_COMPARE(requestsTo(u"notes"_s), 2);
        // The request is recorded before its answer is handled, so the wait lets the answer arrive
        // and would reveal a late return to the old text.
        QTest::qWait(50);
        QCOMPARE(card.noteText(), u"تازه"_s);
        QCOMPARE(card.draftNote(), u"تازه"_s);
    }

    // Signed in, a note and a bookmark are kept in the outbox: shown at once, sent again after a
    // lost answer (a note sets the same text twice), and a refusal brings back what the service has.
    void noteAndBookmarkGoThroughTheOutbox()
    {
        // With a user set, saves go through the outbox instead of straight to the service.
        TestOutbox::instance().setUser(u"09120000000"_s);
        ContentCardController card;
        card.setContent(QVariant::fromValue(item({{"note"_L1, u"قبلی"_s}, {"favorite"_L1, false}})));
        FakeReply lost;
        lost.dropConnection = true;
        // The first attempt loses its connection, and then() queues the reply for the second,
        // which together make the two requests counted below.
        m_server->on("POST", u"notes"_s, lost);
        m_server->then("POST", u"notes"_s, FakeReply::json(QJsonObject{{"data"_L1, QJsonObject{}}}));
        card.saveNote(u"تازه"_s);
        QCOMPARE(card.noteText(), u"تازه"_s);
        QCOMPARE(TestOutbox::instance().pending(), 1);
        // The lost answer has to be noticed first; sendNow() then sends at once instead of waiting
        // for the scheduled retry.
        QTRY_VERIFY(TestOutbox::instance().retryScheduled());
        TestOutbox::instance().sendNow();
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
        QCOMPARE(requestsTo(u"notes"_s), 2);
        QCOMPARE(card.noteText(), u"تازه"_s);

        // The text that comes back is the one accepted just before and not the note the item was
        // first given, so an accepted save becomes the new base to return to.
        m_server->on("POST", u"notes"_s, QJsonObject{{"message"_L1, u"نامعتبر"_s}}, 422);
        card.saveNote(u"بد"_s);
        QTRY_COMPARE(card.noteText(), u"تازه"_s);
        QCOMPARE(card.draftNote(), u"بد"_s);
        QTRY_VERIFY(Toasts::instance().showing());

        m_server->on("POST", u"favorites"_s, QJsonObject{{"data"_L1, QJsonObject{{"favorite"_L1, true}}}});
        card.toggleFavorite();
        QVERIFY(card.favorite());
        QTRY_COMPARE(TestOutbox::instance().pending(), 0);
        QCOMPARE(requestsTo(u"favorites"_s), 1);
        // The outbox outlives this test, so the user is taken away again.
        TestOutbox::instance().setUser({});
    }

    void contentsReloadOnEveryQueryChange()
    {
        const QJsonObject product =
            productJson(9, {{"slug"_L1, u"civil"_s}, {"title"_L1, u"<b>بسته</b> مدنی"_s}});
        m_server->on("GET", u"contents"_s, contentsPage({1, 2}, true, product));
        ProductContentsModel model;
        // Neither setter sends anything before start(): the count reaches 2 only with the later
        // change of category.
        model.setSlug(u"civil"_s);
        model.setCategory(u"summary"_s);
        QVERIFY(model.golden());
        model.start();
        QTRY_COMPARE(model.count(), 2);
        // For the summary category the title is the product's, with its tags removed; for law,
        // below, it is the category's own name.
        QCOMPARE(model.title(), u"بسته مدنی"_s); // no markup in the bar
        model.setCategory(u"law"_s);
        QTRY_COMPARE(requestsTo(u"contents"_s), 2);
        QTRY_VERIFY(!model.loading()); // more can be asked for only once the new first page is in
        QCOMPARE(model.title(), u"قوانین"_s);
        QVERIFY(m_server->last().query.contains(std::pair(u"category"_s, u"law"_s)));
        m_server->on("GET", u"contents"_s, contentsPage({3}, false));
        model.loadMore();
        // The two items of the first page stay and one is added, making 3.
        QTRY_COMPARE(model.count(), 3);
    }

    // A page named by its slug shows the answer of its latest slug: an older one that comes later
    // is dropped. The bar's title is plain text.
    void slugPageKeepsTheLatestAnswer()
    {
        FakeReply slow = FakeReply::json(QJsonObject{{"data"_L1, content(1)}});
        // Delayed by 400 ms, so the answer for the older slug comes after the one for the newer.
        slow.delayMs = 400;
        m_server->on("GET", u"contents/old"_s, slow);
        m_server->on("GET", u"contents/new"_s,
                     QJsonObject{{"data"_L1, content(2, {{"title"_L1, u"<b>ماده</b> دوم"_s}})}});
        ContentDetailsController page;
        QSignalSpy changes(&page, &ContentDetailsController::stateChanged);
        page.setSlug(u"old"_s);
        QVERIFY(page.loading());
        page.setSlug(u"new"_s);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.content().value<Content>().id, 2);
        QCOMPARE(page.title(), u"ماده دوم"_s);
        // Makes sure that the older request did reach the server, so there is a late answer to be
        // dropped.
        QVERIFY(m_server->waitForRequests(2));
        // Taken once the new page is in. The dropped answer must not even emit stateChanged, so
        // the number has to be the same after the wait.
        const int settled = changes.size();
        QTest::qWait(600); // past the old answer
        QCOMPARE(page.content().value<Content>().id, 2);
        QCOMPARE(changes.size(), settled);

        // A failure shows its text; retry loads again.
        m_server->on("GET", u"contents/new"_s, QJsonObject{{"message"_L1, u"خطا"_s}}, 500);
        page.retry();
        QTRY_VERIFY(!page.loading() && !page.errorText().isEmpty());
        m_server->on("GET", u"contents/new"_s, QJsonObject{{"data"_L1, content(2)}});
        page.retry();
        QTRY_VERIFY(!page.loading() && page.errorText().isEmpty());
    }

    void unbookmarkedCardLeavesTheTab()
    {
        m_server->on("GET", u"favorites"_s, contentsPage({1, 2, 3}, false));
        FavoriteTabModel tab;
        tab.setCategoryId(4);
        tab.start();
        QTRY_COMPARE(tab.count(), 3);
        QCOMPARE(m_server->last().query.value(2), std::pair(u"type"_s, u"content"_s));
        // Setting a bookmark changes no row; only removing one takes its row out, which moves item
        // 3 from row 2 to row 1.
        tab.bookmarkChanged(2, true);
        QCOMPARE(tab.count(), 3);
        tab.bookmarkChanged(2, false);
        QCOMPARE(tab.count(), 2);
        QCOMPARE(tab.rowOf(3), 1);
        // The event makes the tab read its list again. The server still answers with three items,
        // so the removed row returns, and the count of 2 shows that bookmarkChanged() had sent no
        // request itself.
        eventBus().post<FavoriteUpdatedEvent>();
        QTRY_COMPARE(requestsTo(u"favorites"_s), 2);
        QTRY_COMPARE(tab.count(), 3);
    }

    void bookletsPageThrough()
    {
        m_server->on("GET", u"booklets"_s, bookletsPage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true));
        BookletListModel list;
        // Building the list sends nothing; start() asks for the first page.
        QVERIFY(requestsTo(u"booklets"_s) == 0);
        list.start();
        QTRY_COMPARE(list.count(), 10);
        QVERIFY(list.hasMorePages());
        m_server->on("GET", u"booklets"_s, bookletsPage({11, 12}, false));
        list.loadMore();
        QTRY_COMPARE(list.count(), 12);
        QVERIFY(!list.hasMorePages());
        // The whole query is compared, so the second page has to ask for page 2 with the same size
        // of 10 and carry no other key.
        QCOMPARE(m_server->last().query,
                 (QList<std::pair<QString, QString>>{{u"page"_s, u"2"_s}, {u"perPage"_s, u"10"_s}}));
        // The first item has id 1 and is a pdf; the second has id 2 and is a sound.
        QVERIFY(list.items().at(0).isPdf());
        QVERIFY(!list.items().at(1).isPdf());
        // A malformed booklet fails the whole page.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 Booklet::fromJson(QJsonObject{{"id"_L1, 1}, {"title"_L1, 2}}));
    }
};

QTEST_MAIN(TestContentCards)
#include "tst_content_cards.moc"
