/*
 * Drives the shop, category, test and favorite repository functions against a local fake server
 * and checks both directions: the method, path, query and body that go out, and the parsed value
 * or exception that comes back. JSON builders at the top supply the server's answer and also the
 * expected value, so a comparison shows that the answer reached the model parser intact. Slots
 * ending in _data fill rows that the slot of the same name fetches one at a time. Every row gets
 * its own server, while the app setup and the event subscription are made once and shared, so the
 * event counter has to be reset between rows.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/favorite/favorite_repository.h"
#include "modules/shop/category_repository.h"
#include "modules/shop/shop_repository.h"
#include "modules/test/test_repository.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "test_util.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id is a parameter so that a page can hold two distinct products, such as 7 and 8; the other
// values are fixed, and some tests check them directly (favorites is 5).
QJsonObject productJson(qint64 id = 7)
{
    return {{"id"_L1, id},
            {"slug"_L1, u"civil-pack"_s},
            {"type"_L1, u"product"_s},
            {"featured"_L1, false},
            {"owned"_L1, true},
            {"image"_L1, u"https://cdn.example/p.png"_s},
            {"title"_L1, u"بسته حقوق مدنی"_s},
            {"description"_L1, u"همه درس‌ها"_s},
            {"regularPrice"_L1, 30000},
            {"price"_L1, 20000},
            {"tests"_L1, 1200},
            {"medias"_L1, 14},
            {"salePrice"_L1, 18000},
            {"favorites"_L1, 5}};
}

QJsonObject contentJson(qint64 id = 9)
{
    return {
        {"id"_L1, id}, {"category"_L1, u"media"_s}, {"type"_L1, u"pdf"_s}, {"link"_L1, u"https://a/b.pdf"_s}};
}

// The progress is a whole number here, and getTestPathIsAnId expects it to be read as 1.0.
QJsonObject tagJson()
{
    return {{"id"_L1, 4},
            {"title"_L1, u"قراردادها"_s},
            {"total"_L1, 20},
            {"totalEnded"_L1, 5},
            {"progress"_L1, 1}};
}

QJsonObject optionJson(bool correct)
{
    return {{"title"_L1, correct ? u"درست"_s : u"نادرست"_s}, {"correct"_L1, correct}};
}

// Nests a topic and a product so that one fixture exercises the parsing of a full question. The
// correct option is the second one.
QJsonObject testJson(qint64 id = 101)
{
    return {{"id"_L1, id},
            {"groupId"_L1, 1},
            {"title"_L1, u"<p>سؤال</p>"_s},
            {"options"_L1, QJsonArray{optionJson(false), optionJson(true)}},
            {"topic"_L1, tagJson()},
            {"product"_L1, productJson()}};
}

// What getTest reads: a question plus its "answer" record. singleRecordsComeUnderData replaces
// that record with one of an unknown category to make the read fail.
QJsonObject detailsJson()
{
    QJsonObject json = testJson();
    json.insert("answer"_L1, QJsonObject{{"id"_L1, 1}, {"category"_L1, u"answer"_s}, {"type"_L1, u"text"_s}});
    return json;
}

// Wraps items in the paging envelope of the list calls. Test slots that fetch a column named page
// must write ::page, because the local variable hides this function.
QJsonObject page(const QJsonArray &items)
{
    return {{"data"_L1, items}, {"hasMorePages"_L1, true}, {"totalPages"_L1, 4}, {"total"_L1, 31}};
}

// Keeps the pairs in the order they were sent, so comparing with a list checks the order of the
// parameters as well as their values. A repeated or extra parameter shows up as an additional
// entry.
QStringList queryOf(const RecordedRequest &request)
{
    QStringList pairs;
    for (const auto &[key, value] : request.query)
        pairs << key + u'=' + value;
    return pairs;
}

// Test ids large enough to need 64 bits.
constexpr qint64 kBigId = Q_INT64_C(1099511627776);

// Builds the question through the parser, as the app would get it from an answer. Passing 0 gives
// a question that the changing calls must refuse.
Test questionWithId(qint64 id)
{
    return Test::fromJson(testJson(id));
}

// Shared between a running request and the test that watches it. The failure is stored before done
// is set, so once done is true the failure can be read as final.
struct Outcome
{
    bool done = false;
    // Stays null when the request succeeds, so converting it to bool tells whether it failed.
    std::exception_ptr failure;
};

// Runs a request to its end and notes how it ended; the outcome outlives a test that gives up early.
template <typename T> QCoro::Task<> runToEnd(std::shared_ptr<Outcome> outcome, QCoro::Task<T> task)
{
    // Catching everything here keeps the exception from leaving through the returned task, where a
    // test that only polls the outcome would not see it.
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
}

// The calls that change a question on the service, by name, with what they must send.
struct Change
{
    QByteArray method;
    QString path;
    QJsonObject body;
    // A function rather than a task, because a QCoro task starts running as soon as it is created.
    // The test can thus register the route first and send the request only when it calls start().
    std::function<QCoro::Task<>()> start;
};

// Any name other than updateTest and removeTest gives the favorite call, so a new change needs its
// own branch before the last return.
Change change(const QString &name)
{
    // The large id shows up any narrowing: 1099511627776 is 2 to the power 40, so cut to 32 bits
    // it would become 0. The path below is spelled out as text so that it does not depend on the
    // formatting being tested.
    const Test question = questionWithId(kBigId);
    const QString path = u"tests/1099511627776"_s;
    if (name == u"updateTest")
        return {"PUT", path, QJsonObject{{"correct"_L1, true}, {"state"_L1, u"plan"_s}},
                [question] { return test_repository::updateTest(question, true, TestState::plan); }};
    if (name == u"removeTest")
        return {"DELETE", path, QJsonObject{{"state"_L1, u"law"_s}},
                [question] { return test_repository::removeTest(question, TestState::law); }};
    // Awaiting inside a lambda drops the bool result, so this call fits the same signature as the
    // other two. The captured question lives in the function object and not in the coroutine,
    // which is why the tests hold the Change in a local variable while the task runs.
    return {"POST", u"favorites"_s, QJsonObject{{"type"_L1, u"test"_s}, {"objectId"_L1, kBigId}},
            [question]() -> QCoro::Task<> { co_await favorite_repository::toggleTestFavorite(question); }};
}

} // namespace

// QTest::addColumn<FakeReply> accepts only types declared to the meta-type system, and the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeReply)

class TestCatalogueRepository : public QObject
{
    Q_OBJECT

private:
    // The folder and its contents are removed when the test object is destroyed, so it has to be a
    // member that lasts for the whole run.
    QTemporaryDir m_home;
    // Valid only between init() and cleanup(); each row sees a different object.
    FakeServer *m_server = nullptr;
    // Counts delivered TestUpdatedEvent events since the last init().
    int m_testUpdated = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to be set before initApp(), so that data paths looked up through XDG during setup
        // land in the temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        // Subscribed once for the whole run. Doing this in init() would add a subscription per
        // row, and one event would then be counted several times.
        eventBus().subscribe<TestUpdatedEvent>(this, [this] { ++m_testUpdated; });
    }

    // Qt Test calls this before every data row, not just before every test function, so no routes
    // or recorded requests carry over from one row to the next.
    void init()
    {
        m_server = new FakeServer(this);
        // The client is a single shared instance and would otherwise keep the address of the
        // server deleted after the previous row.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        QCoreApplication::processEvents(); // drop bus events left by the previous test
        // Comes after processEvents(), since a leftover event delivered there still raises the
        // counter.
        m_testUpdated = 0;
    }
    // Deleting the server also takes it off this object's list of children, so it is not deleted a
    // second time at the end.
    void cleanup() { delete m_server; }

    void getProductsSendsOnlyWhatIsGiven_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QVariant>("categoryId");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QVariant>("featured");
        QTest::addColumn<int>("page");
        QTest::addColumn<QVariant>("parent");
        QTest::addColumn<QStringList>("query");
        // An invalid QVariant stands for an argument that is not given; the test turns it into
        // std::nullopt. A default QDateTime plays the same part in the date column.
        const QVariant none;
        // Late in the evening: the date goes as it is, with no time and no shift to another day.
        const QDateTime fifthOfMarch(QDate(2025, 3, 5), QTime(23, 30));
        QTest::newRow("shop carousel")
            << int(ProductState::shop) << none << QDateTime() << QVariant(true) << 1 << none
            << QStringList{u"state=shop"_s, u"page=1"_s, u"perPage=10"_s, u"featured=true"_s};
        QTest::newRow("plan tab") << int(ProductState::plan) << QVariant(qint64(7)) << fifthOfMarch << none
                                  << 1 << none
                                  << QStringList{u"state=plan"_s, u"page=1"_s, u"perPage=10"_s,
                                                 u"category=7"_s, u"dateTime=2025-03-05"_s};
        QTest::newRow("sub-products, third page")
            << int(ProductState::shop) << none << QDateTime() << none << 3 << QVariant(qint64(12))
            << QStringList{u"state=shop"_s, u"page=3"_s, u"perPage=10"_s, u"parent=12"_s};
        QTest::newRow("leitner tab") << int(ProductState::leitner) << QVariant(qint64(4)) << QDateTime()
                                     << none << 2 << none
                                     << QStringList{u"state=leitner"_s, u"page=2"_s, u"perPage=10"_s,
                                                    u"category=4"_s};
        // Pins the full order of the parameters. Here featured is false yet still expected in the
        // query: a given false is different from no value, which the plan tab row shows by leaving
        // the parameter out.
        QTest::newRow("everything given, in its order")
            << int(ProductState::leitner) << QVariant(qint64(7)) << fifthOfMarch << QVariant(false) << 2
            << QVariant(kBigId) << QStringList{u"state=leitner"_s,        u"page=2"_s,
                                               u"perPage=10"_s,           u"featured=false"_s,
                                               u"parent=1099511627776"_s, u"category=7"_s,
                                               u"dateTime=2025-03-05"_s};
    }
    void getProductsSendsOnlyWhatIsGiven()
    {
        QFETCH(int, state);
        QFETCH(QVariant, categoryId);
        QFETCH(QDateTime, dateTime);
        QFETCH(QVariant, featured);
        QFETCH(int, page);
        QFETCH(QVariant, parent);
        QFETCH(QStringList, query);
        const QJsonObject answer = ::page({productJson(), productJson(8)});
        m_server->on("GET", u"products"_s, answer);

        // Checks isValid() and not the number, so that an id of 0 would still count as given.
        const auto optionalId = [](const QVariant &v) {
            return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        };
        const Products products = await(shop_repository::getProducts(
            ProductState(state), optionalId(categoryId),
            dateTime.isValid() ? std::optional<QDateTime>(dateTime) : std::nullopt,
            featured.isValid() ? std::optional<bool>(featured.toBool()) : std::nullopt, page,
            optionalId(parent)));

        // Taken as one copy so that all checks below look at the same request.
        const RecordedRequest request = m_server->last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, u"products"_s);
        QCOMPARE(queryOf(request), query);
        QCOMPARE(products, Products::fromJson(answer));
    }

    void getProductContentSendsOnlyWhatIsGiven_data()
    {
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("query");
        // The slug holds a space, a slash and a Persian digit. Here it travels as a query value,
        // where a slash is allowed, unlike in the path calls tested by slugsAndKeysAreOneSegment.
        QTest::newRow("all contents")
            << QVariant() << QVariant() << 1
            << QStringList{u"page=1"_s, u"perPage=10"_s, u"productSlug=civil pack/۱"_s};
        QTest::newRow("media only") << QVariant(u"media"_s) << QVariant() << 2
                                    << QStringList{u"page=2"_s, u"perPage=10"_s,
                                                   u"productSlug=civil pack/۱"_s, u"category=media"_s};
        // The text contains "&x=1", which has to be encoded on the way out. Sent raw, it would
        // split off and the server would record an extra pair x=1 instead of one content value.
        QTest::newRow("one legal text")
            << QVariant(u"law"_s) << QVariant(u"ماده ۱۰&x=1"_s) << 1
            << QStringList{u"page=1"_s, u"perPage=10"_s, u"productSlug=civil pack/۱"_s, u"category=law"_s,
                           u"content=ماده ۱۰&x=1"_s};
    }
    void getProductContentSendsOnlyWhatIsGiven()
    {
        QFETCH(QVariant, category);
        QFETCH(QVariant, content);
        QFETCH(int, page);
        QFETCH(QStringList, query);
        const QJsonObject answer = ::page({contentJson(), contentJson(10)});
        m_server->on("GET", u"contents"_s, answer);
        const auto optionalText = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };

        const Contents contents = await(shop_repository::getProductContent(
            optionalText(category), optionalText(content), u"civil pack/۱"_s, page));

        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(m_server->last().path, u"contents"_s);
        QCOMPARE(queryOf(m_server->last()), query);
        QCOMPARE(contents, Contents::fromJson(answer));
        // The answer has no "product" key, so the optional product must stay empty and not become
        // a default one.
        QVERIFY(!contents.product);
    }

    // A slug or key is exactly one path segment; one that cannot be is refused before any request.
    void slugsAndKeysAreOneSegment_data()
    {
        QTest::addColumn<bool>("content");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("rawPath"); // empty: refused
        // Runs the same six slugs through both calls, which makes twelve rows; the prefix in the
        // row name tells them apart in the output.
        for (const bool content : {false, true}) {
            const char *what = content ? "content key" : "product slug";
            const QString base = content ? u"/api/contents/"_s : u"/api/products/"_s;
            QTest::addRow("%s: plain", what) << content << u"civil-pack"_s << base + u"civil-pack"_s;
            // Each of these characters would change the meaning of the URL if left raw: the space
            // becomes %20, "?" becomes %3F, "#" becomes %23 and "%" becomes %25, so "a b?c#d%"
            // ends as a%20b%3Fc%23d%25.
            QTest::addRow("%s: space, query, fragment and percent", what)
                << content << u"a b?c#d%"_s << base + u"a%20b%3Fc%23d%25"_s;
            // Four letters of two UTF-8 bytes each, hence eight escapes.
            QTest::addRow("%s: Persian", what)
                << content << u"مدنی"_s << base + u"%D9%85%D8%AF%D9%86%DB%8C"_s;
            // Encoded or not, a slash risks being read as a separator, and ".." would climb to the
            // parent path, so both are refused and not escaped. An empty slug would address the
            // list and not a record.
            QTest::addRow("%s: with a slash", what) << content << u"a/b"_s << QString();
            QTest::addRow("%s: parent folder", what) << content << u".."_s << QString();
            QTest::addRow("%s: empty", what) << content << QString() << QString();
        }
    }
    void slugsAndKeysAreOneSegment()
    {
        QFETCH(bool, content);
        QFETCH(QString, slug);
        QFETCH(QString, rawPath);
        const QString route = (content ? u"contents/"_s : u"products/"_s) + slug;
        // The route is registered for refused slugs too, with a valid record, so the expected
        // exception cannot come from a missing route.
        m_server->on("GET", route, QJsonObject{{"data"_L1, content ? contentJson() : productJson()}});

        if (rawPath.isEmpty()) {
            if (content)
                awaitFailure<InvalidPathException>(shop_repository::getContent(slug));
            else
                awaitFailure<InvalidPathException>(shop_repository::getProductBySlug(slug));
            // Gives a request that was sent by mistake the chance to reach the server before the
            // list is checked for being empty.
            QCoreApplication::processEvents();
            QVERIFY(m_server->requests().isEmpty());
            return;
        }
        if (content)
            QCOMPARE(await(shop_repository::getContent(slug)), Content::fromJson(contentJson()));
        else
            QCOMPARE(await(shop_repository::getProductBySlug(slug)), Product::fromJson(productJson()));
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        // Compares the path as it was on the wire; the decoded form would hide whether the
        // escaping was right.
        QCOMPARE(m_server->last().rawPath, rawPath);
        QVERIFY(m_server->last().query.isEmpty());
    }

    // The single records come under "data"; anything else there fails the read.
    void singleRecordsComeUnderData_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QJsonObject>("answer");
        for (const QByteArray &call : {"getProductBySlug"_ba, "getContent"_ba, "getTest"_ba}) {
            // Picks the record that suits the call, so each of the three rows fails because of the
            // wrapping and not because of the record's own fields.
            const QJsonObject record = call == "getContent" ? contentJson()
                                       : call == "getTest"  ? detailsJson()
                                                            : productJson();
            const QString name = QString::fromLatin1(call);
            QTest::addRow("%s: record without data", call.constData()) << name << record;
            QTest::addRow("%s: data null", call.constData())
                << name << QJsonObject{{"data"_L1, QJsonValue::Null}};
            QTest::addRow("%s: data a list", call.constData())
                << name << QJsonObject{{"data"_L1, QJsonArray{record}}};
        }
        // The opposite case: the wrapping is right, but the nested answer has the category
        // "video", which the parser must reject and not skip.
        QJsonObject badAnswer = detailsJson();
        badAnswer.insert("answer"_L1,
                         QJsonObject{{"id"_L1, 1}, {"category"_L1, u"video"_s}, {"type"_L1, u"text"_s}});
        QTest::newRow("getTest: answer of an unknown kind")
            << u"getTest"_s << QJsonObject{{"data"_L1, badAnswer}};
    }
    void singleRecordsComeUnderData()
    {
        QFETCH(QString, call);
        QFETCH(QJsonObject, answer);
        // All three routes give the same answer, and the row's call decides which one is used.
        m_server->on("GET", u"products/p"_s, answer);
        m_server->on("GET", u"contents/k"_s, answer);
        m_server->on("GET", u"tests/101"_s, answer);
        if (call == u"getProductBySlug")
            awaitFailure<TypeError>(shop_repository::getProductBySlug(u"p"_s));
        else if (call == u"getContent")
            awaitFailure<TypeError>(shop_repository::getContent(u"k"_s));
        else
            awaitFailure<TypeError>(test_repository::getTest(u"101"_s));
        // One request shows that the failure came from reading the answer and not from a check
        // made beforehand, and that the call was not repeated.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void getCategoriesSendsNoQuery()
    {
        const QJsonObject category{{"id"_L1, 3}, {"title"_L1, u"مدنی"_s}, {"slug"_L1, u"civil"_s}};
        const QJsonObject answer = page({category});
        m_server->on("GET", u"categories"_s, answer);
        const Categories categories = await(category_repository::getCategories());
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(m_server->last().rawPath, u"/api/categories"_s);
        QVERIFY(m_server->last().query.isEmpty());
        QCOMPARE(categories, Categories::fromJson(answer));
        // Comparing two parses of the same JSON would also pass if both came out empty, so one
        // real value is checked. value(0) returns a default entry on an empty list, which fails
        // the comparison instead of crashing.
        QCOMPARE(categories.data.value(0).slug, u"civil"_s);
    }

    // The slug is passed in every row, but the topic and law sources must leave it out of the
    // query. An object id goes out whenever it is given, even for leitner, where it follows the
    // slug.
    void getTestsQueryBySource_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QVariant>("objectId");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("query");
        const QString slug = u"productSlug=civil pack"_s;
        QTest::newRow("leitner") << int(TestState::leitner) << QVariant() << 1
                                 << QStringList{u"page=1"_s, u"state=leitner"_s, slug};
        QTest::newRow("plan, second page")
            << int(TestState::plan) << QVariant() << 2 << QStringList{u"page=2"_s, u"state=plan"_s, slug};
        QTest::newRow("favorite") << int(TestState::favorite) << QVariant() << 1
                                  << QStringList{u"page=1"_s, u"state=favorite"_s, slug};
        QTest::newRow("topic: no package") << int(TestState::topic) << QVariant(u"4"_s) << 1
                                           << QStringList{u"page=1"_s, u"state=topic"_s, u"objectId=4"_s};
        QTest::newRow("law: no package") << int(TestState::law) << QVariant(u"77"_s) << 1
                                         << QStringList{u"page=1"_s, u"state=law"_s, u"objectId=77"_s};
        // Without an object the parameter is left out altogether, not sent empty.
        QTest::newRow("topic without an object")
            << int(TestState::topic) << QVariant() << 1 << QStringList{u"page=1"_s, u"state=topic"_s};
        QTest::newRow("leitner with an object")
            << int(TestState::leitner) << QVariant(u"5"_s) << 1
            << QStringList{u"page=1"_s, u"state=leitner"_s, slug, u"objectId=5"_s};
    }
    void getTestsQueryBySource()
    {
        QFETCH(int, state);
        QFETCH(QVariant, objectId);
        QFETCH(int, page);
        QFETCH(QStringList, query);
        QJsonObject answer = ::page({testJson(), testJson(102)});
        // A test list can carry its product beside "data"; adding it makes the comparison cover
        // that part too.
        answer.insert("product"_L1, productJson());
        m_server->on("GET", u"tests"_s, answer);

        const Tests tests = await(test_repository::getTests(
            u"civil pack"_s, objectId.isValid() ? std::optional<QString>(objectId.toString()) : std::nullopt,
            TestState(state), page));

        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(m_server->last().path, u"tests"_s);
        QCOMPARE(queryOf(m_server->last()), query);
        QCOMPARE(tests, Tests::fromJson(answer));
        QCOMPARE(tests.data.size(), 2);
    }

    // Only plain digits for a number above zero are accepted. Converting with QString::toLongLong
    // alone would not be enough, since it also takes "+1" and " 12".
    void getTestPathIsAnId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rawPath"); // empty: refused
        QTest::newRow("id") << u"101"_s << u"/api/tests/101"_s;
        QTest::newRow("64-bit id") << u"1099511627776"_s << u"/api/tests/1099511627776"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("zero") << u"0"_s << QString();
        QTest::newRow("negative") << u"-1"_s << QString();
        QTest::newRow("with a sign") << u"+1"_s << QString();
        QTest::newRow("with a space") << u" 12"_s << QString();
        QTest::newRow("a path") << u"1/2"_s << QString();
        QTest::newRow("text") << u"abc"_s << QString();
    }
    void getTestPathIsAnId()
    {
        QFETCH(QString, id);
        QFETCH(QString, rawPath);
        // Answers with the fixed record of id 101 whatever id is asked for, so in the 64-bit row
        // only the path reflects the requested id.
        m_server->on("GET", u"tests/"_s + id, QJsonObject{{"data"_L1, detailsJson()}});
        if (rawPath.isEmpty()) {
            awaitFailure<InvalidPathException>(test_repository::getTest(id));
            QCoreApplication::processEvents();
            QVERIFY(m_server->requests().isEmpty());
            return;
        }
        const TestDetails details = await(test_repository::getTest(id));
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(m_server->last().rawPath, rawPath);
        QCOMPARE(details, TestDetails::fromJson(detailsJson()));
        QCOMPARE(details.topic.progress, 1.0);
    }

    // In getAnalysis(3, 2) the first argument is the category and the second the page.
    // getTestFavorites is called without a page and must then ask for page 1.
    void getAnalysisAndTestFavoritesQueries()
    {
        const QJsonObject tags = page({tagJson()});
        m_server->on("GET", u"topics"_s, tags);
        QCOMPARE(await(test_repository::getAnalysis(3, 2)), Tags::fromJson(tags));
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(queryOf(m_server->last()), (QStringList{u"page=2"_s, u"perPage=10"_s, u"category=3"_s}));

        const QJsonObject products = page({productJson()});
        m_server->on("GET", u"favorites"_s, products);
        const Products favorites = await(favorite_repository::getTestFavorites(kBigId));
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        QCOMPARE(queryOf(m_server->last()),
                 (QStringList{u"page=1"_s, u"perPage=10"_s, u"type=test"_s, u"category=1099511627776"_s}));
        QCOMPARE(favorites, Products::fromJson(products));
        QCOMPARE(favorites.data.value(0).favorites, 5);
    }

    void changesSendPathAndBody_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("updateTest") << u"updateTest"_s;
        QTest::newRow("removeTest") << u"removeTest"_s;
        QTest::newRow("toggleTestFavorite") << u"toggleTestFavorite"_s;
    }
    void changesSendPathAndBody()
    {
        QFETCH(QString, call);
        const Change expected = change(call);
        // Has to come before start(), which sets the request going at once.
        m_server->on(expected.method, expected.path, QJsonObject{});

        await(expected.start());

        const RecordedRequest request = m_server->last();
        QCOMPARE(request.method, expected.method);
        QCOMPARE(request.path, expected.path);
        QCOMPARE(request.json(), expected.body);
        QVERIFY(request.query.isEmpty());
        // The event is delivered through the event loop, possibly after the awaited call has
        // returned, so the count is polled and not compared once.
        QTRY_COMPARE(m_testUpdated, 1);
    }

    // The returned true has to come from the call's success, because the answer is an empty object
    // that holds no such value.
    void toggleTestFavoriteAnswersTrue()
    {
        m_server->on("POST", u"favorites"_s, QJsonObject{});
        QCOMPARE(await(favorite_repository::toggleTestFavorite(questionWithId(101))), true);
    }

    // Lists hear of a change only once the service has accepted it, never before and never after
    // a failure.
    void changesTellListsOnlyAfterSuccess_data()
    {
        // Three calls with four replies each, so twelve rows; only an accepted reply may lead to
        // an event.
        QTest::addColumn<QString>("call");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("fails");
        FakeReply dropped;
        dropped.dropConnection = true;
        for (const char *call : {"updateTest", "removeTest", "toggleTestFavorite"}) {
            const QString name = QString::fromLatin1(call);
            QTest::addRow("%s: accepted", call) << name << FakeReply::json(QJsonObject{}) << false;
            QTest::addRow("%s: refused", call)
                << name << FakeReply::json(QJsonObject{{"message"_L1, u"no"_s}}, 422) << true;
            QTest::addRow("%s: server error", call) << name << FakeReply::json(QJsonObject{}, 500) << true;
            QTest::addRow("%s: connection dropped", call) << name << dropped << true;
        }
    }
    // Checks the counter twice: while the answer is held back and after the request has ended. The
    // outcome is watched from outside because awaiting the call directly would leave no moment to
    // look in between.
    void changesTellListsOnlyAfterSuccess()
    {
        QFETCH(QString, call);
        QFETCH(FakeReply, reply);
        QFETCH(bool, fails);
        const Change expected = change(call);
        reply.delayMs = 500; // a window in which the request is out and unanswered
        m_server->on(expected.method, expected.path, reply);

        const auto outcome = std::make_shared<Outcome>();
        auto task = runToEnd(outcome, expected.start());
        // Waits until the server has the request, so the checks below run inside the 500 ms delay
        // and not before anything was sent.
        QVERIFY(m_server->waitForRequests(1));
        // Delivers an event posted too early, which would otherwise go unnoticed in the check that
        // the count is still 0.
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        QCOMPARE(m_testUpdated, 0);
        // The default limit of QTRY_VERIFY is five seconds, well above the delay; raising the
        // delay near that limit would make this fail.
        QTRY_VERIFY(outcome->done);
        QCOMPARE(bool(outcome->failure), fails);
        QTest::qWait(50); // a posted event would be delivered by now
        QCOMPARE(m_testUpdated, fails ? 0 : 1);
    }

    // A question without a usable id is refused before any request, and nothing is announced.
    void changesRefuseAQuestionWithoutId()
    {
        // No route is registered, as nothing should be sent. The wait further down leaves time for
        // a stray request or event to show up before both are checked.
        const Test noId = questionWithId(0);
        awaitFailure<InvalidPathException>(test_repository::updateTest(noId, false, TestState::leitner));
        awaitFailure<InvalidPathException>(test_repository::removeTest(noId, TestState::leitner));
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(m_testUpdated, 0);
    }

    // Different statuses give different exception types: a 500 becomes a FetchDataException that
    // keeps the status code, and a 400 becomes a BadRequestException whose text is the "message"
    // of the answer.
    void serviceErrorsPassUp()
    {
        m_server->on("GET", u"products"_s, QJsonObject{{"message"_L1, u"خطا"_s}}, 500);
        const auto failure =
            awaitFailure<FetchDataException>(shop_repository::getProducts(ProductState::shop));
        QCOMPARE(failure.statusCode(), 500);
        m_server->on("GET", u"topics"_s, QJsonObject{{"message"_L1, u"نامعتبر"_s}}, 400);
        const auto refused = awaitFailure<BadRequestException>(test_repository::getAnalysis(3));
        QCOMPARE(refused.toString(), u"نامعتبر"_s);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueRepository)
#include "tst_catalogue_repository.moc"
