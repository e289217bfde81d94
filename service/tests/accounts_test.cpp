// Accounts over HTTP: registration, sign-in, tokens, the user record and password recovery.
#include "service_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs the account routes of a live service over HTTP and checks status codes, JSON replies and
// later effects, such as whether a token or password still works. One service is started for the
// whole class, so accounts, sign-in failures and the moved clock carry over from slot to slot.
// Tests that need an account therefore register a mobile number of their own. The expiry tests
// move the service's clock instead of waiting.
class AccountsTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. The service's own
    // output becomes the failure message, so a failed start can be diagnosed.
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        // Later calls to advanceHours count from this fixed moment rather than from the machine's
        // time.
        service.setClock(u"2025-03-05T08:00:00Z"_s);
    }

    // Apart from the empty body, each row spoils one field of an otherwise valid body, so the
    // error can be pinned on that field.
    void registrationValidates_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("fields");

        const QJsonObject valid{{u"name"_s, u"رضا"_s},
                                {u"lastName"_s, u"مرادی"_s},
                                {u"username"_s, u"09350000001"_s},
                                {u"password"_s, u"secret123"_s}};
        // Works on a copy, so valid stays intact for the next row. Inserting an existing key
        // replaces its value.
        auto with = [&](const QString &key, const QJsonValue &value) {
            QJsonObject body = valid;
            body.insert(key, value);
            return body;
        };
        QTest::newRow("short password") << with(u"password"_s, u"12345"_s) << QStringList{u"password"_s};
        QTest::newRow("bad mobile") << with(u"username"_s, u"0935"_s) << QStringList{u"username"_s};
        QTest::newRow("empty names") << with(u"name"_s, u""_s) << QStringList{u"name"_s};
        // The expected names are in alphabetical order because QJsonObject::keys() returns them
        // sorted. Listing them in the order of the body would fail the comparison.
        QTest::newRow("everything missing")
            << QJsonObject{} << QStringList{u"lastName"_s, u"name"_s, u"password"_s, u"username"_s};
        // The number is well formed. It is refused because an account with it exists before any
        // test registers one.
        QTest::newRow("taken mobile") << with(u"username"_s, u"09120000000"_s) << QStringList{u"username"_s};
    }

    void registrationValidates()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, fields);
        const ApiReply reply = service.post(u"api/auth/register"_s, body);
        QCOMPARE(reply.status, 422);
        const QJsonObject errors = reply.json.value(u"errors"_s).toObject();
        // Comparing the whole key list also catches an error reported for a field that was valid.
        QCOMPARE(errors.keys(), fields);
        // Each field maps to an array of messages. A missing or non-text first entry turns into an
        // empty string and fails here too.
        for (const QString &field : fields)
            QVERIFY(!errors.value(field).toArray().first().toString().isEmpty());
    }

    // Follows one account through two sessions: registration gives the first token and sign-in the
    // second, then the first is signed out while the second must survive.
    void registerSignInAndOut()
    {
        // A ten-digit number with Persian digits is read as 09...; the password likewise.
        const ApiReply registered = service.post(u"api/auth/register"_s, {{u"name"_s, u"رضا"_s},
                                                                          {u"lastName"_s, u"مرادی"_s},
                                                                          {u"username"_s, u"۹۳۵۰۰۰۰۰۰۲"_s},
                                                                          {u"password"_s, u"۱۲۳۴۵۶"_s}});
        QCOMPARE(registered.status, 200);
        const QString first = registered.json.value(u"accessToken"_s).toString();
        // Only a minimum length is required, so the token format may change without breaking the
        // test.
        QVERIFY(first.size() >= 40);
        QCOMPARE(registered.json.value(u"user"_s).toObject().value(u"username"_s).toString(),
                 u"09350000002"_s);

        const ApiReply wrong = service.post(
            u"api/auth/login"_s, {{u"username"_s, u"09350000002"_s}, {u"password"_s, u"654321"_s}});
        QCOMPARE(wrong.status, 400);
        QVERIFY(!wrong.json.value(u"message"_s).toString().isEmpty());
        // This number is not registered, while the request before used a registered one with a
        // wrong password. The two replies must match in both status and message.
        const ApiReply unknown = service.post(
            u"api/auth/login"_s, {{u"username"_s, u"09359999999"_s}, {u"password"_s, u"123456"_s}});
        QCOMPARE(unknown.status, 400);
        QCOMPARE(unknown.json.value(u"message"_s),
                 wrong.json.value(u"message"_s)); // no hint which numbers exist

        // The password was registered in Persian digits and is given here in Latin ones, so both
        // forms must be converted to the same text before they are compared.
        const QString second = service.login(u"09350000002"_s, u"123456"_s);
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);

        // The token is shown to work before signing out, so the 401 afterwards can only come from
        // the sign-out.
        QCOMPARE(service.get(u"api/auth/user"_s, first).status, 200);
        QCOMPARE(service.get(u"api/auth/logout"_s, first).status, 200);
        QCOMPARE(service.get(u"api/auth/user"_s, first).status, 401);  // revoked
        QCOMPARE(service.get(u"api/auth/user"_s, second).status, 200); // other sessions stay
    }

    // Uses its own number, so the failures collected here do not hold up the sign-ins of other
    // tests.
    void repeatedWrongPasswordsPause()
    {
        service.registerUser(u"09350000003"_s, u"right-one"_s);
        // All five failures must still get the ordinary 400. The pause shows only in the attempt
        // that follows.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(service
                         .post(u"api/auth/login"_s,
                               {{u"username"_s, u"09350000003"_s}, {u"password"_s, u"nope"_s}})
                         .status,
                     400);
        // Even the right password waits now, until the pause is over.
        QVERIFY(service.login(u"09350000003"_s, u"right-one"_s).isEmpty());
        // Moves the service's clock by 30 minutes without real waiting, so the pause may last at
        // most that long.
        service.advanceHours(0.5);
        QVERIFY(!service.login(u"09350000003"_s, u"right-one"_s).isEmpty());
    }

    // Lists routes that must refuse a caller without a valid token. A new protected route needs a
    // row here to be covered.
    void tokenRequired_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        for (const auto &[verb, path] : QList<QPair<QByteArray, QString>>{
                 {"GET", u"api/auth/user"_s},
                 {"POST", u"api/auth/user"_s},
                 {"GET", u"api/auth/logout"_s},
                 {"GET", u"api/auth/products"_s},
                 {"GET", u"api/tests?state=leitner&productSlug=civil-property"_s},
                 {"GET", u"api/tests/1"_s},
                 {"PUT", u"api/tests/1"_s},
                 {"DELETE", u"api/tests/1"_s},
                 {"GET", u"api/topics?category=1"_s},
                 {"GET", u"api/favorites?type=test&category=1"_s},
                 {"POST", u"api/favorites"_s},
                 {"POST", u"api/notes"_s},
                 {"GET", u"api/plan"_s},
                 {"POST", u"api/plan"_s},
                 {"GET", u"api/ranks?type=app"_s},
                 {"GET", u"api/products?state=leitner"_s},
                 {"GET", u"api/contents?productSlug=civil-property"_s},
                 {"GET", u"api/contents/1"_s},
                 {"GET", u"api/cart"_s},
                 {"POST", u"api/cart"_s},
                 {"DELETE", u"api/cart/2"_s},
                 {"POST", u"api/cart/checkout"_s},
                 {"GET", u"api/orders/1"_s},
                 {"GET", u"api/tickets"_s},
                 {"POST", u"api/tickets"_s},
                 {"GET", u"api/tickets/1"_s},
                 {"PUT", u"api/tickets/1"_s}}) {
            // The verb is part of the row name because some paths occur with several verbs:
            // api/tests/1 appears with GET, PUT and DELETE.
            QTest::newRow(qPrintable(QString::fromLatin1(verb) + u' ' + path)) << verb << path;
        }
    }

    // The body is an empty object and some paths name ids that may not exist, yet the answer must
    // be 401. The token therefore has to be checked before a 404 or 422 can be given.
    void tokenRequired()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        // An empty token and an unknown one must be refused alike.
        for (const QString &token : {QString(), u"not-a-real-token"_s}) {
            const ApiReply reply = service.send(verb, path, "{}", token);
            QCOMPARE(reply.status, 401);
            QVERIFY(reply.json.contains(u"message"_s));
        }
    }

    // The product list is open for state=shop, while tokenRequired expects 401 for state=leitner
    // on the same path. The need for a token depends on the query there, not on the route alone.
    void publicEndpointsNeedNoToken()
    {
        for (const QString &path :
             {u"api/config"_s, u"api/categories"_s, u"api/products?state=shop"_s,
              u"api/products/civil-collection"_s, u"api/booklets"_s, u"api/pages/terms"_s})
            QCOMPARE(service.get(path).status, 200);
    }

    // Reads the whole record, changes it and posts it back, as a client would. It then repeats
    // this with invalid values.
    void userReadAndUpdate()
    {
        const QString token = service.registerUser(u"09350000004"_s);
        QJsonObject user = service.get(u"api/auth/user"_s, token).data();
        QCOMPARE(user.value(u"username"_s).toString(), u"09350000004"_s);
        QJsonObject settings = user.value(u"settings"_s).toObject();
        QCOMPARE(settings.value(u"userMode"_s).toString(), u"normal"_s);
        settings.insert(u"themeMode"_s, u"dark"_s);
        settings.insert(u"fontSize"_s, 18);
        // QJsonObject hands out copies, so the edited settings have to be put back into user or
        // the changes would not be sent.
        user.insert(u"settings"_s, settings);
        user.insert(u"email"_s, u"reza@example.com"_s);
        // Sent in Persian digits and expected back as the text 0012345678. As a number it would
        // lose its leading zeros.
        user.insert(u"nationalCode"_s, u"۰۰۱۲۳۴۵۶۷۸"_s);
        const ApiReply updated = service.post(u"api/auth/user"_s, user, token);
        QCOMPARE(updated.status, 200);
        QCOMPARE(updated.data().value(u"settings"_s).toObject().value(u"themeMode"_s).toString(), u"dark"_s);
        QCOMPARE(updated.data().value(u"nationalCode"_s).toString(), u"0012345678"_s);
        // A fresh read shows that the changes were stored and not merely echoed in the reply to
        // the update.
        const QJsonObject again = service.get(u"api/auth/user"_s, token).data();
        QCOMPARE(again.value(u"settings"_s).toObject().value(u"fontSize"_s).toInt(), 18);
        QCOMPARE(again.value(u"email"_s).toString(), u"reza@example.com"_s);

        // Two fields are spoiled at once, and the reply must name both rather than stop at the
        // first.
        user.insert(u"email"_s, u"not-an-email"_s);
        user.insert(u"name"_s, u""_s);
        const ApiReply refused = service.post(u"api/auth/user"_s, user, token);
        QCOMPARE(refused.status, 422);
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into further macro arguments.
        QCOMPARE(refused.json.value(u"errors"_s).toObject().keys(), (QStringList{u"email"_s, u"name"_s}));
    }

    void recoveryWithCode()
    {
        // The token is kept to check later that resetting the password ends sessions opened before
        // it.
        const QString oldToken = service.registerUser(u"09350000005"_s, u"forgotten1"_s);
        // The client sends the number without its leading zero.
        const ApiReply sent = service.post(u"api/auth/recovery"_s, {{u"username"_s, u"9350000005"_s}});
        QCOMPARE(sent.status, 200);
        QVERIFY(!sent.json.value(u"message"_s).toString().isEmpty());
        // Searches the raw bytes, so a key named code is found at any depth of the reply.
        QVERIFY2(!sent.body.contains("code\""), "the code must never reach the client");
        // The test control route reports the last code handed out, so it must be read before
        // another recovery is requested.
        const QString code = service.get(u"api/dev/recovery-code"_s).json.value(u"code"_s).toString();
        QCOMPARE(code.size(), 6);

        // The code could happen to be 000000, in which case that guess would be right. The other
        // value is used then.
        const QString wrongCode = code == u"000000"_s ? u"111111"_s : u"000000"_s;
        const QJsonObject attempt{
            {u"username"_s, u"09350000005"_s}, {u"code"_s, wrongCode}, {u"password"_s, u"brandnew1"_s}};
        // This one wrong try must not use up the code, since the same code has to succeed below.
        QCOMPARE(service.post(u"api/auth/recovery/confirm"_s, attempt).status, 400);

        // Only the code differs from the refused attempt, so it alone decides the outcome.
        QJsonObject right = attempt;
        right.insert(u"code"_s, code);
        const ApiReply confirmed = service.post(u"api/auth/recovery/confirm"_s, right);
        QCOMPARE(confirmed.status, 200);
        QCOMPARE(confirmed.json.value(u"status"_s).toBool(), true);
        QVERIFY(!service.login(u"09350000005"_s, u"brandnew1"_s).isEmpty());
        QVERIFY(service.login(u"09350000005"_s, u"forgotten1"_s).isEmpty());
        QCOMPARE(service.get(u"api/auth/user"_s, oldToken).status, 401);           // old sessions end
        QCOMPARE(service.post(u"api/auth/recovery/confirm"_s, right).status, 400); // the code is used up
    }

    // Covers the two ways a code dies unused: the first one expires, the second runs out of tries.
    void recoveryCodeExpiresAndLimitsAttempts()
    {
        service.registerUser(u"09350000006"_s, u"password1"_s);
        service.post(u"api/auth/recovery"_s, {{u"username"_s, u"09350000006"_s}});
        QString code = service.get(u"api/dev/recovery-code"_s).json.value(u"code"_s).toString();
        // 11.0 / 60.0 hours is eleven minutes, one more than the code's validity.
        service.advanceHours(11.0 / 60.0); // ten minutes of validity have passed
        const ApiReply late = service.post(
            u"api/auth/recovery/confirm"_s,
            {{u"username"_s, u"09350000006"_s}, {u"code"_s, code}, {u"password"_s, u"password2"_s}});
        QCOMPARE(late.status, 400);
        // The refused reset must not have changed the password. This is the number's only failed
        // sign-in, below the five that lead to a pause, so the last check can still sign in.
        QVERIFY(service.login(u"09350000006"_s, u"password2"_s).isEmpty());

        // Asking again must give a usable new code, although the previous one expired.
        service.post(u"api/auth/recovery"_s, {{u"username"_s, u"09350000006"_s}});
        code = service.get(u"api/dev/recovery-code"_s).json.value(u"code"_s).toString();
        const QString wrongCode = code == u"999999"_s ? u"888888"_s : u"999999"_s;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(service
                         .post(u"api/auth/recovery/confirm"_s, {{u"username"_s, u"09350000006"_s},
                                                                {u"code"_s, wrongCode},
                                                                {u"password"_s, u"password2"_s}})
                         .status,
                     400);
        }
        // After five wrong tries even the right code is refused.
        QCOMPARE(
            service
                .post(u"api/auth/recovery/confirm"_s,
                      {{u"username"_s, u"09350000006"_s}, {u"code"_s, code}, {u"password"_s, u"password2"_s}})
                .status,
            400);
        // The original password still works, so none of the refused confirmations changed it.
        QVERIFY(!service.login(u"09350000006"_s, u"password1"_s).isEmpty());
    }

    // A well-formed number without an account gets 404 and a fixed message, while text that is no
    // mobile number gets 422.
    void recoveryRefusesUnknownNumbers()
    {
        const ApiReply unknown = service.post(u"api/auth/recovery"_s, {{u"username"_s, u"09351234567"_s}});
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.json.value(u"message"_s).toString(), u"شماره موبایل وارد شده وجود ندارد"_s);
        QCOMPARE(service.post(u"api/auth/recovery"_s, {{u"username"_s, u"123"_s}}).status, 422);
    }
};

// Generates a main() with a QCoreApplication, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(AccountsTest)
#include "accounts_test.moc"
