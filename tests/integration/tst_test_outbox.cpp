// The outbox of answers, removals and question bookmarks against a scripted service: entries go
// out one at a time in the order they were made, survive failures and restarts, and belong to the
// user who made them.
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/outbox/test_outbox.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "services/local_store.h"
#include "test_util.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kStudent = u"09120000000"_s;

OutboxEntry answer(qint64 id, bool correct = true)
{
    return {OutboxEntry::Action::answer, id, correct, TestState::leitner};
}

// The false only fills the field: a removal's request carries the state and no correctness.
OutboxEntry removal(qint64 id)
{
    return {OutboxEntry::Action::remove, id, false, TestState::plan};
}

// Neither the correctness nor the state is sent for a bookmark; its request holds just the id and
// a fixed type.
OutboxEntry bookmark(qint64 id)
{
    return {OutboxEntry::Action::favorite, id, false, TestState::leitner};
}

// The delay leaves time to look at the queue while this request is still unanswered.
FakeReply slowOk()
{
    FakeReply reply = FakeReply::json(QJsonObject{});
    reply.delayMs = 200;
    return reply;
}

// A failure without any HTTP status, as opposed to an error reply.
FakeReply dropped()
{
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

// Never answers, so the request stays open until the client or the server goes away.
FakeReply hanging()
{
    FakeReply reply;
    reply.hang = true;
    return reply;
}

// "PUT tests/5 correct=true state=leitner"-like lines of what the service heard.
QStringList heard(const FakeServer &server)
{
    QStringList lines;
    for (const RecordedRequest &request : server.requests()) {
        QString line = QString::fromLatin1(request.method) + u' ' + request.path;
        const QJsonObject body = request.json();
        // QJsonObject iterates in key order, so the text is the same whatever order the body was
        // built in: "correct" comes before "state". A request without a body gives only its method
        // and path.
        for (auto it = body.begin(); it != body.end(); ++it)
            line += u' ' + it.key() + u'=' + it.value().toVariant().toString();
        lines << line;
    }
    return lines;
}

} // namespace

