/*
 * Checks the catalogue records as plain values: reading from and writing to JSON, refusing
 * malformed input, derived values, merging of pages, text forms and access from QML. The builder
 * functions produce complete JSON objects, and with, without and withNested derive variants by
 * changing one key. readers() maps a record's name to a function that reads and rewrites it, so
 * one test body can cover many record types through its data rows. The builders return new objects
 * and the tests share no changing state, so they do not depend on their order.
 */
#include "modules/shop/content.h"
#include "modules/shop/product.h"
#include "modules/test/test_records.h"
#include "modules/test/test_state.h"
#include "services/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>
#include <limits>
#include <map>
#include <memory>

// Refers to the statically linked QML plugin so that the linker keeps it. Without this the import
// of Tavirel in qmlReadsTheRecords could fail to resolve.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {

// A number exactly as the service would write it, through the real parser.
QJsonValue number(const char *text)
{
    // The text is wrapped in an array to form a complete document. Passing text matters for large
    // values: 9007199254740993 written as a C++ double would already be rounded before the test
    // began. Text that does not parse gives an undefined value.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Takes the object by value, so the caller's copy stays whole. The key is added or replaced, but
// inserting an undefined value removes it, as QJsonObject defines.
QJsonObject with(QJsonObject json, const char *key, const QJsonValue &value)
{
    json.insert(QLatin1StringView(key), value);
    return json;
}

// Removing a key that is not there changes nothing, so a misspelt name would hand the complete
// object to the test.
QJsonObject without(QJsonObject json, const char *key)
{
    json.remove(QLatin1StringView(key));
    return json;
}

// Replaces one key of the object under `outer`.
QJsonObject withNested(const QJsonObject &json, const char *outer, const char *key, const QJsonValue &value)
{
    // If the outer key is absent or not an object, toObject() yields an empty one and the result
    // holds just the given key.
    return with(json, outer, with(json.value(QLatin1StringView(outer)).toObject(), key, value));
}

// An explicit JSON null, as opposed to a key that is missing; the tests below treat the two as
// separate inputs.
const QJsonValue null = QJsonValue::Null;

// Every key present, as the writer emits it (dates with milliseconds), so a read and a write give
// the same object back.
QJsonObject categoryJson()
{
    return {{"id"_L1, 3},
            {"parent"_L1, 1},
            {"title"_L1, u"حقوق مدنی"_s},
            {"image"_L1, u"https://cdn.example/c.png"_s},
            {"slug"_L1, u"civil"_s}};
}

// Holds 21 keys, and later tests rely on several values. Price 20,000 against 30,000 gives the 33
// percent seen from QML; salePrice, which would give 40, plays no part in that. The nested
// category has the id given in categoryId.
QJsonObject productJson()
{
    return {{"id"_L1, 7},
            {"slug"_L1, u"civil-pack"_s},
            {"categoryId"_L1, 3},
            {"category"_L1, categoryJson()},
            {"type"_L1, u"collection"_s},
            {"featured"_L1, true},
            {"owned"_L1, false},
            {"image"_L1, u"https://cdn.example/p.png"_s},
            {"title"_L1, u"بسته حقوق مدنی"_s},
            {"description"_L1, u"همه درس‌ها"_s},
            {"regularPrice"_L1, 30000},
            {"price"_L1, 20000},
            {"tests"_L1, 1200},
            {"pdf"_L1, u"https://cdn.example/p.pdf"_s},
            {"testCreatedAt"_L1, u"2024-05-01T08:30:00.250Z"_s},
            {"totalScore"_L1, 88},
            {"time"_L1, 3600},
            {"medias"_L1, 14},
            {"salePrice"_L1, 18000},
            {"favorites"_L1, 5},
            {"sku"_L1, u"CP-7"_s}};
}

// Only the required keys.
QJsonObject minimalProductJson()
{
    // Starts from the full product and drops the seven optional keys, leaving 14.
    // optionalValuesAbsentOrNull repeats this list of keys, so the two must change together.
    QJsonObject json = productJson();
    for (const char *key : {"categoryId", "category", "pdf", "testCreatedAt", "totalScore", "time", "sku"})
        json.remove(QLatin1StringView(key));
    return json;
}

// A text in the law category. detailsJson reuses it with the category changed for the answer and
// the summary.
QJsonObject contentJson()
{
    return {{"id"_L1, 9},
            {"category"_L1, u"law"_s},
            {"type"_L1, u"text"_s},
            {"title"_L1, u"ماده ۱۰"_s},
            {"description"_L1, u"<p>متن</p>"_s},
            {"link"_L1, u"https://cdn.example/l.pdf"_s},
            {"favorite"_L1, true},
            {"note"_L1, u"یادداشت"_s}};
}

// progress agrees with 5 of 20 but is a key in its own right; tests change it without touching the
// counts. 0.25 is exact in binary, so it survives a round trip unchanged.
QJsonObject tagJson()
{
    return {{"id"_L1, 4},
            {"title"_L1, u"قراردادها"_s},
            {"total"_L1, 20},
            {"totalEnded"_L1, 5},
            {"progress"_L1, 0.25}};
}

QJsonObject optionJson(const QString &title, bool correct)
{
    return {{"title"_L1, title}, {"correct"_L1, correct}};
}

// The second option is the correct one, as in detailsJson, where the QML test reads
// options[1].correct. The product is nested whole, so faults inside it must surface when the test
// is read.
QJsonObject testJson()
{
    return {{"id"_L1, 101},
            {"groupId"_L1, 2},
            {"title"_L1, u"<p>کدام درست است؟</p>"_s},
            {"options"_L1, QJsonArray{optionJson(u"الف"_s, false), optionJson(u"ب"_s, true)}},
            {"topic"_L1, tagJson()},
            {"product"_L1, productJson()},
            {"favorite"_L1, true},
            {"note"_L1, u"n"_s},
            {"score"_L1, 3}};
}

// favorite is false here and true in testJson; the QML test expects isFavorite to be false for
// these details.
QJsonObject detailsJson()
{
    return {{"id"_L1, 101},
            {"groupId"_L1, 2},
            {"title"_L1, u"<p>کدام درست است؟</p>"_s},
            {"answer"_L1, with(contentJson(), "category", u"answer"_s)},
            {"options"_L1, QJsonArray{optionJson(u"الف"_s, false), optionJson(u"ب"_s, true)}},
            {"topic"_L1, tagJson()},
            {"laws"_L1, QJsonArray{contentJson()}},
            {"summary"_L1, with(contentJson(), "category", u"summary"_s)},
            {"product"_L1, productJson()},
            {"favorite"_L1, false},
            {"note"_L1, u"n"_s}};
}

// The default counts are constants and do not follow the items. mergeAppendsTheNextPage passes
// different ones to tell which page's counts remain after a merge.
QJsonObject page(const QJsonArray &items, bool hasMorePages = true, qint64 totalPages = 3, qint64 total = 25)
{
    return {{"data"_L1, items},
            {"hasMorePages"_L1, hasMorePages},
            {"totalPages"_L1, totalPages},
            {"total"_L1, total}};
}

// The second item differs from the first in its id alone, so the order of the list can be checked
// as 7, 8.
QJsonObject productsJson()
{
    return page({productJson(), with(productJson(), "id", 8)});
}

// Adds a product beside the list. It belongs to the page as a whole and, unlike the product inside
// a single test, may be absent.
QJsonObject contentsJson()
{
    return with(page({contentJson()}), "product", productJson());
}

QJsonObject testsJson()
{
    return with(page({testJson()}), "product", productJson());
}

// Reads a JSON object as the named record and writes it back.
const std::map<QString, std::function<QJsonObject(const QJsonObject &)>> &readers()
{
    // Built on the first call and kept for the run. The keys must match the names used in the data
    // rows, since at() throws std::out_of_range for an unknown one.
    static const std::map<QString, std::function<QJsonObject(const QJsonObject &)>> map{
        {u"CategoryItem"_s, [](const QJsonObject &j) { return CategoryItem::fromJson(j).toJson(); }},
        {u"Product"_s, [](const QJsonObject &j) { return Product::fromJson(j).toJson(); }},
        {u"Products"_s, [](const QJsonObject &j) { return Products::fromJson(j).toJson(); }},
        {u"Categories"_s, [](const QJsonObject &j) { return Categories::fromJson(j).toJson(); }},
        {u"Content"_s, [](const QJsonObject &j) { return Content::fromJson(j).toJson(); }},
        {u"Contents"_s, [](const QJsonObject &j) { return Contents::fromJson(j).toJson(); }},
        {u"TestOption"_s, [](const QJsonObject &j) { return TestOption::fromJson(j).toJson(); }},
        {u"TagItem"_s, [](const QJsonObject &j) { return TagItem::fromJson(j).toJson(); }},
        {u"Test"_s, [](const QJsonObject &j) { return Test::fromJson(j).toJson(); }},
        {u"TestDetails"_s, [](const QJsonObject &j) { return TestDetails::fromJson(j).toJson(); }},
        {u"Tests"_s, [](const QJsonObject &j) { return Tests::fromJson(j).toJson(); }},
        {u"Tags"_s, [](const QJsonObject &j) { return Tags::fromJson(j).toJson(); }},
    };
    return map;
}

// Takes a complete product and overrides the two prices after reading, so discountPercent can be
// tried with values that no JSON row here contains, such as a negative regular price.
Product product(qint64 regularPrice, qint64 price)
{
    Product p = Product::fromJson(productJson());
    p.regularPrice = regularPrice;
    p.price = price;
    return p;
}

// Sets the fields directly without going through JSON. For title and link, {} means absent, while
// QString() means present but empty. favorite stays unset, which the QML test relies on.
Content content(ContentType category, FileType type, std::optional<QString> title,
                std::optional<QString> link)
{
    Content c;
    c.id = 1;
    c.category = category;
    c.type = type;
    c.title = std::move(title);
    c.link = std::move(link);
    return c;
}

} // namespace

