// What the practice journeys need from the service: answers in plan mode moving the boxes,
// faults that fail a request before anything is recorded, a request held before its handler,
// a topic of more than one page, and the test-control helpers for bookmarks and plan mode.
#include "service_harness.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QUrlQuery query(std::initializer_list<std::pair<QString, QString>> items)
{
    QUrlQuery q;
    for (const auto &[key, value] : items)
        q.addQueryItem(key, value);
    return q;
}

QList<int> idsOf(const QJsonArray &items)
{
    QList<int> ids;
    for (const QJsonValue &item : items)
        ids.append(item.toObject().value(u"id"_s).toInt());
    return ids;
}
} // namespace

class PracticeJourneysTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    QString demoToken;

    ApiReply tests(const QString &token, const QString &state, const QString &slug, int page = 1)
    {
        return service.get(
            u"api/tests"_s, token,
            query({{u"page"_s, QString::number(page)}, {u"state"_s, state}, {u"productSlug"_s, slug}}));
    }

    // All due question ids of a package in the spaced-repetition source, every page.
    QList<int> dueIds(const QString &token, const QString &slug = u"civil-property"_s)
    {
        QList<int> ids;
        for (int page = 1;; ++page) {
            const ApiReply reply = tests(token, u"leitner"_s, slug, page);
            ids += idsOf(reply.items());
            if (!reply.json.value(u"hasMorePages"_s).toBool())
                break;
        }
        return ids;
    }

    // The box the answer put the question in, or minus the status of a failed answer.
    int answer(const QString &token, int id, bool correct, const QString &state)
    {
        const ApiReply reply =
            service.put(u"api/tests/%1"_s.arg(id), {{u"correct"_s, correct}, {u"state"_s, state}}, token);
        return reply.status == 200 ? reply.data().value(u"groupId"_s).toInt() : -reply.status;
    }

    QString freshStudent(const QString &mobile)
    {
        const QString token = service.registerUser(mobile);
        service.grant(mobile, u"civil-property"_s);
        return token;
    }

    int addFault(const QJsonObject &fault) { return service.post(u"api/dev/faults"_s, fault).status; }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        demoToken = service.login(u"09120000000"_s, u"demo1234"_s);
        QVERIFY(!demoToken.isEmpty());
    }

    void init() { service.del(u"api/dev/faults"_s); }

    void planAnswersMoveBoxesAsLeitnerAnswers_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("leitner") << u"leitner"_s << u"09380000001"_s;
        QTest::newRow("plan") << u"plan"_s << u"09380000002"_s;
    }

    void planAnswersMoveBoxesAsLeitnerAnswers()
    {
        QFETCH(QString, state);
        QFETCH(QString, mobile);
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        const QString token = freshStudent(mobile);
        if (state == u"plan"_s) {
            const ApiReply plan =
                service.post(u"api/dev/plan-mode"_s,
                             {{u"username"_s, mobile}, {u"productSlugs"_s, QJsonArray{u"civil-property"_s}}});
            QCOMPARE(plan.status, 200);
        }
        const QList<int> ids = idsOf(tests(token, state, u"civil-property"_s).items());
        QCOMPARE(ids.size(), 10);
        const int id = ids.first();

        // Right: box 2 and not due before its 48 hours; wrong: back to box 1 and due at once.
        QCOMPARE(answer(token, id, true, state), 2);
        QVERIFY(!dueIds(token).contains(id));
        QCOMPARE(tests(token, u"leitner"_s, u"civil-property"_s).json.value(u"total"_s).toInt(), 19);
        service.advanceHours(48);
        QVERIFY(dueIds(token).contains(id));
        QCOMPARE(answer(token, id, true, state), 3);
        QCOMPARE(answer(token, ids.at(1), false, state), 1);
        QCOMPARE(answer(token, id, false, state), 1);
        QVERIFY(dueIds(token).contains(id));
        // The box shows on the question wherever it is listed.
        const ApiReply details = service.get(u"api/tests/%1"_s.arg(ids.at(2)), token);
        QCOMPARE(answer(token, ids.at(2), true, state), 2);
        QCOMPARE(service.get(u"api/tests/%1"_s.arg(ids.at(2)), token).data().value(u"groupId"_s).toInt(),
                 details.data().value(u"groupId"_s).toInt() + 1);
        // Browsing sources still move nothing.
        QCOMPARE(answer(token, ids.at(3), true, u"topic"_s), 1);
    }

    void planModeHelperPutsTheDemoStudentIntoPlanMode()
    {
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        const ApiReply reply = service.post(u"api/dev/plan-mode"_s, {});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json.value(u"today"_s).toString(), u"2025-03-05"_s);
        const QJsonArray lessons = reply.json.value(u"lessons"_s).toArray();
        QCOMPARE(lessons.toVariantList(),
                 (QVariantList{u"civil-property"_s, u"civil-contracts"_s, u"civil-liability"_s,
                               u"procedure-jurisdiction"_s, u"criminal-general"_s}));
        QVERIFY(reply.json.value(u"entries"_s).toInt() > lessons.size()); // repetitions follow

        const QJsonObject settings =
            service.get(u"api/auth/user"_s, demoToken).data().value(u"settings"_s).toObject();
        QCOMPARE(settings.value(u"userMode"_s).toString(), u"plan"_s);
        QVERIFY(settings.value(u"plan"_s).toBool());

        // Today every lesson is scheduled: the dashboard lists it and its questions are due.
        const ApiReply today = service.get(u"api/products"_s, demoToken,
                                           query({{u"state"_s, u"plan"_s},
                                                  {u"page"_s, u"1"_s},
                                                  {u"perPage"_s, u"10"_s},
                                                  {u"category"_s, u"1"_s},
                                                  {u"dateTime"_s, u"2025-03-05"_s}}));
        QStringList listed;
        for (const QJsonValue &product : today.items())
            listed.append(product.toObject().value(u"slug"_s).toString());
        for (const QString &slug : {u"civil-property"_s, u"civil-contracts"_s, u"civil-liability"_s})
            QVERIFY2(listed.contains(slug), qPrintable(listed.join(u' ')));
        QCOMPARE(tests(demoToken, u"plan"_s, u"criminal-general"_s).json.value(u"total"_s).toInt(), 26);
        const ApiReply calendar =
            service.get(u"api/plan"_s, demoToken, query({{u"page"_s, u"1"_s}, {u"perPage"_s, u"30"_s}}));
        QCOMPARE(calendar.items().first().toObject().value(u"dateTime"_s).toString(),
                 u"2025-03-05T00:00:00"_s);

        // A collection stands for its lessons; a new call replaces the plan.
        const ApiReply one =
            service.post(u"api/dev/plan-mode"_s, {{u"productSlugs"_s, QJsonArray{u"civil-collection"_s}}});
        QCOMPARE(one.json.value(u"lessons"_s).toArray().size(), 3);
        QCOMPARE(tests(demoToken, u"plan"_s, u"criminal-general"_s).json.value(u"total"_s).toInt(), 0);
    }

    void planModeHelperRefusesBadInput_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown user") << QJsonObject{{u"username"_s, u"09999999999"_s}} << 404;
        QTest::newRow("lesson not owned")
            << QJsonObject{{u"productSlugs"_s, QJsonArray{u"criminal-special"_s}}} << 422;
        QTest::newRow("unknown lesson") << QJsonObject{{u"productSlugs"_s, QJsonArray{u"nothing"_s}}} << 422;
        QTest::newRow("no days") << QJsonObject{{u"days"_s, 0}} << 422;
        QTest::newRow("days as text") << QJsonObject{{u"days"_s, u"30"_s}} << 422;
        QTest::newRow("owner of nothing") << QJsonObject{{u"username"_s, u"09120000009"_s}} << 422;
    }

    void planModeHelperRefusesBadInput()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QCOMPARE(service.post(u"api/dev/plan-mode"_s, body).status, status);
    }

    void bookmarkHelperSetsWithoutFlipping()
    {
        const QString mobile = u"09380000003"_s;
        const QString token = freshStudent(mobile);
        const QList<int> ids = dueIds(token);

        ApiReply reply =
            service.post(u"api/dev/bookmarks"_s,
                         {{u"username"_s, mobile}, {u"productSlug"_s, u"civil-property"_s}, {u"count"_s, 3}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json.value(u"favorites"_s).toInt(), 3);
        // The same questions again stay bookmarked; one more adds to them.
        reply = service.post(u"api/dev/bookmarks"_s,
                             {{u"username"_s, mobile}, {u"questionIds"_s, QJsonArray{ids.at(0), ids.at(5)}}});
        QCOMPARE(reply.json.value(u"favorites"_s).toInt(), 4);

        const ApiReply favorites = tests(token, u"favorite"_s, u"civil-property"_s);
        QCOMPARE(idsOf(favorites.items()), (QList<int>{ids.at(0), ids.at(1), ids.at(2), ids.at(5)}));
        for (const QJsonValue &test : favorites.items())
            QVERIFY(test.toObject().value(u"favorite"_s).toBool());

        // Replacing leaves exactly the given ones; the demo student is the default user.
        reply = service.post(
            u"api/dev/bookmarks"_s,
            {{u"username"_s, mobile}, {u"questionIds"_s, QJsonArray{ids.at(7)}}, {u"replace"_s, true}});
        QCOMPARE(reply.json.value(u"favorites"_s).toInt(), 1);
        QCOMPARE(idsOf(tests(token, u"favorite"_s, u"civil-property"_s).items()), QList<int>{ids.at(7)});
        reply = service.post(u"api/dev/bookmarks"_s, {{u"replace"_s, true}});
        QCOMPARE(reply.json.value(u"favorites"_s).toInt(), 0);
        QCOMPARE(tests(demoToken, u"favorite"_s, u"civil-property"_s).json.value(u"total"_s).toInt(), 0);

        // Bad input changes nothing.
        QCOMPARE(service.post(u"api/dev/bookmarks"_s, {{u"questionIds"_s, QJsonArray{999999}}}).status, 422);
        QCOMPARE(service.post(u"api/dev/bookmarks"_s, {{u"productSlug"_s, u"civil-property"_s}}).status, 422);
        QCOMPARE(service.post(u"api/dev/bookmarks"_s, {{u"username"_s, u"0900"_s}}).status, 404);
        QCOMPARE(service.get(u"api/auth/user"_s, token).status, 200);
    }

    void devHelpersAreNeitherJournaledNorFaulted()
    {
        QCOMPARE(service.del(u"api/dev/requests"_s).status, 200);
        QCOMPARE(addFault({{u"path"_s, u"api/dev/*"_s}, {u"status"_s, 500}, {u"before"_s, true}}), 200);
        QCOMPARE(service.post(u"api/dev/bookmarks"_s, {{u"questionIds"_s, QJsonArray{1}}}).status, 200);
        QCOMPARE(service.post(u"api/dev/plan-mode"_s, {}).status, 200);
        QCOMPARE(service.get(u"api/dev/requests"_s).items().size(), 0);
    }

    // A fault before the handler leaves no trace of the request; one after it answers the same
    // status although the answer was recorded.
    void faultBeforeTheHandlerRecordsNothing_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("before, 503 by default") << QJsonObject{{u"before"_s, true}} << 503 << false;
        QTest::newRow("before, given status")
            << QJsonObject{{u"before"_s, true}, {u"status"_s, 500}} << 500 << false;
        QTest::newRow("before, cut without answer")
            << QJsonObject{{u"before"_s, true}, {u"cut"_s, true}} << 0 << false;
        QTest::newRow("after the handler") << QJsonObject{{u"status"_s, 500}} << 500 << true;
    }

    void faultBeforeTheHandlerRecordsNothing()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, status);
        QFETCH(bool, recorded);
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        static int student = 10;
        const QString token = freshStudent(u"093800000%1"_s.arg(++student));
        const int id = dueIds(token).first();

        fault.insert(u"path"_s, u"api/tests/*"_s);
        fault.insert(u"method"_s, u"PUT"_s);
        // Enough uses for the network stack's own resend of a request whose connection dropped.
        fault.insert(u"count"_s, 3);
        QCOMPARE(addFault(fault), 200);
        QCOMPARE(service.del(u"api/dev/requests"_s).status, 200);
        const ApiReply failed =
            service.put(u"api/tests/%1"_s.arg(id), {{u"correct"_s, true}, {u"state"_s, u"leitner"_s}}, token);
        QCOMPARE(failed.status, status);
        QCOMPARE(service.del(u"api/dev/faults"_s).status, 200);
        QCOMPARE(dueIds(token).contains(id), !recorded);
        const QJsonArray journal = service.get(u"api/dev/requests"_s).items();
        QCOMPARE(journal.first().toObject().value(u"path"_s).toString(), u"/api/tests/%1"_s.arg(id));
        QCOMPARE(journal.first().toObject().value(u"status"_s).toInt(), status);

        // Without the fault the same answer sent again is recorded (a second time after a fault
        // that came after the handler).
        QCOMPARE(answer(token, id, true, u"leitner"_s), recorded ? 3 : 2);
        QVERIFY(!dueIds(token).contains(id));
    }

    // A fault that drops the answer after the handler: the answer is recorded, and not a byte of
    // the reply comes back (after the delay, when one is given).
    void droppedAnswerAfterTheHandlerIsRecorded_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after a delay") << 400;
    }
    void droppedAnswerAfterTheHandlerIsRecorded()
    {
        QFETCH(int, delayMs);
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        static int student = 40;
        const QString token = freshStudent(u"093800000%1"_s.arg(++student));
        const int id = dueIds(token).first();
        QCOMPARE(addFault({{u"path"_s, u"api/tests/*"_s},
                           {u"method"_s, u"PUT"_s},
                           {u"drop"_s, true},
                           {u"delayMs"_s, delayMs}}),
                 200);
        QCOMPARE(service.del(u"api/dev/requests"_s).status, 200);

        // A bare socket: no network stack that sends the request again on its own.
        const QUrl base(service.baseUrl());
        QTcpSocket socket;
        socket.connectToHost(base.host(), quint16(base.port()));
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray body = R"({"correct":true,"state":"leitner"})";
        QElapsedTimer clock;
        clock.start();
        socket.write("PUT /api/tests/" + QByteArray::number(id) +
                     " HTTP/1.1\r\nHost: " + base.authority().toLatin1() + "\r\nAuthorization: Bearer " +
                     token.toLatin1() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
        QVERIFY(clock.elapsed() >= delayMs);
        QCOMPARE(socket.readAll(), QByteArray());

        QVERIFY(!dueIds(token).contains(id)); // the handler ran
        const QJsonArray journal = service.get(u"api/dev/requests"_s).items();
        QCOMPARE(journal.first().toObject().value(u"status"_s).toInt(), 0);
        QCOMPARE(service.get(u"api/dev/faults"_s).json.value(u"pending"_s).toInt(), 0);
    }

    // A request held before its handler is still handled after the client gave up on it, and
    // later requests are answered meanwhile.
    void delayBeforeDispatchKeepsTheRequest()
    {
        service.setClock(u"2025-03-05T08:00:00Z"_s);
        const QString token = freshStudent(u"09380000031"_s);
        const int id = dueIds(token).first();
        QCOMPARE(addFault({{u"path"_s, u"api/tests/%1"_s.arg(id)},
                           {u"method"_s, u"PUT"_s},
                           {u"dispatchDelayMs"_s, 3000}}),
                 200);

        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(service.baseUrl() + u"/api/tests/%1"_s.arg(id)));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        QNetworkReply *reply =
            network.sendCustomRequest(request, "PUT", R"({"correct": true, "state": "leitner"})");
        // The fault is taken when the request arrives: from then on it is held.
        QTRY_COMPARE_WITH_TIMEOUT(service.get(u"api/dev/faults"_s).json.value(u"pending"_s).toInt(), 0,
                                  15000);
        QVERIFY(reply->isRunning());
        // Answered while the answer waits: the question is still due.
        QVERIFY(dueIds(token).contains(id));
        reply->abort();
        reply->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(!dueIds(token).contains(id), 15000);
        QCOMPARE(service.get(u"api/tests/%1"_s.arg(id), token).data().value(u"groupId"_s).toInt(), 2);
    }

    void topicRunsOverMoreThanOnePage()
    {
        // The demo student owns the criminal law lesson, whose first topic has 16 questions.
        QList<int> seen;
        int pages = 0;
        for (int page = 1;; ++page) {
            const ApiReply reply = service.get(u"api/tests"_s, demoToken,
                                               query({{u"page"_s, QString::number(page)},
                                                      {u"state"_s, u"topic"_s},
                                                      {u"objectId"_s, u"11"_s}}));
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.json.value(u"total"_s).toInt(), 16);
            QCOMPARE(reply.json.value(u"totalPages"_s).toInt(), 2);
            QCOMPARE(reply.items().size(), page == 1 ? 10 : 6);
            for (const QJsonValue &test : reply.items()) {
                const QJsonObject object = test.toObject();
                QCOMPARE(object.value(u"topic"_s).toObject().value(u"id"_s).toInt(), 11);
                QVERIFY(!seen.contains(object.value(u"id"_s).toInt()));
                seen.append(object.value(u"id"_s).toInt());
            }
            ++pages;
            if (!reply.json.value(u"hasMorePages"_s).toBool())
                break;
        }
        QCOMPARE(pages, 2);
        // A page past the end is empty, as the practice screen expects before it starts over.
        const ApiReply past =
            service.get(u"api/tests"_s, demoToken,
                        query({{u"page"_s, u"3"_s}, {u"state"_s, u"topic"_s}, {u"objectId"_s, u"11"_s}}));
        QCOMPARE(past.items().size(), 0);
    }
};

QTEST_GUILESS_MAIN(PracticeJourneysTest)
#include "practice_journeys_test.moc"