// Each test has its own server and outbox but shares the store on disk, so cleanup() has to empty
// it between tests.
class TstTestOutbox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    std::unique_ptr<TestOutbox> m_outbox;

    // A fresh outbox object over the same store, as after a restart of the application.
    void restartOutbox(const QString &user = kStudent)
    {
        // The new object is built before the old one is destroyed. A test that needs the old
        // outbox gone first resets m_outbox itself.
        m_outbox = std::make_unique<TestOutbox>(nullptr);
        m_outbox->setUser(user);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before initApp(), so that the data folder is looked up inside the temporary one.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
    }

    void init()
    {
        m_server = new FakeServer(this);
        // The address comes before the outbox gets its user, because setting a user can send
        // stored entries at once.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        restartOutbox();
    }

    void cleanup()
    {
        // The order matters: the outbox goes first, then the store is reset, and only then are its
        // files removed. initApp() afterwards sets the store up again for the next test.
        m_outbox.reset();
        // The next test starts without the entries this one left.
        LocalStore::instance().reset();
        QDir store(LocalStore::instance().directory());
        for (const QString &file : store.entryList({u"outbox-*"_s}, QDir::Files))
            QVERIFY(store.remove(file));
        await(initApp());
        delete m_server; // a request still hanging ends here
        QVERIFY(settleRequests());
    }

    void entriesGoOutOneAtATimeInOrder()
    {
        m_server->on("PUT", u"tests/5"_s, slowOk());
        m_server->on("DELETE", u"tests/6"_s, QJsonObject{});
        m_server->on("POST", u"favorites"_s, QJsonObject{});
        QSignalSpy sent(m_outbox.get(), &TestOutbox::sent);
        QVERIFY(m_outbox->add(answer(5)));
        QVERIFY(m_outbox->add(removal(6)));
        QVERIFY(m_outbox->add(bookmark(7)));
        // Written before add() returned, and shown as waiting.
        QCOMPARE(m_outbox->pending(), 3);
        QCOMPARE(m_outbox->pendingText(), u"3 پاسخ در صف ارسال"_s);
        // Question 7 is missing because a bookmark does not mark its question as waiting.
        QCOMPARE(m_outbox->waitingTestIds(), (QSet<qint64>{5, 6}));
        // The first answer is slow: nothing else goes out while it is under way.
        QVERIFY(m_server->waitForRequests(1));
        // Half of the 200 ms reply delay, so the first request is still open when the count is
        // checked.
        QTest::qWait(100);
        QCOMPARE(m_server->requests().size(), 1);

        QTRY_COMPARE(sent.size(), 3);
        QCOMPARE(heard(*m_server),
                 (QStringList{u"PUT tests/5 correct=true state=leitner"_s, u"DELETE tests/6 state=plan"_s,
                              u"POST favorites objectId=7 type=test"_s}));
        QCOMPARE(m_outbox->pending(), 0);
        QCOMPARE(m_outbox->pendingText(), QString());
    }

    void failuresThatMayPassKeepTheEntry_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::newRow("5xx") << FakeReply::json(QJsonObject{}, 503);
        QTest::newRow("no answer") << dropped();
    }
    void failuresThatMayPassKeepTheEntry()
    {
        QFETCH(FakeReply, failure);
        m_server->on("PUT", u"tests/5"_s, failure);
        m_server->on("PUT", u"tests/6"_s, QJsonObject{});
        m_outbox->add(answer(5));
        m_outbox->add(answer(6, false));
        // A failure that may pass leaves the entry at the head of the queue and plans another
        // attempt.
        QTRY_VERIFY(m_outbox->retryScheduled());
        QCOMPARE(m_outbox->pending(), 2);
        // The service would accept question 6, but it must wait behind 5; skipping ahead would
        // break the order.
        QVERIFY(!heard(*m_server).contains(u"PUT tests/6 correct=false state=leitner"_s));

        // The service is back: any request that reaches it ends the pause at once.
        m_server->on("PUT", u"tests/5"_s, QJsonObject{});
        m_server->on("GET", u"ping"_s, QJsonObject{});
        // Forgets the failed attempts, so the list below holds only what follows the recovery.
        m_server->clearRequests();
        await(apiGet(u"ping"_s));
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), (QStringList{u"GET ping"_s, u"PUT tests/5 correct=true state=leitner"_s,
                                                u"PUT tests/6 correct=false state=leitner"_s}));
    }

    void aRefusedEntryIsDroppedAndTheNextGoesOut()
    {
        // A 422 is final, unlike a 503: the entry leaves the queue without a sent signal, which is
        // why the spy sees only question 6.
        m_server->on("PUT", u"tests/5"_s, QJsonObject{{"message"_L1, u"تست یافت نشد"_s}}, 422);
        m_server->on("PUT", u"tests/6"_s, QJsonObject{});
        QSignalSpy sent(m_outbox.get(), &TestOutbox::sent);
        m_outbox->add(answer(5));
        m_outbox->add(answer(6));
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().value<OutboxEntry>().testId, 6);
        QCOMPARE(m_outbox->pending(), 0);
    }

    // A refused sign-in keeps the entries for that user's next sign-in; another user neither
    // sees nor sends them.
    void entriesBelongToTheirUser()
    {
        // The first attempt gets the 401 and the next one succeeds.
        m_server->on("PUT", u"tests/5"_s, QJsonObject{}, 401);
        m_server->then("PUT", u"tests/5"_s, FakeReply::json(QJsonObject{}));
        m_outbox->add(answer(5));
        QVERIFY(m_server->waitForRequests(1));
        QTest::qWait(200);
        QCOMPARE(m_outbox->pending(), 1);
        // Unlike after a 503, no retry is planned: repeating the request can't help until the user
        // signs in again.
        QVERIFY(!m_outbox->retryScheduled());

        m_outbox->setUser({});
        QCOMPARE(m_outbox->pending(), 0);
        QVERIFY(!m_outbox->add(answer(9))); // nowhere to keep it
        m_outbox->setUser(u"09350000000"_s);
        QCOMPARE(m_outbox->pending(), 0);
        QTest::qWait(200);
        // Still only the refused attempt: neither signing out nor the other user sent anything.
        QCOMPARE(m_server->requests().size(), 1);

        // Setting the user again loads the kept entry and sends it without a new add(), making the
        // second request.
        m_outbox->setUser(kStudent);
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(m_server->requests().size(), 2);
    }

    void entriesSurviveARestartInOrder()
    {
        m_server->on("PUT", u"tests/5"_s, hanging());
        m_outbox->add(answer(5));
        m_outbox->add(removal(6));
        m_outbox->add(answer(7, false));
        // Makes sure the answer has reached the service but is unconfirmed when the outbox is
        // destroyed.
        QVERIFY(m_server->waitForRequests(1));

        // The application ends while the first answer is under way.
        m_outbox.reset();
        LocalStore::instance().reset();
        await(initApp());
        m_server->on("PUT", u"tests/5"_s, QJsonObject{});
        m_server->on("DELETE", u"tests/6"_s, QJsonObject{});
        m_server->on("PUT", u"tests/7"_s, QJsonObject{});
        m_server->clearRequests();

        restartOutbox();
        QTRY_COMPARE(m_outbox->pending(), 0);
        // Question 5 goes out again although the service had already heard it once: an entry
        // leaves the queue on a reply, not on sending, so the service can receive the same answer
        // twice.
        QCOMPARE(heard(*m_server),
                 (QStringList{u"PUT tests/5 correct=true state=leitner"_s, u"DELETE tests/6 state=plan"_s,
                              u"PUT tests/7 correct=false state=leitner"_s}));
    }

    void unreadableEntriesAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("unknown action") << QJsonObject{{"action"_L1, u"grade"_s}, {"test"_L1, 5}};
        QTest::newRow("no question") << QJsonObject{{"action"_L1, u"favorite"_s}};
        QTest::newRow("unknown source")
            << QJsonObject{{"action"_L1, u"answer"_s}, {"test"_L1, 5}, {"state"_L1, u"x"_s}};
    }
    void unreadableEntriesAreRefused()
    {
        QFETCH(QJsonObject, json);
        QVERIFY(!OutboxEntry::fromJson(json));
        // The counterpart to the refusals: each kind of entry must come back equal from its own
        // JSON, including an answer that is false.
        for (const OutboxEntry &entry : {answer(5, false), removal(6), bookmark(7)})
            QCOMPARE(OutboxEntry::fromJson(entry.toJson()), entry);
    }
};

QTEST_MAIN(TstTestOutbox)
#include "tst_test_outbox.moc"
