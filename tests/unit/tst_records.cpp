/*
 * Checks how User and its nested Settings and Algorithm values are read from JSON, written back,
 * compared, hashed and printed. JSON text is parsed and handed to User::fromJson(), and the result
 * is checked by field or by a round trip through toJson(). Optional fields must keep absent apart
 * from present but empty or zero, and a value of the wrong type has to raise TypeError, not be
 * converted.
 */
#include "modules/account/user.h"
#include "services/app_exception.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Text that does not parse gives an empty object and no error, so a typo in a literal shows up as
// missing fields.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void minimalUserReadsAbsentFields()
    {
        const User user = User::fromJson(parse(R"({"name": "a", "lastName": "b", "username": "0912"})"));
        QCOMPARE(user.name, u"a"_s);
        QVERIFY(!user.settings && !user.email && !user.nationalCode && !user.avatar);

        const QJsonObject written = user.toJson();
        // The three given fields and the four absent ones are all written.
        QCOMPARE(written.keys().size(), 7);
        // isNull() is false for a key that is not there, so this proves explicit nulls. Reading
        // them back has to turn null into absent again.
        for (const char *key : {"settings", "email", "nationalCode", "avatar"})
            QVERIFY2(written.value(QLatin1StringView(key)).isNull(), key);
        QCOMPARE(User::fromJson(written), user);
    }

    void fullUserRoundTrips()
    {
        const QJsonObject json = parse(R"({"name": "سارا", "lastName": "احمدی", "username": "09121234567",
            "email": "s@example.com", "nationalCode": "0012345678", "avatar": null,
            "settings": {"themeMode": "dark", "fontSize": 17, "fontWeight": 4, "lineHeight": 2,
                         "wordSpace": 0.1, "letterSpacing": 0, "testTimer": 30000,
                         "algorithm": {"groups": 3, "g1Tog2": 24, "g2Tog3": 72},
                         "random": true, "plan": false, "userMode": "plan",
                         "planAlgorithm": {"groups": 5, "g1Tog2": 48, "g2Tog3": 96, "g3Tog4": 216, "g4Tog5": 336}}})");
        const User user = User::fromJson(json);
        // The JSON holds the whole numbers 2 and 0 for these fields. Both must arrive as doubles,
        // and 0 as a value that is set.
        QCOMPARE(user.settings->lineHeight, std::optional<double>(2.0));
        QCOMPARE(user.settings->letterSpacing, std::optional<double>(0.0));
        // Three groups have two gaps, so the last two stay unset. The extra parentheses keep the
        // commas in the braces from splitting the macro's arguments.
        QCOMPARE(user.settings->algorithm, (std::optional<Algorithm>(Algorithm{3, 24, 72, {}, {}})));
        QVERIFY(user.settings->isDarkMode());
        QCOMPARE(User::fromJson(user.toJson()), user);
        QCOMPARE(qHash(User::fromJson(user.toJson())), qHash(user));
        QVERIFY(user.toString().startsWith(u"User(name: سارا"_s));
        QVERIFY(user.toString().contains(u"Algorithm(groups: 3, g1Tog2: 24, g2Tog3: 72, g3Tog4: null"_s));
    }

    void equalityAndHashSeeEveryField()
    {
        User a = User::initial();
        User b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The change sits two levels down, inside settings, so comparison and hash must both
        // descend into nested optionals. It also shows that b holds its own copy of the settings.
        b.settings->planAlgorithm = Algorithm{5, {}, {}, {}, {}};
        QVERIFY(a != b);
        // Unequal values may share a hash in general; this pair is expected to differ, which shows
        // that the nested field takes part.
        QVERIFY(qHash(a) != qHash(b));
        b = a;
        b.avatar = QString(); // present but empty differs from absent
        QVERIFY(a != b);
    }

    void defaultSettings()
    {
        const Settings &s = Settings::defaults();
        QCOMPARE(s.themeMode, std::optional<QString>(u"light"_s));
        QCOMPARE(s.fontSize, std::optional<int>(15));
        QCOMPARE(s.fontWeight, std::optional<int>(3));
        QCOMPARE(s.lineHeight, std::optional<double>(1.708));
        QCOMPARE(s.wordSpace, std::optional<double>(0.05));
        QCOMPARE(s.letterSpacing, std::optional<double>(0.0));
        QCOMPARE(s.testTimer, std::optional<int>(60000));
        QCOMPARE(s.random, std::optional<bool>(false));
        QCOMPARE(s.userMode, std::optional<QString>(u"normal"_s));
        // A field without a default stays unset here, which is not the same as false or zero.
        QVERIFY(!s.algorithm && !s.plan && !s.planAlgorithm && !s.isDarkMode());
        QCOMPARE(User::initial().settings, std::optional<Settings>(s));
    }

    void malformedJsonFailsWithTypeError_data()
    {
        // A row spoils one thing and keeps the rest valid, so the exception has a single cause.
        // The text must still be valid JSON: if not, it is read as an empty object, whose missing
        // name also raises TypeError, and the row would pass without testing its point.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("name missing") << QByteArray(R"({"lastName": "b", "username": "c"})");
        QTest::newRow("username is a number")
            << QByteArray(R"({"name": "a", "lastName": "b", "username": 912})");
        QTest::newRow("settings is a list")
            << QByteArray(R"({"name": "a", "lastName": "b", "username": "c", "settings": []})");
        QTest::newRow("fontSize is a fraction") << QByteArray(
            R"({"name": "a", "lastName": "b", "username": "c", "settings": {"fontSize": 1.5}})");
        QTest::newRow("lineHeight is text") << QByteArray(
            R"({"name": "a", "lastName": "b", "username": "c", "settings": {"lineHeight": "2"}})");
        QTest::newRow("random is a number")
            << QByteArray(R"({"name": "a", "lastName": "b", "username": "c", "settings": {"random": 1}})");
        // 4294967311 is 2^32 + 15. Cut to 32 bits it would turn into 15, a plausible font size, so
        // the range has to be checked before narrowing.
        QTest::newRow("fontSize beyond 32 bits") << QByteArray(
            R"({"name": "a", "lastName": "b", "username": "c", "settings": {"fontSize": 4294967311}})");
        // groups is required, while the gaps may be left out, as the five-group value in the
        // equality test does.
        QTest::newRow("algorithm without groups") << QByteArray(
            R"({"name": "a", "lastName": "b", "username": "c", "settings": {"algorithm": {"g1Tog2": 4}}})");
    }
    void malformedJsonFailsWithTypeError()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, User::fromJson(QJsonDocument::fromJson(json).object()));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
