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

#include "fixtures.h"
#include "modules/shop/wire_enum.h"
#include "ui/toasts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kStudent = u"09120000000"_s;

OutboxEntry answer(qint64 id, bool correct = true, qint64 box = 1)
{
    return {OutboxEntry::Action::answer, id, correct, TestState::leitner, box, false, 5};
}

OutboxEntry removal(qint64 id)
{
    return {OutboxEntry::Action::remove, id, false, TestState::plan, 1, false, 0};
}

OutboxEntry bookmark(qint64 id, bool before = false)
{
    return {OutboxEntry::Action::favorite, id, false, TestState::leitner, 1, before, 0};
}

// A question as the service's getTest answers it.
QJsonObject detailsJson(qint64 id, qint64 box, bool favorite = false)
{
    const QJsonObject tag{{"id"_L1, 4},
                          {"title"_L1, u"قراردادها"_s},
                          {"total"_L1, 20},
                          {"totalEnded"_L1, 5},
                          {"progress"_L1, 0}};
    const QJsonArray options{QJsonObject{{"title"_L1, u"الف"_s}, {"correct"_L1, true}},
                             QJsonObject{{"title"_L1, u"ب"_s}, {"correct"_L1, false}}};
    return {{"id"_L1, id},
            {"groupId"_L1, box},
            {"title"_L1, u"سؤال"_s},
            {"answer"_L1, QJsonObject{{"id"_L1, 1}, {"category"_L1, u"answer"_s}, {"type"_L1, u"text"_s}}},
            {"options"_L1, options},
            {"topic"_L1, tag},
            {"product"_L1, productJson(7)},
            {"favorite"_L1, favorite}};
}

FakeReply rawReply(const QByteArray &wire, bool cut)
{
    FakeReply reply;
    reply.raw = wire;
    reply.cutAfterRaw = cut;
    return reply;
}

FakeReply htmlPage()
{
    return rawReply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 27\r\n\r\n"
                    "<html><p>wifi login</p></html>",
                    false);
}

FakeReply emptyOk()
{
    FakeReply reply;
    reply.noBody = true;
    return reply;
}

FakeReply withHeader(FakeReply reply, const QByteArray &name, const QByteArray &value)
{
    reply.headers.append({name, value});
    return reply;
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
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

QString heardLine(const QByteArray &method, const QString &path, const OutboxEntry &entry)
{
    if (entry.action == OutboxEntry::Action::favorite)
        return QString::fromLatin1(method) + u' ' + path + u" objectId="_s + QString::number(entry.testId) +
               u" type=test"_s;
    return QString::fromLatin1(method) + u' ' + path + u" correct="_s +
           (entry.correct ? u"true"_s : u"false"_s) + u" state="_s + wire_enum::wireText(entry.state);
}

} // namespace

