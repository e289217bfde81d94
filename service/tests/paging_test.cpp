// Every paged list answers the same envelope, consistently from the first page to past the last.
#include "service_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Walks each list page by page and checks that the counts in the envelope agree with the items
// delivered. initTestCase logs in and posts a plan, and the token it keeps goes with every request
// of the walk. The data function names the lists and Qt Test runs the walk once per row. Totals
// are not fixed here: the first page supplies them and later pages are held to it.
class PagingTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    QString token;

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        token = service.login(u"09120000000"_s, u"demo1234"_s);
        QVERIFY(!token.isEmpty());
        // Gives the "plan" row entries to page through: two months, no lesson excluded and five
        // repetitions.
        const ApiReply plan = service.post(u"api/plan"_s,
                                           {{u"startDate"_s, u"2025-03-01"_s},
                                            {u"endDate"_s, u"2025-04-30"_s},
                                            {u"weekends"_s, QJsonArray{u"5"_s}},
                                            {u"excludes"_s, QJsonArray{}},
                                            {u"groups"_s, 5}},
                                           token);
        QCOMPARE(plan.status, 200);
    }

    // The filters are a raw query string. An empty idKey turns off the check for duplicates, which
    // the plan row needs because one lesson can come up on several days.
    void envelopesAreConsistent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("idKey");

        QTest::newRow("shop products") << u"api/products"_s << u"state=shop"_s << 5 << u"id"_s;
        QTest::newRow("collection lessons") << u"api/products"_s << u"state=shop&parent=1"_s << 2 << u"id"_s;
        QTest::newRow("booklets") << u"api/booklets"_s << QString() << 4 << u"id"_s;
        QTest::newRow("topic questions") << u"api/tests"_s << u"state=topic&objectId=1"_s << 3 << u"id"_s;
        QTest::newRow("due questions")
            << u"api/tests"_s << u"state=leitner&productSlug=civil-contracts"_s << 4 << u"id"_s;
        QTest::newRow("product media")
            << u"api/contents"_s << u"productSlug=audio-review&category=media"_s << 2 << u"id"_s;
        QTest::newRow("collection contents")
            << u"api/contents"_s << u"productSlug=civil-collection"_s << 7 << u"id"_s;
        QTest::newRow("topics") << u"api/topics"_s << u"category=1"_s << 4 << u"id"_s;
        QTest::newRow("tickets") << u"api/tickets"_s << QString() << 2 << u"id"_s;
        QTest::newRow("ticket messages") << u"api/tickets/1"_s << QString() << 1 << u"id"_s;
        QTest::newRow("plan") << u"api/plan"_s << QString() << 7 << QString();
        QTest::newRow("bookmarked contents")
            << u"api/favorites"_s << u"type=content&category=1"_s << 2 << u"id"_s;
        QTest::newRow("empty list") << u"api/tickets"_s << u"status=completed&perPage=1"_s << 5 << u"id"_s;
    }

    void envelopesAreConsistent()
    {
        QFETCH(QString, path);
        QFETCH(QString, filters);
        QFETCH(int, perPage);
        QFETCH(QString, idKey);

        // -1 means not read yet; 0 would not do, as it is a valid total.
        int total = -1;
        int totalPages = -1;
        int seen = 0;
        QSet<int> ids;
        for (int page = 1;; ++page) {
            QUrlQuery query(filters);
            // addQueryItem appends and does not replace, so a row with its own perPage, such as
            // "empty list", would otherwise send two values.
            query.removeAllQueryItems(u"perPage"_s);
            query.addQueryItem(u"page"_s, QString::number(page));
            query.addQueryItem(u"perPage"_s, QString::number(perPage));
            const ApiReply reply = service.get(path, token, query);
            QCOMPARE(reply.status, 200);
            // A missing key would read as 0 or false below and could pass for a correct empty
            // list.
            for (const QString &key : {u"data"_s, u"hasMorePages"_s, u"totalPages"_s, u"total"_s})
                QVERIFY2(reply.json.contains(key), qPrintable(key));
            QVERIFY(reply.json.value(u"hasMorePages"_s).isBool());
            if (total < 0) {
                total = reply.json.value(u"total"_s).toInt();
                totalPages = reply.json.value(u"totalPages"_s).toInt();
                // Division rounded up: 11 items at 5 a page give 15 / 5 = 3 pages, and no items
                // give 4 / 5 = 0.
                QCOMPARE(totalPages, (total + perPage - 1) / perPage);
            }
            QCOMPARE(reply.json.value(u"total"_s).toInt(), total);
            QCOMPARE(reply.json.value(u"totalPages"_s).toInt(), totalPages);
            QCOMPARE(reply.json.value(u"hasMorePages"_s).toBool(), page < totalPages);
            const QJsonArray items = reply.items();
            // With 11 items at 5 a page this expects 5, 5 and 1; page 4 works out as 11 - 15 = -4
            // and is raised to 0.
            QCOMPARE(int(items.size()), qBound(0, total - (page - 1) * perPage, perPage));
            for (const QJsonValue &item : items) {
                if (!idKey.isEmpty())
                    ids.insert(item.toObject().value(idKey).toInt());
                ++seen;
            }
            // When the list is empty, totalPages is 0 and page 1 is already the one past the end.
            if (page > totalPages)
                break; // one page past the end answers an empty page
        }
        // The count alone would miss a page that repeats one item and skips another; the set of
        // ids below then comes out smaller than total.
        QCOMPARE(seen, total);
        if (!idKey.isEmpty())
            QCOMPARE(int(ids.size()), total);
    }

    void categoriesComeOnOnePage()
    {
        const ApiReply reply = service.get(u"api/categories"_s);
        QCOMPARE(reply.items().size(), reply.json.value(u"total"_s).toInt());
        QCOMPARE(reply.json.value(u"hasMorePages"_s).toBool(), false);
        // Keeps the two checks above from passing on an empty list.
        QVERIFY(reply.items().size() >= 4);
    }
};

QTEST_GUILESS_MAIN(PagingTest)
#include "paging_test.moc"
