// Test control for journeys and benchmarks: the journal of answered requests and generated
// catalogue and practice data.
#include "request_journal.h"
#include "service_harness.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the test control routes of a live service: the journal under api/dev/requests, and
// api/dev/generate, which adds products, questions and topics. One service and its data serve all
// the slots, so the tests measure list sizes before and after instead of assuming totals. Lists
// are read through walk, which also checks the paging fields of each page. The order of the slots
// matters: the product test collects the slugs of owned generated lessons, and the question test
// after it reads them.
QJsonArray pairs(const QList<QPair<QString, QString>> &items)
{
    // Each parameter becomes a two-element array instead of an object key. That keeps the order
    // and lets a name occur twice, as q does in one of the journal requests.
    QJsonArray list;
    for (const auto &[key, value] : items)
        list.append(QJsonArray{key, value});
    return list;
}

// True when at least one character lies in U+0600 to U+06FF. Mixed text passes, empty text does
// not.
bool persian(const QString &text)
{
    // Static, so the expression is built once although the function runs for each generated item.
    static const QRegularExpression letters(u"[\\x{0600}-\\x{06FF}]"_s);
    return letters.match(text).hasMatch();
}

} // namespace

// Qt Test runs the slots in order of declaration on a single object, which is how the fields carry
// over. Running generatedQuestionsAreDueForTheDemoStudent alone fails at its first check, because
// ownedGenerated is still empty.
class DevControlTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    // The demo student's session, opened in initTestCase and sent wherever a list depends on who
    // is asking.
    QString token;
    QList<int> categories;
    QStringList ownedGenerated; // generated lessons the demo student owns

    // Walks every page of a list with ten items a page, checking the envelope on each, and
    // returns the items.
    QJsonArray walk(const QString &path, const QString &filters, const QString &withToken = {})
    {
        QJsonArray all;
        // -1 means that no page has been read yet. The first page sets the total and later pages
        // must repeat it, so a list that changes size during the walk is noticed.
        int total = -1;
        for (int page = 1;; ++page) {
            // Built anew from the filters for each page, otherwise page and perPage would pile up
            // in the query.
            QUrlQuery query(filters);
            query.addQueryItem(u"page"_s, QString::number(page));
            query.addQueryItem(u"perPage"_s, u"10"_s);
            const ApiReply reply = service.get(path, withToken, query);
            // QVERIFY and QCOMPARE return without a value and cannot be used in a function that
            // returns an array. A failure is logged and gives an empty array, which is left to the
            // caller's own size checks to catch.
            if (reply.status != 200) {
                qWarning() << path << filters << reply.status << reply.body;
                return {};
            }
            if (total < 0)
                total = reply.json.value(u"total"_s).toInt();
            // Rounds up: 23 items give 32 / 10 = 3 pages, 20 give 2, and an empty list gives 0.
            const int totalPages = (total + 9) / 10;
            // With a total of 23, page 3 must hold 3 items and report no further page. With a
            // total of 0, page 1 must hold none, since qBound keeps the expected size between 0
            // and 10.
            if (reply.json.value(u"total"_s).toInt() != total ||
                reply.json.value(u"totalPages"_s).toInt() != totalPages ||
                reply.json.value(u"hasMorePages"_s).toBool() != (page < totalPages) ||
                reply.items().size() != qBound(0, total - (page - 1) * 10, 10)) {
                qWarning() << "inconsistent page" << page << "of" << path << filters << reply.body;
                return {};
            }
            for (const QJsonValue &item : reply.items())
                all.append(item);
            // The comparison is >= because an empty list has 0 pages, and page 1 must still end
            // the loop.
            if (page >= totalPages)
                break;
        }
        return all;
    }

    // Only the total is of interest, so a page of one item keeps the reply small.
    int shopTotal() { return service.get(u"api/products?perPage=1"_s).json.value(u"total"_s).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        token = service.login(u"09120000000"_s, u"demo1234"_s);
        QVERIFY(!token.isEmpty());
        for (const QJsonValue &category : service.get(u"api/categories"_s).items())
            categories.append(category.toObject().value(u"id"_s).toInt());
        // Spreading products over categories can only be tested with at least two of them.
        QVERIFY(categories.size() >= 2);
    }

    // Sends a fixed list of requests, builds the expected journal from the same list, and compares
    // the two as text.
    void journalKeepsWhatWasAnsweredAndNothingElse()
    {
        // Signing in and reading the categories in initTestCase were requests too, so the journal
        // is emptied first.
        QCOMPARE(service.del(u"api/dev/requests"_s).status, 200);
        // Makes the next request to api/config answer 503. The fault is used up by that one
        // answer, as the same path must give 200 near the end of this test.
        QCOMPARE(service.post(u"api/dev/faults"_s, {{u"path"_s, u"api/config"_s}, {u"status"_s, 503}}).status,
                 200);

        struct Sent
        {
            QByteArray verb;
            QString target;
            QByteArray body;
            QString token;
            QString path; // as the journal should show it; empty: not kept
            QJsonArray query;
            int status;
        };
        // The body contains the password, so the search for demo1234 below would find it if bodies
        // were kept.
        const QByteArray login = R"({"username": "09120000000", "password": "demo1234"})";
        // The journal shows decoded values: %D8%A2%20b becomes "آ b" and x%26y becomes "x&y". Both
        // q parameters must remain, in the order they were sent. The paths in the journal start
        // with a slash, the targets do not.
        const QList<Sent> sent{
            {"GET",
             u"api/products?state=shop&category=1&page=2&perPage=5"_s,
             {},
             {},
             u"/api/products"_s,
             pairs({{u"state"_s, u"shop"_s},
                    {u"category"_s, u"1"_s},
                    {u"page"_s, u"2"_s},
                    {u"perPage"_s, u"5"_s}}),
             200},
            {"GET", u"api/auth/user"_s, {}, {}, u"/api/auth/user"_s, {}, 401},
            {"POST", u"api/auth/login"_s, login, {}, u"/api/auth/login"_s, {}, 200},
            {"GET", u"api/dev/clock"_s, {}, {}, {}, {}, 200},
            {"GET", u"api/auth/user"_s, {}, token, u"/api/auth/user"_s, {}, 200},
            {"GET",
             u"api/tests?state=topic&objectId=1&q=%D8%A2%20b&q=x%26y"_s,
             {},
             token,
             u"/api/tests"_s,
             pairs(
                 {{u"state"_s, u"topic"_s}, {u"objectId"_s, u"1"_s}, {u"q"_s, u"آ b"_s}, {u"q"_s, u"x&y"_s}}),
             200},
            {"PUT",
             u"api/tests/999999"_s,
             R"({"correct": true, "state": "leitner"})",
             token,
             u"/api/tests/999999"_s,
             {},
             404},
            {"GET", u"api/config"_s, {}, {}, u"/api/config"_s, {}, 503}, // the injected fault is what was
                                                                         // answered
            {"GET", u"api/no-such-thing"_s, {}, {}, u"/api/no-such-thing"_s, {}, 404},
            {"POST", u"api/dev/clock"_s, "{}", {}, {}, {}, 200},
        };
        QJsonArray expected;
        for (const Sent &request : sent) {
            // The status is checked on sending, so a wrong answer is reported here and not later
            // as a difference in the journal.
            QCOMPARE(service.send(request.verb, request.target, request.body, request.token).status,
                     request.status);
            // The two clock requests have no path and are left out, so ten requests give eight
            // expected entries.
            if (!request.path.isEmpty())
                expected.append(QJsonObject{{u"method"_s, QString::fromLatin1(request.verb)},
                                            {u"path"_s, request.path},
                                            {u"query"_s, request.query},
                                            {u"status"_s, request.status}});
        }

        // Reading the journal is itself a dev request and adds no entry.
        const ApiReply journal = service.get(u"api/dev/requests"_s);
        QCOMPARE(journal.status, 200);
        // In order, exactly these fields, the dev requests left out.
        QCOMPARE(QJsonDocument(journal.items()).toJson(QJsonDocument::Compact),
                 QJsonDocument(expected).toJson(QJsonDocument::Compact));
        // These texts stand for the parts of a request that must not be kept: the password and an
        // answer from the bodies, and the token, its scheme and the content type from the headers.
        for (const QByteArray &secret : {QByteArray("demo1234"), token.toLatin1(), QByteArray("Bearer"),
                                         QByteArray("correct"), QByteArray("application/json")})
            QVERIFY2(!journal.body.contains(secret), secret.constData());

        // Deleting reports how many entries were dropped, which must equal the number expected
        // above.
        const ApiReply cleared = service.del(u"api/dev/requests"_s);
        QCOMPARE(cleared.json.value(u"cleared"_s).toInt(), int(expected.size()));
        QCOMPARE(service.get(u"api/dev/requests"_s).items().size(), 0);
        // Recording must go on after clearing, with this request as the only entry.
        QCOMPARE(service.get(u"api/config"_s).status, 200);
        const QJsonArray after = service.get(u"api/dev/requests"_s).items();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().toObject().value(u"path"_s).toString(), u"/api/config"_s);
        QCOMPARE(after.first().toObject().value(u"status"_s).toInt(), 200);
    }

    // Uses the journal class directly, without HTTP, because a small capacity makes the overflow
    // easy to see.
    void journalRingDropsTheOldest()
    {
        service::RequestJournal journal(3);
        // The status serves as a serial number. With room for three, entries 1 and 2 give way and
        // 3, 4 and 5 remain in order.
        for (int status = 1; status <= 5; ++status)
            journal.record({"GET", u"/api/x"_s, {}, status});
        QList<int> kept;
        for (const service::JournalEntry &entry : journal.entries())
            kept.append(entry.status);
        QCOMPARE(kept, (QList<int>{3, 4, 5}));
        // Clearing counts the entries still held, not the five that were recorded.
        QCOMPARE(journal.clear(), 3);
        QVERIFY(journal.entries().isEmpty());
    }

    // Counts both lists per category, generates data, and checks that each list grew by exactly
    // the generated products that belong in it.
    void generatedProductsArePagedLikeSeededOnes()
    {
        QHash<int, int> shopBefore;
        QHash<int, int> practiceBefore;
        for (int category : std::as_const(categories)) {
            const QString filter = u"category=%1"_s.arg(category);
            shopBefore[category] = int(walk(u"api/products"_s, u"state=shop&"_s + filter).size());
            // The practice list needs the token, unlike the shop list, and holds only lessons the
            // student owns.
            practiceBefore[category] =
                int(walk(u"api/products"_s, u"state=leitner&"_s + filter, token).size());
        }

        constexpr int products = 110;
        constexpr int questions = 120;
        const ApiReply reply =
            service.post(u"api/dev/generate"_s, {{u"products"_s, products}, {u"questions"_s, questions}});
        QCOMPARE(reply.status, 200);
        const QJsonObject addedProducts = reply.json.value(u"products"_s).toObject();
        const QJsonObject addedQuestions = reply.json.value(u"questions"_s).toObject();
        const int firstId = addedProducts.value(u"firstId"_s).toInt();
        QCOMPARE(addedProducts.value(u"added"_s).toInt(), products);
        // Ids must be consecutive: 110 products starting at firstId end at firstId + 109.
        QCOMPARE(addedProducts.value(u"lastId"_s).toInt() - firstId, products - 1);
        QCOMPARE(addedProducts.value(u"firstSlug"_s).toString(), u"generated-%1"_s.arg(firstId));
        QCOMPARE(addedQuestions.value(u"added"_s).toInt(), questions);
        QCOMPARE(addedQuestions.value(u"lastId"_s).toInt() - addedQuestions.value(u"firstId"_s).toInt(),
                 questions - 1);

        int generated = 0;
        int testsOnOwned = 0;
        for (int category : std::as_const(categories)) {
            const QString filter = u"category=%1"_s.arg(category);
            // The token is sent this time because the owned flag read below concerns the signed-in
            // student.
            const QJsonArray shop = walk(u"api/products"_s, u"state=shop&"_s + filter, token);
            QStringList owned;
            int added = 0;
            for (const QJsonValue &value : shop) {
                const QJsonObject product = value.toObject();
                // Products that were there before are recognised by their slug and skipped, as the
                // checks below hold for generated ones.
                if (!product.value(u"slug"_s).toString().startsWith(u"generated-"_s))
                    continue;
                ++added;
                QCOMPARE(product.value(u"categoryId"_s).toInt(), category);
                QVERIFY(persian(product.value(u"title"_s).toString()));
                QVERIFY(persian(product.value(u"description"_s).toString()));
                const int price = product.value(u"price"_s).toInt();
                // A price equal to the regular one is allowed, a higher one or zero is not.
                QVERIFY(price > 0 && price <= product.value(u"regularPrice"_s).toInt());
                if (product.value(u"owned"_s).toBool()) {
                    owned.append(product.value(u"slug"_s).toString());
                    // Questions go to owned lessons, and none of those may stay empty. The sum is
                    // compared with the requested 120 after the loop.
                    QVERIFY(product.value(u"tests"_s).toInt() > 0);
                    testsOnOwned += product.value(u"tests"_s).toInt();
                }
            }
            // Spread evenly over the categories, and both lists page past ten items.
            QVERIFY2(qAbs(added - products / int(categories.size())) <= 1, qPrintable(filter));
            // The list may grow by the generated products only, so nothing seeded disappears or
            // shows up twice.
            QCOMPARE(int(shop.size()), shopBefore.value(category) + added);
            QVERIFY(shop.size() > 10);
            generated += added;

            const QJsonArray practice = walk(u"api/products"_s, u"state=leitner&"_s + filter, token);
            // Only owned products join the practice list. The others must appear in the shop
            // alone.
            QCOMPARE(int(practice.size()), practiceBefore.value(category) + int(owned.size()));
            QVERIFY(practice.size() > 10);
            QStringList listed;
            for (const QJsonValue &value : practice) {
                if (value.toObject().value(u"slug"_s).toString().startsWith(u"generated-"_s))
                    listed.append(value.toObject().value(u"slug"_s).toString());
            }
            // Compares order as well as content, so both lists must sort the generated lessons
            // alike.
            QCOMPARE(listed, owned);
            ownedGenerated += owned;
        }
        // Adding up the categories must give all 110, so no product landed outside them or in two
        // at once.
        QCOMPARE(generated, products);
        QCOMPARE(int(ownedGenerated.size()), addedProducts.value(u"ownedByDemo"_s).toInt());
        QCOMPARE(testsOnOwned, questions);
    }

    // Relies on the lessons collected by the product test before it and walks the practice
    // questions of each one.
    void generatedQuestionsAreDueForTheDemoStudent()
    {
        QVERIFY(!ownedGenerated.isEmpty());
        int due = 0;
        for (const QString &slug : std::as_const(ownedGenerated)) {
            const QJsonArray tests = walk(u"api/tests"_s, u"state=leitner&productSlug="_s + slug, token);
            QVERIFY2(!tests.isEmpty(), qPrintable(slug));
            due += int(tests.size());
            for (const QJsonValue &value : tests) {
                const QJsonObject test = value.toObject();
                // The product filter must hold for each question, not only for the count.
                QCOMPARE(test.value(u"product"_s).toObject().value(u"slug"_s).toString(), slug);
                QVERIFY(persian(test.value(u"title"_s).toString()));
                QVERIFY(persian(test.value(u"topic"_s).toObject().value(u"title"_s).toString()));
                const QJsonArray options = test.value(u"options"_s).toArray();
                // Each question needs four options with exactly one marked correct, which the loop
                // below counts.
                QCOMPARE(options.size(), 4);
                int correct = 0;
                for (const QJsonValue &option : options)
                    correct += option.toObject().value(u"correct"_s).toBool() ? 1 : 0;
                QCOMPARE(correct, 1);
            }
        }
        // The same 120 questions that were generated earlier. One that is not yet due, or belongs
        // to another lesson, would lower the sum.
        QCOMPARE(due, 120);

        // Without new products, questions join the lessons the demo student already owns.
        const ApiReply reply = service.post(u"api/dev/generate"_s, {{u"questions"_s, 3}});
        QCOMPARE(reply.status, 200);
        // Leaving out products must mean zero, not a default amount.
        QCOMPARE(reply.json.value(u"products"_s).toObject().value(u"added"_s).toInt(), 0);
        const QJsonObject added = reply.json.value(u"questions"_s).toObject();
        // The range includes lastId, so three questions take three rounds.
        for (int id = added.value(u"firstId"_s).toInt(); id <= added.value(u"lastId"_s).toInt(); ++id) {
            const ApiReply details = service.get(u"api/tests/%1"_s.arg(id), token);
            QCOMPARE(details.status, 200);
            QVERIFY(persian(details.data().value(u"answer"_s).toObject().value(u"description"_s).toString()));
            // The lesson is read from the question itself, since the new questions may join one
            // that is not in ownedGenerated.
            const QString slug = details.data().value(u"product"_s).toObject().value(u"slug"_s).toString();
            bool listed = false;
            for (const QJsonValue &value :
                 walk(u"api/tests"_s, u"state=leitner&productSlug="_s + slug, token))
                listed = listed || value.toObject().value(u"id"_s).toInt() == id;
            QVERIFY2(listed, qPrintable(slug));
        }
    }

    // 20001 is refused as one too many. In the mixed row products is fine, but the bad questions
    // count must turn down the whole request. An unknown key is an error under its own name, so a
    // typing mistake is not silently ignored.
    void generateRefusesBadCounts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");

        QTest::newRow("too many products") << QByteArray(R"({"products": 20001})") << u"products"_s;
        QTest::newRow("too many questions") << QByteArray(R"({"questions": 20001})") << u"questions"_s;
        QTest::newRow("one good, one too many")
            << QByteArray(R"({"products": 3, "questions": 50000})") << u"questions"_s;
        QTest::newRow("negative") << QByteArray(R"({"products": -1})") << u"products"_s;
        QTest::newRow("fraction") << QByteArray(R"({"questions": 1.5})") << u"questions"_s;
        QTest::newRow("text") << QByteArray(R"({"products": "5"})") << u"products"_s;
        QTest::newRow("misspelt key") << QByteArray(R"({"product": 5})") << u"product"_s;
    }

    // Sends the body as raw bytes and expects 422, a message and an error for the named field.
    void generateRefusesBadCounts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        // Taken before the request and compared afterwards, so a partly carried out request would
        // show as a larger shop.
        const int before = shopTotal();
        const ApiReply reply = service.send("POST", u"api/dev/generate"_s, body, {});
        QCOMPARE(reply.status, 422);
        QVERIFY(!reply.json.value(u"message"_s).toString().isEmpty());
        QVERIFY2(reply.json.value(u"errors"_s).toObject().contains(field), reply.body.constData());
        QCOMPARE(shopTotal(), before); // nothing was added
    }

    // Generated topics take questions of lessons the demo student owns, so every category's topic
    // analysis runs to a second page.
    void generatedTopicsPageTheAnalysis()
    {
        const int categoryCount = int(categories.size());
        // The amounts grow with the number of categories. For two categories this asks for 4
        // products, 48 questions and 20 topics, which is 12 questions per product and 10 topics
        // per category.
        const ApiReply reply = service.post(u"api/dev/generate"_s, {{u"products"_s, 2 * categoryCount},
                                                                    {u"questions"_s, 12 * 2 * categoryCount},
                                                                    {u"topics"_s, 10 * categoryCount}});
        QCOMPARE(reply.status, 200);
        const QJsonObject topics = reply.json.value(u"topics"_s).toObject();
        QCOMPARE(topics.value(u"added"_s).toInt(), 10 * categoryCount);
        QCOMPARE(topics.value(u"lastId"_s).toInt() - topics.value(u"firstId"_s).toInt(),
                 10 * categoryCount - 1);
        for (int category : std::as_const(categories)) {
            const QJsonArray all = walk(u"api/topics"_s, u"category=%1"_s.arg(category), token);
            // walk reads ten items a page, so more than ten topics means that the second page was
            // really fetched and checked.
            QVERIFY2(all.size() > 10, qPrintable(u"category %1: %2 topics"_s.arg(category).arg(all.size())));
            // A topic without questions would lengthen the list while leaving nothing to analyse,
            // so each one needs a positive total.
            for (const QJsonValue &topic : all)
                QVERIFY(topic.toObject().value(u"total"_s).toInt() > 0);
        }
    }
};

// Like the other HTTP tests, this needs only a QCoreApplication and no display.
QTEST_GUILESS_MAIN(DevControlTest)
#include "dev_control_test.moc"