class TstTestOutbox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakeServer *m_server = nullptr;
    std::unique_ptr<TestOutbox> m_outbox;

    // Makes the outbox's box file refuse writes, as a full disk does, or take them again.
    void setReadOnly(bool readOnly)
    {
        const QString file = QDir(LocalStore::instance().directory()).filePath(boxFile());
        for (const QString &name : QSqlDatabase::connectionNames()) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (QFileInfo(db.databaseName()).canonicalFilePath() == QFileInfo(file).canonicalFilePath()) {
                QSqlQuery query(db);
                QVERIFY(query.exec(readOnly ? u"PRAGMA query_only = ON"_s : u"PRAGMA query_only = OFF"_s));
                return;
            }
        }
        QFAIL("the outbox's box is not open");
    }
    QString boxFile() const
    {
        const QStringList files =
            QDir(LocalStore::instance().directory()).entryList({u"outbox-*"_s}, QDir::Files);
        for (const QString &file : files)
            if (!file.endsWith(u"-wal"_s) && !file.endsWith(u"-shm"_s) && !file.endsWith(u"-journal"_s))
                return file;
        return {};
    }
    // The entries the file itself holds, read through a connection of its own.
    int entriesInFile() const
    {
        const QString file = QDir(LocalStore::instance().directory()).filePath(boxFile());
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"outbox-check"_s);
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery query(u"SELECT COUNT(*) FROM entries"_s, db);
                if (query.next())
                    count = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(u"outbox-check"_s);
        return count;
    }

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

    // What a failed send means for what goes out next: a send that certainly never reached the
    // service, or was turned away unread, goes again as it is; one that may have reached it is
    // first resolved by reading the question back.
    void failureKindsDecideWhatGoesNext_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::addColumn<bool>("resolvesFirst");
        QTest::newRow("refused connection") << FakeReply() << false; // no server: see below
        QTest::newRow("time-out after the request was written") << hanging() << true;
        QTest::newRow("connection cut, no answer") << dropped() << true;
        QTest::newRow("answer cut after the status line")
            << rawReply(
                   "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"data\"",
                   true)
            << true;
        QTest::newRow("502") << FakeReply::json(QJsonObject{}, 502) << true;
        QTest::newRow("503") << FakeReply::json(QJsonObject{}, 503) << true;
        QTest::newRow("504") << FakeReply::json(QJsonObject{}, 504) << true;
        QTest::newRow("200 with an HTML page") << htmlPage() << true;
        QTest::newRow("200 with an empty body") << emptyOk() << true;
        QTest::newRow("redirect to another origin")
            << withHeader(FakeReply::json(QJsonObject{}, 302), "Location", "http://127.0.0.2:9/api/tests/5")
            << true;
        QTest::newRow("429") << FakeReply::json(QJsonObject{}, 429) << false;
        QTest::newRow("408") << FakeReply::json(QJsonObject{}, 408) << false;
        QTest::newRow("200 with malformed JSON")
            << rawReply("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                        "9\r\n\r\n{\"data\":[",
                        false)
            << true;
        QTest::newRow("200 of the wrong shape") << FakeReply::json(QJsonArray{1, 2}) << true;
        FakeReply trickle =
            rawReply("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n" +
                         QByteArray(200, ' '),
                     false);
        trickle.trickleMs = 100;
        QTest::newRow("a trickle past the deadline") << trickle << true;
    }
    void failureKindsDecideWhatGoesNext()
    {
        QFETCH(FakeReply, failure);
        QFETCH(bool, resolvesFirst);
        const bool refused = QByteArray(QTest::currentDataTag()) == "refused connection";
        if (refused)
            ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:%1/api/"_s.arg(closedPort())));
        ApiClient::instance().setTimeout(300);
        ApiClient::instance().setDeadline(1500);
        m_server->on("PUT", u"tests/5"_s, failure);
        // The service did not act: the question is still where it was.
        m_server->on("GET", u"tests/5"_s, QJsonObject{{"data"_L1, detailsJson(5, 2)}});
        QVERIFY(m_outbox->add(answer(5, true, 2)));
        QTRY_VERIFY(m_outbox->retryScheduled());
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        ApiClient::instance().setDeadline(ApiClient::kDefaultDeadlineMs);
        QCOMPARE(m_outbox->pending(), 1);
        QCOMPARE(m_outbox->entries().first().ambiguous, resolvesFirst);

        m_server->on("PUT", u"tests/5"_s, QJsonObject{});
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->clearRequests();
        m_outbox->sendNow();
        QTRY_COMPARE(m_outbox->pending(), 0);
        const QStringList expected =
            resolvesFirst ? QStringList{u"GET tests/5"_s, u"PUT tests/5 correct=true state=leitner"_s}
                          : QStringList{u"PUT tests/5 correct=true state=leitner"_s};
        QCOMPARE(heard(*m_server), expected);
    }

    // Another request that reaches the service ends the pause at once; the outbox's own answers
    // (a 200 that is not the endpoint's, say) do not, or it would send again and again.
    void anotherAnswerEndsThePauseButNotItsOwn()
    {
        m_server->on("PUT", u"tests/5"_s, FakeReply::json(QJsonArray{}));
        m_server->on("GET", u"tests/5"_s, QJsonObject{{"data"_L1, detailsJson(5, 1)}});
        m_server->on("GET", u"ping"_s, QJsonObject{});
        m_outbox->add(answer(5));
        QTRY_VERIFY(m_outbox->retryScheduled());
        QTest::qWait(300);
        QCOMPARE(m_server->requests().size(), 1); // no loop of its own
        m_server->on("PUT", u"tests/5"_s, QJsonObject{});
        await(apiGet(u"ping"_s));
        QTRY_COMPARE(m_outbox->pending(), 0);
        QVERIFY(m_outbox->retryInMs() < 0);
    }

    // Later entries wait while the first is retried; a pause the service asked for is sat out.
    void laterEntriesWaitAndRetryAfterIsKept()
    {
        m_server->on("PUT", u"tests/5"_s,
                     withHeader(FakeReply::json(QJsonObject{}, 429), "Retry-After", "3"));
        m_server->then("PUT", u"tests/5"_s, FakeReply::json(QJsonObject{}));
        m_server->on("PUT", u"tests/6"_s, QJsonObject{});
        m_server->on("GET", u"ping"_s, QJsonObject{});
        m_outbox->add(answer(5));
        m_outbox->add(answer(6, false));
        QTRY_VERIFY(m_outbox->retryScheduled());
        QVERIFY(m_outbox->retryInMs() > 2000);
        // Another answer from the service does not cut short a pause it asked for.
        await(apiGet(u"ping"_s));
        QVERIFY(m_outbox->retryScheduled());
        QCOMPARE(m_outbox->pending(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_outbox->pending(), 0, 6000);
        QCOMPARE(heard(*m_server), (QStringList{u"PUT tests/5 correct=true state=leitner"_s, u"GET ping"_s,
                                                u"PUT tests/5 correct=true state=leitner"_s,
                                                u"PUT tests/6 correct=false state=leitner"_s}));
    }

    // After an ambiguous failure, the question read back decides: done, or sent again.
    void ambiguousEntriesAreResolvedByReadingBack_data()
    {
        QTest::addColumn<OutboxEntry>("entry");
        QTest::addColumn<QJsonObject>("serviceHolds");
        QTest::addColumn<bool>("sentAgain");
        QTest::newRow("bookmark set, and it is") << bookmark(5, false) << detailsJson(5, 1, true) << false;
        QTest::newRow("bookmark set, and it is not")
            << bookmark(5, false) << detailsJson(5, 1, false) << true;
        QTest::newRow("bookmark cleared, and it is")
            << bookmark(5, true) << detailsJson(5, 1, false) << false;
        QTest::newRow("right answer, moved up") << answer(5, true, 2) << detailsJson(5, 3) << false;
        QTest::newRow("right answer, not moved") << answer(5, true, 2) << detailsJson(5, 2) << true;
        QTest::newRow("wrong answer, back to box 1") << answer(5, false, 3) << detailsJson(5, 1) << false;
        QTest::newRow("wrong answer, not moved") << answer(5, false, 3) << detailsJson(5, 3) << true;
        // The cases the service cannot tell count as delivered (the reasons are in the outbox).
        QTest::newRow("cannot tell: wrong answer in box 1")
            << answer(5, false, 1) << detailsJson(5, 1) << false;
        QTest::newRow("cannot tell: right answer in the last box")
            << answer(5, true, 5) << detailsJson(5, 5) << false;
        QTest::newRow("cannot tell: browsing source")
            << OutboxEntry{OutboxEntry::Action::answer, 5, true, TestState::topic, 2, false, 5}
            << detailsJson(5, 2) << false;
    }
    void ambiguousEntriesAreResolvedByReadingBack()
    {
        QFETCH(OutboxEntry, entry);
        QFETCH(QJsonObject, serviceHolds);
        QFETCH(bool, sentAgain);
        const QByteArray method = entry.action == OutboxEntry::Action::favorite ? "POST" : "PUT";
        const QString path = entry.action == OutboxEntry::Action::favorite ? u"favorites"_s : u"tests/5"_s;
        // The service acted (or not) and the answer was lost.
        m_server->on(method, path, dropped());
        m_server->then(method, path, FakeReply::json(QJsonObject{}));
        m_server->on("GET", u"tests/5"_s, QJsonObject{{"data"_L1, serviceHolds}});
        m_outbox->add(entry);
        QTRY_VERIFY(m_outbox->retryScheduled());
        m_server->clearRequests();
        m_outbox->sendNow();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QStringList expected{u"GET tests/5"_s};
        if (sentAgain)
            expected << heardLine(method, path, entry);
        QCOMPARE(heard(*m_server), expected);
    }

    // When the read that resolves an entry itself fails before reaching the service, the entry
    // stays ambiguous: the next round reads again rather than sending blindly.
    void aFailedReadLeavesTheEntryAmbiguous()
    {
        m_server->on("PUT", u"tests/5"_s, dropped());
        m_outbox->add(answer(5, true, 2));
        QTRY_VERIFY(m_outbox->retryScheduled());
        ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:%1/api/"_s.arg(closedPort())));
        m_outbox->sendNow();
        QTRY_VERIFY(m_outbox->retryScheduled());
        QVERIFY(m_outbox->entries().first().ambiguous);

        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        m_server->on("GET", u"tests/5"_s, QJsonObject{{"data"_L1, detailsJson(5, 3)}}); // it arrived
        m_server->clearRequests();
        m_outbox->sendNow();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), QStringList{u"GET tests/5"_s});
    }

    // A removal is not visible in the question, but a second removal changes nothing: it is sent
    // again without asking.
    void anAmbiguousRemovalIsSentAgain()
    {
        m_server->on("DELETE", u"tests/6"_s, dropped());
        m_server->then("DELETE", u"tests/6"_s, FakeReply::json(QJsonObject{}));
        m_outbox->add(removal(6));
        QTRY_VERIFY(m_outbox->retryScheduled());
        m_server->clearRequests();
        m_outbox->sendNow();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), (QStringList{u"DELETE tests/6 state=plan"_s}));
    }

    // Notes and content bookmarks are the student's work too: kept, sent in order, exactly once. A
    // content bookmark whose answer was lost is resolved by reading the item back; a note sets a
    // text, so sending it again changes nothing and it goes again as it is.
    void contentEntriesAreExactlyOnce_data()
    {
        QTest::addColumn<OutboxEntry>("entry");
        QTest::addColumn<bool>("serviceFavorite");
        QTest::addColumn<QStringList>("afterTheLoss");
        OutboxEntry mark;
        mark.action = OutboxEntry::Action::contentFavorite;
        mark.testId = 9;
        OutboxEntry note;
        note.action = OutboxEntry::Action::note;
        note.testId = 9;
        note.note = u"یادداشت"_s;
        QTest::newRow("bookmark the service has") << mark << true << QStringList{u"GET contents/9"_s};
        QTest::newRow("bookmark the service lacks")
            << mark << false << QStringList{u"GET contents/9"_s, u"POST favorites objectId=9 type=content"_s};
        QTest::newRow("note") << note << false
                              << QStringList{u"POST notes note=یادداشت objectId=9 type=content"_s};
    }
    void contentEntriesAreExactlyOnce()
    {
        QFETCH(OutboxEntry, entry);
        QFETCH(bool, serviceFavorite);
        QFETCH(QStringList, afterTheLoss);
        const QString path = entry.action == OutboxEntry::Action::note ? u"notes"_s : u"favorites"_s;
        m_server->on("POST", path, dropped());
        m_server->then("POST", path, FakeReply::json(QJsonObject{}));
        m_server->on("GET", u"contents/9"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"id"_L1, 9},
                                                         {"category"_L1, u"media"_s},
                                                         {"type"_L1, u"pdf"_s},
                                                         {"link"_L1, u"https://a/b.pdf"_s},
                                                         {"favorite"_L1, serviceFavorite}}}});
        QVERIFY(m_outbox->add(entry));
        QVERIFY(m_outbox->waitingTestIds().isEmpty()); // no question waits for it
        QTRY_VERIFY(m_outbox->retryScheduled());
        // Kept across a restart, still ambiguous.
        m_outbox.reset();
        LocalStore::instance().reset();
        await(initApp());
        m_server->clearRequests();
        restartOutbox();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), afterTheLoss);
    }

    // A note survives every kind of failure of its send: kept, sent again once the fault is gone,
    // and the service ends with the text (a note sets it, so a second copy changes nothing).
    void aNoteSurvivesEveryFault_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::newRow("hang") << hanging();
        QTest::newRow("cut") << dropped();
        QTest::newRow("500") << FakeReply::json(QJsonObject{}, 500);
        QTest::newRow("429") << FakeReply::json(QJsonObject{}, 429);
        QTest::newRow("empty 200") << emptyOk();
        QTest::newRow("HTML 200") << htmlPage();
        QTest::newRow("wrong shape") << FakeReply::json(QJsonArray{});
        QTest::newRow("redirect to another origin")
            << withHeader(FakeReply::json(QJsonObject{}, 307), "Location", "http://127.0.0.2:9/api/notes");
    }
    void aNoteSurvivesEveryFault()
    {
        QFETCH(FakeReply, failure);
        ApiClient::instance().setTimeout(300);
        m_server->on("POST", u"notes"_s, failure);
        OutboxEntry note;
        note.action = OutboxEntry::Action::note;
        note.testId = 9;
        note.note = u"متن تازه"_s;
        QVERIFY(m_outbox->add(note));
        QTRY_VERIFY(m_outbox->retryScheduled());
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        QCOMPARE(m_outbox->pending(), 1);
        m_server->on("POST", u"notes"_s, QJsonObject{{"message"_L1, u"ذخیره شد"_s}});
        m_server->clearRequests();
        m_outbox->sendNow();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), QStringList{u"POST notes note=متن تازه objectId=9 type=content"_s});
    }

    // An entry under way when the application ends is resolved at the next start, never sent
    // blindly again, and the entries after it keep their order.
    void entriesSurviveARestartInOrderAndStayAmbiguous()
    {
        m_server->on("PUT", u"tests/5"_s, hanging());
        m_outbox->add(answer(5, true, 1));
        m_outbox->add(removal(6));
        m_outbox->add(answer(7, false, 2));
        QVERIFY(m_server->waitForRequests(1));

        // The application ends while the first answer is under way.
        m_outbox.reset();
        LocalStore::instance().reset();
        await(initApp());
        // The service had recorded it: box 1 → 2.
        m_server->on("GET", u"tests/5"_s, QJsonObject{{"data"_L1, detailsJson(5, 2)}});
        m_server->on("DELETE", u"tests/6"_s, QJsonObject{});
        m_server->on("PUT", u"tests/7"_s, QJsonObject{});
        m_server->clearRequests();

        restartOutbox();
        QTRY_COMPARE(m_outbox->pending(), 0);
        QCOMPARE(heard(*m_server), (QStringList{u"GET tests/5"_s, u"DELETE tests/6 state=plan"_s,
                                                u"PUT tests/7 correct=false state=leitner"_s}));
    }

    // A box file that does not take the entry: the student hears at once, the entry is kept in
    // memory (and sent), and written as soon as the file takes it again.
    void anEntryTheFileDoesNotTakeIsToldAndWrittenLater()
    {
        Toasts::instance().clear();
        m_server->on("PUT", u"tests/5"_s, hanging());
        setReadOnly(true);
        QVERIFY(m_outbox->add(answer(5)));
        QVERIFY(Toasts::instance().showing());
        QVERIFY(Toasts::instance().message().startsWith(u"پاسخ ذخیره نشد"_s));
        QCOMPARE(m_outbox->unwritten(), 1);
        QCOMPARE(m_outbox->pending(), 1);
        QVERIFY(!m_outbox->pendingText().contains(u"در صف ارسال"_s));
        QCOMPARE(entriesInFile(), 0);
        QVERIFY(m_server->waitForRequests(1)); // sent all the same

        setReadOnly(false);
        QTRY_COMPARE(m_outbox->unwritten(), 0);
        QCOMPARE(entriesInFile(), 1);
        QCOMPARE(m_outbox->pendingText(), u"1 پاسخ در صف ارسال"_s);
        Toasts::instance().clear();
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
        OutboxEntry note;
        note.action = OutboxEntry::Action::note;
        note.testId = 9;
        note.note = u"متن"_s;
        OutboxEntry mark;
        mark.action = OutboxEntry::Action::contentFavorite;
        mark.testId = 9;
        mark.favoriteBefore = true;
        mark.ambiguous = true;
        for (const OutboxEntry &entry : {answer(5, false), removal(6), bookmark(7), note, mark})
            QCOMPARE(OutboxEntry::fromJson(entry.toJson()), entry);
    }
};

QTEST_MAIN(TstTestOutbox)
#include "tst_test_outbox.moc"
