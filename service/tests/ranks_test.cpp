// Today's ranking and the learning methods in it: the dev control that sets the ranking, the
// normalised methods, and methods refused on write.
#include "service_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first two values are raw JSON values, so a test can pass a text or a negative number. The
// other waits are fixed at accepted values, so a refusal can be traced to these two.
QJsonObject method(const QJsonValue &groups, const QJsonValue &g1)
{
    return {
        {u"groups"_s, groups}, {u"g1Tog2"_s, g1}, {u"g2Tog3"_s, 96}, {u"g3Tog4"_s, 216}, {u"g4Tog5"_s, 336}};
}

// Describes one competitor for the dev control. The right count comes back as todaySuccess, the
// mode "plan" comes back as a true plan flag, and without a method an explicit null is sent.
QJsonObject peer(const QString &name, int right, const QJsonValue &algorithm = QJsonValue::Null,
                 const QString &mode = u"normal"_s)
{
    return {{u"name"_s, name},
            {u"lastName"_s, u"آزمون"_s},
            {u"right"_s, right},
            {u"algorithm"_s, algorithm},
            {u"userMode"_s, mode}};
}

} // namespace

// All tests act as the same student, and each post to the dev control replaces the peers set
// before it. That is why three peers give three rows even after a test that set up more.
class RanksTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    // Filled in initTestCase; the ranking and the stored settings read with it belong to this one
    // student.
    QString token;

    // Reports a failed request as a warning, because the Qt Test check macros leave with a bare
    // return and do not fit a function that returns a value. The caller's comparisons then fail on
    // the missing data.
    QJsonObject ranks()
    {
        QUrlQuery query;
        query.addQueryItem(u"type"_s, u"app"_s);
        const ApiReply reply = service.get(u"api/ranks"_s, token, query);
        if (reply.status != 200)
            qWarning("ranks: %d", reply.status);
        return reply.data();
    }

    // Gives each peer one right answer fewer than the peer before: peers(12, 50) runs from 50 down
    // to 39, so no two peers are equal.
    QJsonArray peers(int count, int firstRight)
    {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(peer(u"نفر %1"_s.arg(i + 1), firstRight - i));
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        service.setClock(u"2025-03-01T08:00:00Z"_s);
        token = service.registerUser(u"09370000011"_s);
    }

    // The ranks follow from the peer counts. With 49 the student ties with the second peer and
    // comes after it, so 3rd. Ten peers hold 50 to 41, so 1 is 11th, just outside the ten listed
    // rows. Of thirty peers, 24 hold 50 to 27, so 27 is 25th. Without answers there is no rank,
    // and the four peers are listed alone.
    void rankingAsSet_data()
    {
        QTest::addColumn<int>("peerCount");
        QTest::addColumn<int>("own");
        QTest::addColumn<QJsonValue>("userRank");
        QTest::addColumn<int>("listed");
        QTest::newRow("listed 3rd") << 12 << 49 << QJsonValue(3) << 10;
        QTest::newRow("11th") << 10 << 1 << QJsonValue(11) << 10;
        QTest::newRow("25th") << 30 << 27 << QJsonValue(25) << 10;
        QTest::newRow("no answers") << 4 << 0 << QJsonValue(QJsonValue::Null) << 4;
    }
    void rankingAsSet()
    {
        QFETCH(int, peerCount);
        QFETCH(int, own);
        QFETCH(QJsonValue, userRank);
        QFETCH(int, listed);
        // Peers answer 50, 49, 48...; on equal counts the peer answered first.
        const ApiReply set =
            service.post(u"api/dev/ranks"_s, {{u"peers"_s, peers(peerCount, 50)}, {u"own"_s, own}}, token);
        QCOMPARE(set.status, 200);
        const QJsonObject data = ranks();
        QCOMPARE(data.value(u"userRank"_s), userRank);
        QCOMPARE(data.value(u"ranks"_s).toArray().size(), listed);
        // The top row must be the best peer, as the student's own count is below 50 in all the
        // cases.
        QCOMPARE(data.value(u"ranks"_s).toArray().first().toObject().value(u"todaySuccess"_s).toInt(), 50);
    }

    // A malformed method stored for one student reaches the others normalised.
    void methodsAreNormalised()
    {
        // The counts 9, 8 and 7 fix the order, so the rows can be checked by index. An own count
        // of 0 keeps the student out of the list.
        QJsonArray list{peer(u"الف"_s, 9, method(u"five"_s, -3)), peer(u"ب"_s, 8, method(4, 24), u"plan"_s),
                        peer(u"ج"_s, 7)};
        QCOMPARE(service.post(u"api/dev/ranks"_s, {{u"peers"_s, list}, {u"own"_s, 0}}, token).status, 200);
        const QJsonArray rows = ranks().value(u"ranks"_s).toArray();
        QCOMPARE(rows.size(), 3);
        // Only the form is checked: the text has become a number and the negative wait a positive
        // one, whatever values replace them.
        const QJsonObject first = rows[0].toObject().value(u"algorithm"_s).toObject();
        QVERIFY(first.value(u"groups"_s).isDouble());
        QVERIFY(first.value(u"g1Tog2"_s).toInt() > 0);
        QCOMPARE(rows[1].toObject().value(u"algorithm"_s).toObject().value(u"groups"_s).toInt(), 4);
        QVERIFY(rows[1].toObject().value(u"plan"_s).toBool());
        // A student without a method stays null; normalising does not fill in the default.
        QVERIFY(rows[2].toObject().value(u"algorithm"_s).isNull());
    }

    // The refused rows lie just outside the limits or have the wrong type: 6 and 0 boxes, the text
    // "3" although it reads as a number, and 9000 hours against the 8760 of a year.
    void methodsCheckedOnWrite_data()
    {
        QTest::addColumn<QJsonValue>("algorithm");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << 200;
        QTest::newRow("valid") << QJsonValue(method(3, 48)) << 200;
        QTest::newRow("six repetitions") << QJsonValue(method(6, 48)) << 422;
        QTest::newRow("no repetitions") << QJsonValue(method(0, 48)) << 422;
        QTest::newRow("a text") << QJsonValue(method(u"3"_s, 48)) << 422;
        QTest::newRow("negative wait") << QJsonValue(method(3, -1)) << 422;
        QTest::newRow("a wait over a year") << QJsonValue(method(3, 9000)) << 422;
        QTest::newRow("not an object") << QJsonValue(u"custom"_s) << 422;
    }
    // Reads the settings back after the post, so a refusal must also leave the stored method
    // untouched. The rows share one student: the refused ones have to find the method that the
    // "valid" row saved.
    void methodsCheckedOnWrite()
    {
        QFETCH(QJsonValue, algorithm);
        QFETCH(int, status);
        QJsonObject user = service.get(u"api/auth/user"_s, token).data();
        QJsonObject settings = user.value(u"settings"_s).toObject();
        // Has to be read before the insert below, which overwrites the value in this copy.
        const QJsonValue before = settings.value(u"algorithm"_s);
        settings.insert(u"algorithm"_s, algorithm);
        user.insert(u"settings"_s, settings);
        const ApiReply reply = service.post(u"api/auth/user"_s, user, token);
        QCOMPARE(reply.status, status);
        const QJsonValue stored = service.get(u"api/auth/user"_s, token)
                                      .data()
                                      .value(u"settings"_s)
                                      .toObject()
                                      .value(u"algorithm"_s);
        QCOMPARE(stored, status == 200 ? algorithm : before);
    }
};

QTEST_GUILESS_MAIN(RanksTest)
#include "ranks_test.moc"