// Each row builds what it needs, so there is no init or cleanup. Slots ending in _data fill a
// table, and the slot of the same name runs once for each row.
class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private slots:
    // A record read from a complete answer writes back exactly that answer; hash and equality
    // agree across the round trip.
    void fullRecordsRoundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("CategoryItem") << u"CategoryItem"_s << categoryJson();
        QTest::newRow("Product") << u"Product"_s << productJson();
        QTest::newRow("Products") << u"Products"_s << productsJson();
        QTest::newRow("Categories") << u"Categories"_s << page({categoryJson()});
        QTest::newRow("Content") << u"Content"_s << contentJson();
        QTest::newRow("Contents") << u"Contents"_s << contentsJson();
        QTest::newRow("TestOption") << u"TestOption"_s << optionJson(u"الف"_s, true);
        QTest::newRow("TagItem") << u"TagItem"_s << tagJson();
        QTest::newRow("Test") << u"Test"_s << testJson();
        QTest::newRow("TestDetails") << u"TestDetails"_s << detailsJson();
        QTest::newRow("Tests") << u"Tests"_s << testsJson();
        QTest::newRow("Tags") << u"Tags"_s << page({tagJson(), with(tagJson(), "id", 5)});
    }
    void fullRecordsRoundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QJsonObject, json);
        // JSON objects compare by keys and values, not by the order in which keys were written, so
        // a dropped key, an added one or a changed value fails the row.
        QCOMPARE(readers().at(record)(json), json);
    }

    void productFields()
    {
        const Product p = Product::fromJson(productJson());
        QCOMPARE(p.type, ProductType::collection);
        QCOMPARE(p.category->slug, u"civil"_s);
        // The expected time is in UTC and includes the 250 milliseconds; losing either the zone or
        // the fraction would fail the comparison.
        QCOMPARE(p.testCreatedAt,
                 std::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 250), Qt::UTC)));
        QCOMPARE(Product::fromJson(p.toJson()), p);
        QCOMPARE(qHash(Product::fromJson(p.toJson())), qHash(p));
        // The beginning, one middle part and the end are compared. This pins the field order at
        // both ends and shows the category printed in full inside the product.
        QVERIFY(p.toString().startsWith(u"Product(id: 7, slug: civil-pack, categoryId: 3, category: "
                                        u"CategoryItem(id: 3, parent: 1, title: حقوق مدنی"_s));
        QVERIFY(p.toString().contains(u"type: ProductType.collection, featured: true"_s));
        QVERIFY(p.toString().endsWith(u"favorites: 5, sku: CP-7)"_s));

        Product other = p;
        // One millisecond must be enough to make two products differ, both in equality and in
        // their hash.
        other.testCreatedAt = p.testCreatedAt->addMSecs(1);
        QVERIFY(other != p);
        QVERIFY(qHash(other) != qHash(p));
    }

    // Absent and null optional values read the same; the writer still emits every key, as null.
    void optionalValuesAbsentOrNull()
    {
        const Product minimal = Product::fromJson(minimalProductJson());
        QVERIFY(!minimal.categoryId && !minimal.category && !minimal.pdf && !minimal.testCreatedAt &&
                !minimal.totalScore && !minimal.time && !minimal.sku);
        // Starts from the same reduced object and sets the seven keys to null, so the two inputs
        // differ in nothing but absent against null.
        QJsonObject nulls = minimalProductJson();
        for (const char *key :
             {"categoryId", "category", "pdf", "testCreatedAt", "totalScore", "time", "sku"})
            nulls.insert(QLatin1StringView(key), null);
        QCOMPARE(Product::fromJson(nulls), minimal);
        // The product was read from an object without these keys, so the nulls in the result come
        // from the writer.
        QCOMPARE(minimal.toJson(), nulls);
        // The 14 required keys plus the seven optional ones written as null.
        QCOMPARE(minimal.toJson().size(), 21);

        // For a page of tests or contents the product is optional. For a single test it is
        // required, and the rows "test: product null" and "test: product missing" expect a
        // failure.
        QVERIFY(!Tests::fromJson(without(testsJson(), "product")).product);
        QVERIFY(!Tests::fromJson(with(testsJson(), "product", null)).product);
        QVERIFY(!Contents::fromJson(with(contentsJson(), "product", null)).product);

        // The field keeps "not stated" apart from false, while isFavorite() reports both as false.
        const Test unmarked = Test::fromJson(without(testJson(), "favorite"));
        QVERIFY(!unmarked.favorite && !unmarked.isFavorite());
        QVERIFY(Test::fromJson(testJson()).isFavorite());

        // No legal texts, however the service says so; an empty list stays a list when written.
        QVERIFY(!TestDetails::fromJson(without(detailsJson(), "laws")).laws);
        QVERIFY(!TestDetails::fromJson(with(detailsJson(), "laws", null)).laws);
        const TestDetails empty = TestDetails::fromJson(with(detailsJson(), "laws", QJsonArray()));
        // An optional that holds an empty list is not equal to an empty optional, so this tells
        // "no entries" from "not given".
        QCOMPARE(empty.laws, std::optional<QList<Content>>(QList<Content>()));
        QCOMPARE(empty.toJson().value("laws"_L1), QJsonValue(QJsonArray()));
        QVERIFY(!TestDetails::fromJson(without(detailsJson(), "summary")).summary);
    }

    // A missing required key, a wrong type, an unknown enumeration string or a number that is not
    // a whole 64-bit number anywhere in a record fails the read of the whole record.
    void malformedJsonFailsWithTypeError_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QJsonObject>("json");
        // Shortens the rows below to a row name, a record name from readers() and the JSON to
        // refuse.
        const auto row = [](const char *name, const char *record, const QJsonObject &json) {
            QTest::newRow(name) << QString::fromLatin1(record) << json;
        };
        // One complete object serves the product rows. with and without work on copies, so a fault
        // put into one row does not carry over to the next.
        const QJsonObject p = productJson();
        row("product: id missing", "Product", without(p, "id"));
        row("product: slug null", "Product", with(p, "slug", null));
        row("product: title a number", "Product", with(p, "title", 5));
        row("product: type unknown", "Product", with(p, "type", u"bundle"_s));
        row("product: type missing", "Product", without(p, "type"));
        row("product: type null", "Product", with(p, "type", null));
        // Enumeration strings are matched with their case; "collection" is accepted and this form
        // is not.
        row("product: type in capitals", "Product", with(p, "type", u"COLLECTION"_s));
        row("product: featured as text", "Product", with(p, "featured", u"true"_s));
        row("product: category a list", "Product", with(p, "category", QJsonArray()));
        row("product: category without slug", "Product",
            with(p, "category", without(categoryJson(), "slug")));
        row("product: price a fraction", "Product", with(p, "price", number("12.5")));
        // This is 2^63, one more than the largest signed 64-bit value. integersReadExactly accepts
        // 9223372036854775807, so the two rows mark the upper limit from both sides.
        row("product: regularPrice just above 64 bits", "Product",
            with(p, "regularPrice", number("9223372036854775808")));
        row("product: price just below 64 bits", "Product", with(p, "price", number("-9223372036854775809")));
        // -2^63 would fit a qint64, but the number in the row above rounds to the same double.
        // Both are expected to be refused.
        row("product: price of -2^63", "Product", with(p, "price", number("-9223372036854775808")));
        // A whole number, but far outside 64 bits, so being free of a fraction is not enough.
        row("product: tests 1e20", "Product", with(p, "tests", number("1e20")));
        row("product: favorites as text", "Product", with(p, "favorites", u"3"_s));
        row("product: totalScore a fraction", "Product", with(p, "totalScore", number("0.5")));
        row("product: time beyond 64 bits", "Product", with(p, "time", number("1e19")));
        row("product: testCreatedAt not a date", "Product", with(p, "testCreatedAt", u"yesterday"_s));
        // Dates are read from text; a count of seconds is refused although it could be converted.
        row("product: testCreatedAt a number", "Product", with(p, "testCreatedAt", 1714552200));
        row("category: slug missing", "CategoryItem", without(categoryJson(), "slug"));
        row("category: parent as text", "CategoryItem", with(categoryJson(), "parent", u"1"_s));
        row("content: category unknown", "Content", with(contentJson(), "category", u"video"_s));
        row("content: category null", "Content", with(contentJson(), "category", null));
        row("content: type unknown", "Content", with(contentJson(), "type", u"video"_s));
        row("content: type missing", "Content", without(contentJson(), "type"));
        row("content: favorite as text", "Content", with(contentJson(), "favorite", u"yes"_s));
        row("content: link a number", "Content", with(contentJson(), "link", 1));
        row("content: id a fraction", "Content", with(contentJson(), "id", number("9.5")));
        row("products: data missing", "Products", without(productsJson(), "data"));
        row("products: data an object", "Products", with(productsJson(), "data", productJson()));
        // The first item is valid, so this shows that one bad item fails the page and is not
        // skipped.
        row("products: item a number", "Products",
            with(productsJson(), "data", QJsonArray{productJson(), 1}));
        row("products: item null", "Products", with(productsJson(), "data", QJsonArray{null}));
        row("products: item without slug", "Products",
            with(productsJson(), "data", QJsonArray{without(productJson(), "slug")}));
        row("products: total a fraction", "Products", with(productsJson(), "total", number("2.5")));
        row("products: totalPages beyond 64 bits", "Products",
            with(productsJson(), "totalPages", number("18446744073709551616")));
        row("products: hasMorePages missing", "Products", without(productsJson(), "hasMorePages"));
        row("categories: item without title", "Categories", page({without(categoryJson(), "title")}));
        row("contents: product a list", "Contents", with(contentsJson(), "product", QJsonArray()));
        // Sets the id inside the page's product to null. The product may be absent, but when it is
        // present it must be complete.
        row("contents: product without id", "Contents", withNested(contentsJson(), "product", "id", null));
        row("option: correct missing", "TestOption", without(optionJson(u"a"_s, true), "correct"));
        row("option: title null", "TestOption", with(optionJson(u"a"_s, true), "title", null));
        // The text looks like a number, yet it is not converted.
        row("tag: progress as text", "TagItem", with(tagJson(), "progress", u"0.5"_s));
        row("tag: progress missing", "TagItem", without(tagJson(), "progress"));
        row("tag: totalEnded beyond 64 bits", "TagItem", with(tagJson(), "totalEnded", number("1e30")));
        row("test: product null", "Test", with(testJson(), "product", null));
        row("test: product missing", "Test", without(testJson(), "product"));
        row("test: topic null", "Test", with(testJson(), "topic", null));
        row("test: option null", "Test", with(testJson(), "options", QJsonArray{null}));
        row("test: option without correct", "Test",
            with(testJson(), "options", QJsonArray{without(optionJson(u"a"_s, true), "correct")}));
        row("test: groupId a fraction", "Test", with(testJson(), "groupId", number("1.5")));
        row("test: favorite a number", "Test", with(testJson(), "favorite", 1));
        row("test: score as text", "Test", with(testJson(), "score", u"3"_s));
        row("test: product type unknown", "Test", withNested(testJson(), "product", "type", u"bundle"_s));
        row("details: answer missing", "TestDetails", without(detailsJson(), "answer"));
        // "note" is no known content category, and the error sits one level down in the answer.
        row("details: answer of an unknown category", "TestDetails",
            withNested(detailsJson(), "answer", "category", u"note"_s));
        // One law given as a bare object is not taken for a list of one.
        row("details: laws an object", "TestDetails", with(detailsJson(), "laws", contentJson()));
        row("details: law as text", "TestDetails", with(detailsJson(), "laws", QJsonArray{u"law"_s}));
        row("details: summary as text", "TestDetails", with(detailsJson(), "summary", u"s"_s));
        // The summary may be left out, but a summary that is present needs its type.
        row("details: summary without type", "TestDetails",
            withNested(detailsJson(), "summary", "type", null));
        row("tests: product a number", "Tests", with(testsJson(), "product", 7));
        row("tests: item without topic", "Tests",
            with(testsJson(), "data", QJsonArray{without(testJson(), "topic")}));
        row("tests: total as text", "Tests", with(testsJson(), "total", u"3"_s));
        row("tags: data missing", "Tags", without(page({tagJson()}), "data"));
        row("tags: item progress null", "Tags", page({with(tagJson(), "progress", null)}));
    }
    void malformedJsonFailsWithTypeError()
    {
        QFETCH(QString, record);
        QFETCH(QJsonObject, json);
        // The exception must be a TypeError; a read that succeeds fails the row, and so does an
        // exception of an unrelated type. The exception has to leave fromJson for the nested
        // records as well.
        QVERIFY_THROWS_EXCEPTION(TypeError, readers().at(record)(json));
    }

    // Prices, totals and ids keep all 64 bits: nothing is wrapped to 32 bits or rounded through a
    // double.
    void integersReadExactly_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        // Wrapped to 32 bits this would read as 5.
        QTest::newRow("2^32 + 5") << number("4294967301") << Q_INT64_C(4294967301);
        // A double cannot hold this value and would give 9007199254740992.
        QTest::newRow("2^53 + 1") << number("9007199254740993") << Q_INT64_C(9007199254740993);
        QTest::newRow("largest") << number("9223372036854775807") << std::numeric_limits<qint64>::max();
        // One below the smallest 32-bit value; wrapping would turn it into 2147483647.
        QTest::newRow("negative") << number("-2147483649") << Q_INT64_C(-2147483649);
        // A decimal point does not matter as long as the value is whole; compare the refused 12.5
        // above.
        QTest::newRow("whole number written with a point") << number("20000.0") << Q_INT64_C(20000);
    }
    void integersReadExactly()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        // The same value is tried in a price, a page total, a tag count and a test id, so the four
        // record types must share the rule.
        QCOMPARE(Product::fromJson(with(productJson(), "price", value)).price, expected);
        QCOMPARE(Products::fromJson(with(productsJson(), "total", value)).total, expected);
        QCOMPARE(TagItem::fromJson(with(tagJson(), "totalEnded", value)).totalEnded, expected);
        QCOMPARE(Test::fromJson(with(testJson(), "id", value)).id, expected);
        // And they are written back as they came.
        QCOMPARE(
            Product::fromJson(with(productJson(), "price", value)).toJson().value("price"_L1).toInteger(),
            expected);
    }

    void progressAcceptsWholeNumbers()
    {
        // The service may write a finished tag as 1 without a point. It must read as the double
        // 1.0 and still compare equal after being written and read again.
        const TagItem done = TagItem::fromJson(with(tagJson(), "progress", number("1")));
        QCOMPARE(done.progress, 1.0);
        QCOMPARE(TagItem::fromJson(done.toJson()), done);
        QCOMPARE(TagItem::fromJson(with(tagJson(), "progress", number("0"))).progress, 0.0);
    }

    void discountPercent_data()
    {
        QTest::addColumn<qint64>("regularPrice");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<int>("percent");
        // 10,000 of 30,000 is 33.33 percent, which becomes 33.
        QTest::newRow("a third off, rounded down") << qint64(30000) << qint64(20000) << 33;
        // 10 of 80 is exactly 12.5 percent, so this row and the next settle how halves are rounded
        // for a discount and for a surcharge.
        QTest::newRow("12.5 rounds away from zero") << qint64(80) << qint64(70) << 13;
        QTest::newRow("-12.5 rounds away from zero") << qint64(80) << qint64(90) << -13;
        QTest::newRow("equal prices") << qint64(50000) << qint64(50000) << 0;
        QTest::newRow("price above the regular price") << qint64(100) << qint64(110) << -10;
        QTest::newRow("free") << qint64(100) << qint64(0) << 100;
        // A regular price of zero or less gives 0 percent, which also keeps the calculation from
        // dividing by zero.
        QTest::newRow("no regular price") << qint64(0) << qint64(100) << 0;
        QTest::newRow("negative regular price") << qint64(-5) << qint64(10) << 0;
        QTest::newRow("both 0") << qint64(0) << qint64(0) << 0;
        // The surcharge in percent is far beyond the range of int, so the result is held at the
        // lowest int and does not wrap around.
        QTest::newRow("price far above a regular price of 1")
            << qint64(1) << std::numeric_limits<qint64>::max() << std::numeric_limits<int>::min();
    }
    void discountPercent()
    {
        QFETCH(qint64, regularPrice);
        QFETCH(qint64, price);
        QFETCH(int, percent);
        QCOMPARE(product(regularPrice, price).discountPercent(), percent);
    }

    void contentDerivedValues_data()
    {
        QTest::addColumn<Content>("item");
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<bool>("isMedia");
        const QString link = u"https://cdn.example/a"_s;
        // The rows together say that a content counts as media when it is a pdf or a sound and has
        // a link that is not empty. The media category is not sufficient: the image below has it,
        // and a link, and is still false.
        QTest::newRow("titled pdf with a link")
            << content(ContentType::media, FileType::pdf, u"جزوه"_s, link) << u"جزوه"_s << true;
        QTest::newRow("sound with a link")
            << content(ContentType::media, FileType::sound, {}, link) << QString() << true;
        QTest::newRow("sound without a link")
            << content(ContentType::media, FileType::sound, u"صوت"_s, {}) << u"صوت"_s << false;
        // The link is present but empty, and is treated like a missing one.
        QTest::newRow("sound with an empty link")
            << content(ContentType::media, FileType::sound, u"صوت"_s, QString()) << u"صوت"_s << false;
        QTest::newRow("text with a link")
            << content(ContentType::law, FileType::text, {}, link) << QString() << false;
        QTest::newRow("image with a link")
            << content(ContentType::media, FileType::image, {}, link) << QString() << false;
        // Only an untitled answer gets a substitute title; the untitled summary below stays empty.
        QTest::newRow("untitled answer")
            << content(ContentType::answer, FileType::text, {}, {}) << u"پاسخ"_s << false;
        QTest::newRow("titled answer")
            << content(ContentType::answer, FileType::text, u"شرح"_s, {}) << u"شرح"_s << false;
        QTest::newRow("untitled summary")
            << content(ContentType::summary, FileType::text, {}, {}) << QString() << false;
    }
    void contentDerivedValues()
    {
        QFETCH(Content, item);
        QFETCH(QString, displayTitle);
        QFETCH(bool, isMedia);
        QCOMPARE(item.displayTitle(), displayTitle);
        QCOMPARE(item.isMedia(), isMedia);
    }

    void mergeAppendsTheNextPage()
    {
        const Products first = Products::fromJson(productsJson());
        // Differs from the first page in its flag and its total, 26 against 25, so the checks
        // below show that both are taken from the later page.
        const Products next = Products::fromJson(page({with(productJson(), "id", 9)}, false, 3, 26));
        const Products merged = first.merge(next);
        QCOMPARE(merged.data.size(), 3);
        QCOMPARE((QList<qint64>{merged.data[0].id, merged.data[1].id, merged.data[2].id}),
                 (QList<qint64>{7, 8, 9}));
        QCOMPARE(merged.hasMorePages, false);
        QCOMPARE(merged.total, 26);
        QCOMPARE(first, Products::fromJson(productsJson())); // the receiver is unchanged

        // A later page without items adds nothing to the list but still ends the paging.
        const Products empty = Products::fromJson(page({}, false, 3, 25));
        QCOMPARE(first.merge(empty).data, first.data);
        QCOMPARE(first.merge(empty).hasMorePages, false);

        // The contents keep the product of the page they started with.
        const Contents contents = Contents::fromJson(contentsJson());
        // The later page carries product 99, so keeping product 7 is a decision made by merge and
        // not a coincidence.
        const Contents more = Contents::fromJson(with(page({with(contentJson(), "id", 10)}, false, 2, 2),
                                                      "product", with(productJson(), "id", 99)));
        const Contents mergedContents = contents.merge(more);
        QCOMPARE(mergedContents.product, contents.product);
        QCOMPARE(mergedContents.data.size(), 2);
        QCOMPARE(mergedContents.data[1].id, 10);
        // The first page said 3, so here too the counts come from the later page.
        QCOMPARE(mergedContents.totalPages, 2);
        // The later page has no product at all, and the merge must not clear the one already held.
        QCOMPARE(contents.merge(Contents::fromJson(page({}, false))).product, contents.product);

        const Tags tags = Tags::fromJson(page({tagJson()}, true, 2, 2));
        const Tags mergedTags = tags.merge(Tags::fromJson(page({with(tagJson(), "id", 5)}, false, 2, 2)));
        QCOMPARE((QList<qint64>{mergedTags.data[0].id, mergedTags.data[1].id}), (QList<qint64>{4, 5}));
        QVERIFY(!mergedTags.hasMorePages);
    }

    void enumerationTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The texts are computed while the table is filled. This form puts the type's name before
        // the value and differs from the JSON form, where the same value is plain "collection".
        QTest::newRow("ProductType") << wire_enum::text(ProductType::collection)
                                     << u"ProductType.collection"_s;
        QTest::newRow("ProductState") << wire_enum::text(ProductState::shop) << u"ProductState.shop"_s;
        QTest::newRow("ContentType") << wire_enum::text(ContentType::answer) << u"ContentType.answer"_s;
        QTest::newRow("FileType") << wire_enum::text(FileType::sound) << u"FileType.sound"_s;
        QTest::newRow("TestState") << wire_enum::text(TestState::law) << u"TestState.law"_s;
        // A record's toString() uses the same form for its enumeration fields and prints texts
        // without quotes.
        QTest::newRow("in a record") << Content::fromJson(contentJson()).toString()
                                     << u"Content(id: 9, category: ContentType.law, type: FileType.text, "
                                        u"title: ماده ۱۰, description: <p>متن</p>, "
                                        u"link: https://cdn.example/l.pdf, favorite: true, note: یادداشت)"_s;
    }
    void enumerationTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // What a screen sees: fields by name, absent values as undefined, lists as arrays, enumeration
    // values comparable with their QML names.
    void qmlReadsTheRecords()
    {
        QQmlEngine engine;
        // The module's files are compiled into the resources, so the engine has to search there to
        // find Tavirel.
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        // The component is compiled from this text. Its functions gather what they read into an
        // array, so one comparison can cover several properties.
        component.setData(R"(import QtQuick
import Tavirel
QtObject {
    function product(p) {
        return [p.title, p.price, p.type === Catalogue.ProductType.collection, p.category.title, p.sku,
                p.discountPercent, p.categoryId, p.testCreatedAt === undefined]
    }
    function minimal(p) {
        return [p.category === undefined, p.sku === undefined, p.totalScore === undefined,
                p.testCreatedAt === undefined, p.type === Catalogue.ProductType.product]
    }
    function products(page) {
        return [page.data.length, page.data[1].id, page.hasMorePages, page.total]
    }
    function details(d) {
        return [d.answer.displayTitle, d.laws === undefined, d.summary === undefined,
                d.options.length, d.options[1].correct, d.topic.progress, d.isFavorite,
                d.product.slug, d.answer.type === Catalogue.FileType.text]
    }
    function content(c) {
        return [c.isMedia, c.type === Catalogue.FileType.sound, c.category === Catalogue.ContentType.media, c.favorite === undefined]
    }
    function sourceIsTopic(state) { return state === Practice.TestState.topic }
})",
                          QUrl());
        // create() returns null if the text or an import fails, and errorString() then gives the
        // reason. The object is declared after the engine and the component, so it is destroyed
        // before them.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        // Functions declared in QML without types take and return QVariant, so the argument and
        // the result are passed as such. If the call fails, the list is empty and the comparison
        // at the caller fails, with the warning naming the function.
        const auto call = [&](const char *function, const QVariant &argument) {
            QVariant result;
            const bool ok = QMetaObject::invokeMethod(view.get(), function, Q_RETURN_ARG(QVariant, result),
                                                      Q_ARG(QVariant, argument));
            if (!ok)
                qWarning("could not call %s", function);
            return result.toList();
        };

        const Product full = Product::fromJson(productJson());
        // A 64-bit integer reaches JavaScript as a double, hence 20000.0 and 3.0, while
        // discountPercent is an int and stays 33. The final false says that the date is defined
        // here.
        QCOMPARE(
            call("product", QVariant::fromValue(full)),
            (QVariantList{u"بسته حقوق مدنی"_s, 20000.0, true, u"حقوق مدنی"_s, u"CP-7"_s, 33, 3.0, false}));
        // The type is changed to "product" so that the fifth value checks a second enumeration
        // value besides collection.
        QCOMPARE(call("minimal", QVariant::fromValue(
                                     Product::fromJson(with(minimalProductJson(), "type", u"product"_s)))),
                 (QVariantList{true, true, true, true, true}));
        QCOMPARE(call("products", QVariant::fromValue(Products::fromJson(productsJson()))),
                 (QVariantList{2, 8.0, true, 25.0}));
        // The laws are left out of the JSON, while the answer's title and the summary are reset on
        // the record. The title then falls back to the substitute, and the other two must read as
        // undefined.
        TestDetails details = TestDetails::fromJson(without(detailsJson(), "laws"));
        details.answer.title.reset();
        details.summary.reset();
        QCOMPARE(call("details", QVariant::fromValue(details)),
                 (QVariantList{u"پاسخ"_s, true, true, 2, true, 0.25, false, u"civil-pack"_s, true}));
        // The fourth value is true because the content helper leaves favorite unset.
        QCOMPARE(call("content", QVariant::fromValue(content(ContentType::media, FileType::sound, {},
                                                             u"https://cdn.example/a.mp3"_s))),
                 (QVariantList{true, true, true, true}));

        QVariant isTopic;
        // Called without the helper above, since this function returns a single boolean and the
        // helper turns its result into a list. It also shows that a bare enumeration value can be
        // passed as an argument.
        QVERIFY(QMetaObject::invokeMethod(view.get(), "sourceIsTopic", Q_RETURN_ARG(QVariant, isTopic),
                                          Q_ARG(QVariant, QVariant::fromValue(TestState::topic))));
        QCOMPARE(isTopic, QVariant(true));
    }
};

// Supplies main() and the application object that the QML engine needs. The moc include follows
// because the test class is declared in this source file.
QTEST_MAIN(TestCatalogueRecords)
#include "tst_catalogue_records.moc"
