#include "app/app_setup.h"
#include "fake_server.h"
#include "fixtures.h"
#include "modules/support/support_repository.h"
#include "screens/support/support_controllers.h"
#include "services/api_client.h"
#include "services/api_path.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/event_bus.h"
#include "services/json_read.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Without a product the key is still present and holds JSON null, as "test" does in every ticket
// built here. The record test relies on this to check that null reads as an absent product.
QJsonObject ticket(qint64 id, const QString &status = u"answered"_s, bool withProduct = false)
{
    return {{"id"_L1, id},
            {"subject"_L1, u"درخواست شماره %1"_s.arg(id)},
            {"status"_L1, status},
            {"product"_L1, withProduct ? QJsonValue(productJson(7)) : QJsonValue()},
            {"test"_L1, QJsonValue()},
            {"createdAt"_L1, u"2026-12-15T10:30:00"_s},
            {"updatedAt"_L1, u"2026-12-15T11:00:00"_s}};
}

QJsonObject message(qint64 id, bool fromSupport = false, const QString &type = u"text"_s)
{
    return {{"id"_L1, id},
            {"fromSupport"_L1, fromSupport},
            {"type"_L1, type},
            {"message"_L1, u"<p>پیام %1</p>"_s.arg(id)},
            {"createdAt"_L1, u"2026-12-15T10:30:00"_s}};
}

// The totals are fixed and do not follow the ids passed in, so a test that cares about them has to
// overwrite them.
QJsonObject ticketsPage(QList<qint64> ids, bool more, const QString &status = u"answered"_s)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(ticket(id, status));
    return {{"data"_L1, data}, {"hasMorePages"_L1, more}, {"totalPages"_L1, 3}, {"total"_L1, 25}};
}

// Even ids come from support and odd ones from the user: {3, 2} gives fromSupport false, then
// true. The ticket inside is number 5 whatever messages are asked for, which is why the
// conversation tests use the path tickets/5.
QJsonObject messagesPage(QList<qint64> ids, bool more, const QString &status = u"answered"_s)
{
    QJsonArray data;
    for (qint64 id : ids)
        data.append(message(id, id % 2 == 0));
    return {{"data"_L1, data},
            {"ticket"_L1, ticket(5, status)},
            {"hasMorePages"_L1, more},
            {"totalPages"_L1, 2},
            {"total"_L1, 30}};
}

// Both ends are included and the newest id comes first, as the lists show them: range(30, 11)
// holds 20 ids. A start below the end gives an empty list.
QList<qint64> range(qint64 from, qint64 downTo)
{
    QList<qint64> ids;
    for (qint64 id = from; id >= downTo; --id)
        ids << id;
    return ids;
}

template <typename T> QList<qint64> idsOf(const QList<T> &items)
{
    QList<qint64> ids;
    for (const auto &item : items)
        ids << item.id;
    return ids;
}

template <typename Model> QList<qint64> rowIds(const Model &model)
{
    return idsOf(model.items());
}

// Returns the first value stored under the key. A missing key gives a null string, which compares
// equal to an empty one, so this cannot tell "not sent" from "sent empty".
QString query(const RecordedRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.query)
        if (k == key)
            return v;
    return {};
}

} // namespace

class TestSupport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Valid between init() and cleanup() only, so the helpers below must not be called from
    // initTestCase().
    FakeServer *m_server = nullptr;

    int requestsTo(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_server->requests())
            count += request.method == method && request.path == path;
        return count;
    }

    // Walks backwards so that a path asked for several times yields its latest request. With no
    // match it returns a default-constructed record, so the comparison in the test fails instead
    // of reading past the list.
    RecordedRequest lastTo(const QByteArray &method, const QString &path) const
    {
        for (qsizetype i = m_server->requests().size() - 1; i >= 0; --i) {
            const RecordedRequest &request = m_server->requests().at(i);
            if (request.method == method && request.path == path)
                return request;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Has to come before initApp(), so that whatever is stored under the data directory lands
        // in the temporary one and not in the developer's own.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        database_service::setUserToken(u"t"_s);
        // Keeps a toast from expiring while a test is still polling for its text.
        Toasts::instance().setDisplayTime(60000);
    }
    void init()
    {
        // A new server per test starts with an empty request log and no replies, which is what
        // lets tests compare absolute request counts.
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // A message left by the previous test could otherwise satisfy a QTRY check at once.
        Toasts::instance().clear();
    }
    void cleanup()
    {
        delete m_server;
        m_server = nullptr;
    }

    // Records

    void recordsReadAndWriteTheirKeysInOrder()
    {
        const QJsonObject json = messagesPage({3, 2}, true);
        const TicketMessages read = TicketMessages::fromJson(json);
        QCOMPARE(read.data.size(), 2);
        QCOMPARE(read.data[0].fromSupport, false);
        QCOMPARE(read.data[1].fromSupport, true);
        QCOMPARE(read.ticket.status, TicketStatus::answered);
        QVERIFY(!read.ticket.product && !read.ticket.test);
        // The round trip compares records, not JSON text, so a field dropped by either toJson() or
        // fromJson() shows up here. Equal records must also hash equally, or lookups in a QSet or
        // QHash would miss them.
        QCOMPARE(TicketMessages::fromJson(read.toJson()), read);
        QCOMPARE(qHash(TicketMessages::fromJson(read.toJson())), qHash(read));
        const Ticket withProduct = Ticket::fromJson(ticket(9, u"completed"_s, true));
        QCOMPARE(withProduct.productTitle(), u"بسته 7"_s);
        QCOMPARE(withProduct.statusLabel(), u"بسته شده"_s);
        QVERIFY(!withProduct.isOpen());
        QCOMPARE(Ticket::fromJson(withProduct.toJson()), withProduct);
        QVERIFY(withProduct.toString().startsWith(u"Ticket(id: 9, subject: "_s));
        QVERIFY(withProduct.toString().contains(u"status: TicketStatus.completed"_s));
        QCOMPARE(wire_enum::text(TicketStatus::pending), u"TicketStatus.pending"_s);
        QCOMPARE(support::statusColor(TicketStatus::pending), QColor::fromRgba(0xFFA57F12));
        QCOMPARE(support::statusColor(TicketStatus::answered), QColor::fromRgba(0xFF008000));
        QVERIFY(!support::statusColor(TicketStatus::completed)); // the theme's primary colour
        QCOMPARE(TicketMessage::fromJson(message(1, true)).senderLabel(), u"پشتیبان"_s);
        QCOMPARE(TicketMessage::fromJson(message(1, false)).senderLabel(), u"شما"_s);
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<QJsonObject>("json");
        // Every row starts from a valid answer and breaks one thing, so a throw can be put down to
        // that one change.
        QJsonObject badStatus = messagesPage({1}, false);
        QJsonObject t = ticket(5);
        t["status"_L1] = u"closed"_s;
        badStatus["ticket"_L1] = t;
        QTest::newRow("status outside the table") << badStatus;
        QJsonObject noStatus = messagesPage({1}, false);
        // Editing t again leaves the first row as it was, because QJsonObject has value semantics
        // and badStatus holds its own copy.
        t.remove("status"_L1);
        noStatus["ticket"_L1] = t;
        QTest::newRow("status missing") << noStatus;
        // The page is built empty and its list then replaced, so the broken message is the sole
        // entry.
        QJsonObject badType = messagesPage({}, false);
        badType["data"_L1] = QJsonArray{message(1, false, u"video"_s)};
        QTest::newRow("message type outside the table") << badType;
        QJsonObject noTicket = messagesPage({1}, false);
        noTicket.remove("ticket"_L1);
        QTest::newRow("ticket missing") << noTicket;
        QJsonObject idAsText = messagesPage({}, false);
        QJsonObject m = message(1);
        m["id"_L1] = u"1"_s;
        idAsText["data"_L1] = QJsonArray{m};
        QTest::newRow("id as text") << idAsText;
    }
    void malformedAnswersFail()
    {
        QFETCH(QJsonObject, json);
        // An unknown word, a missing key and a wrong JSON type all have to end in TypeError; none
        // may fall back to a default value.
        QVERIFY_THROWS_EXCEPTION(TypeError, TicketMessages::fromJson(json));
    }

    // A page read after the list grew at the front repeats the row at the boundary; merging
    // leaves it out and takes the totals of the later page.
    void mergeLeavesOutRowsAlreadyListed()
    {
        const TicketMessages first = TicketMessages::fromJson(messagesPage(range(30, 11), true));
        // Ids 30 to 11 are 20 rows and 11 to 1 are 11 rows; id 11 is in both, so the merge has 20
        // + 11 - 1 = 30. The later page is given another status and another total so that the
        // checks can tell which page each value came from.
        TicketMessages next = TicketMessages::fromJson(messagesPage(range(11, 1), false, u"pending"_s));
        next.total = 31;
        const TicketMessages merged = first.merge(next);
        QCOMPARE(merged.data.size(), 30);
        QCOMPARE(merged.data.last().id, 1);
        QCOMPARE(merged.total, 31);
        QCOMPARE(merged.hasMorePages, false);
        QCOMPARE(merged.ticket, first.ticket); // the first page's ticket stays

        const Tickets a = Tickets::fromJson(ticketsPage({9, 8, 7}, true));
        // Repeats are looked for in the whole earlier list, not just at its last row: 7 was last
        // and 9 was first, and both are skipped while 6 and 5 keep their order.
        const Tickets b = Tickets::fromJson(ticketsPage({7, 6, 9, 5}, false));
        QCOMPARE(idsOf(a.merge(b).data), (QList<qint64>{9, 8, 7, 6, 5}));
    }

    // Endpoints

    void endpointsSendWhatTheServiceExpects()
    {
        m_server->on("GET", u"tickets"_s, ticketsPage({1}, false, u"pending"_s));
        const Tickets tickets = await(support_repository::getTickets(TicketStatus::pending, 2));
        QCOMPARE(tickets.data.size(), 1);
        QCOMPARE(query(lastTo("GET", u"tickets"_s), u"page"_s), u"2"_s);
        QCOMPARE(query(lastTo("GET", u"tickets"_s), u"perPage"_s), u"10"_s);
        QCOMPARE(query(lastTo("GET", u"tickets"_s), u"status"_s), u"pending"_s);

        m_server->on("GET", u"tickets/5"_s, messagesPage({2, 1}, false));
        QCOMPARE(await(support_repository::getTicket(u"5"_s, 3)).data.size(), 2);
        QCOMPARE(query(lastTo("GET", u"tickets/5"_s), u"page"_s), u"3"_s);

        // Sending a message and creating a ticket each announce one update on the bus. The count
        // is polled because the signal may arrive after the awaited call has returned.
        QSignalSpy updated(&EventBus::instance(), &EventBus::ticketUpdated);
        m_server->on("PUT", u"tickets/5"_s, QJsonObject{{"data"_L1, message(40)}});
        QCOMPARE(await(support_repository::sendTicketMessage(u"5"_s, u"سلام"_s)).id, 40);
        // Comparing the whole object also proves that no further key is sent.
        QCOMPARE(lastTo("PUT", u"tickets/5"_s).json(), (QJsonObject{{"message"_L1, u"سلام"_s}}));
        QTRY_COMPARE(updated.size(), 1);

        m_server->on("POST", u"tickets"_s, QJsonObject{{"data"_L1, ticket(12, u"pending"_s)}});
        // The empty product id is left out of the body altogether, leaving three keys: subject,
        // message and testId.
        QCOMPARE(await(support_repository::createTicket(u"موضوع"_s, u"متن"_s, {}, u"44"_s)).id, 12);
        const QJsonObject body = lastTo("POST", u"tickets"_s).json();
        QCOMPARE(body.keys().size(), 3);
        QCOMPARE(body.value("testId"_L1).toString(), u"44"_s);
        QVERIFY(!body.contains("productId"_L1));
        QTRY_COMPARE(updated.size(), 2);
    }

    // A ticket id from a location goes into the path only as a positive integer.
    void ticketIdsFromALocationAreChecked_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-3"_s;
        // Starts with a valid number on purpose: a check that stopped at the first non-digit would
        // accept it and let the rest alter the path.
        QTest::newRow("path") << u"5/../../auth/user"_s;
        QTest::newRow("letters") << u"abc"_s;
    }
    void ticketIdsFromALocationAreChecked()
    {
        QFETCH(QString, slug);
        TicketViewModel model;
        model.setSlug(slug);
        model.start();
        QTRY_COMPARE(model.display(), PagedListModel::Display::Error);
        // The error must be raised locally, before anything reaches the network.
        QCOMPARE(m_server->requests().size(), 0);
    }

    // Tabs

    void tabPagesWithoutRepeatsAndReloadsOnTicketChanges()
    {
        m_server->on("GET", u"tickets"_s, ticketsPage(range(20, 11), true));
        SupportTabModel tab;
        QCOMPARE(tab.status(), TicketStatus::answered);
        tab.start();
        QTRY_COMPARE(tab.count(), 10);
        QCOMPARE(query(lastTo("GET", u"tickets"_s), u"status"_s), u"answered"_s);
        // A ticket was answered meanwhile: page 2 starts with the last row of page 1.
        m_server->on("GET", u"tickets"_s, ticketsPage(range(11, 2), true));
        tab.loadMore();
        QTRY_COMPARE(tab.page(), 2);
        QCOMPARE(rowIds(tab), range(20, 2));
        // The repeated row keeps its first position: counting down from 20 at row 0, id 11 sits at
        // row 9.
        QCOMPARE(tab.rowOf(11), 9);

        m_server->on("GET", u"tickets"_s, ticketsPage({21, 20}, false));
        // The event starts again from page 1 and replaces the rows instead of merging them, so the
        // 19 listed before are gone and page() is back to 1.
        eventBus().post<TicketUpdatedEvent>();
        QTRY_COMPARE(rowIds(tab), (QList<qint64>{21, 20}));
        QCOMPARE(tab.page(), 1);
    }

    void tabShowsErrorAndEmpty()
    {
        m_server->on("GET", u"tickets"_s, FakeReply::json(QJsonObject{{"message"_L1, u"خطا"_s}}, 500));
        SupportTabModel tab;
        tab.setStatus(TicketStatus::completed);
        tab.start();
        QTRY_COMPARE(tab.display(), PagedListModel::Display::Error);
        m_server->on("GET", u"tickets"_s, ticketsPage({}, false, u"completed"_s));
        // Refreshing has to work out of the error state too, and must ask with the status set
        // before start().
        tab.refresh();
        QTRY_COMPARE(tab.display(), PagedListModel::Display::Empty);
        QCOMPARE(query(lastTo("GET", u"tickets"_s), u"status"_s), u"completed"_s);
    }

    // Conversation

    void conversationSendsAndPagesWithoutRepeats()
    {
        m_server->on("GET", u"tickets/5"_s, messagesPage(range(30, 11), true));
        TicketViewModel model;
        model.setSlug(u"5"_s);
        // Nothing may be sent until the ticket has loaded, since its status decides whether it
        // takes messages.
        QVERIFY(!model.canSend());
        model.start();
        QTRY_VERIFY(model.canSend());
        QCOMPARE(model.subject(), u"درخواست شماره 5"_s);

        // 19 code units are refused before any request; 20 go out.
        const int before = int(m_server->requests().size());
        model.setText(QString(19, u'ا'));
        model.sendMessage();
        QTRY_COMPARE(Toasts::instance().property("message").toString(),
                     u"متن پیام باید حداقل ۲۰ کاراکتر داشته باشد"_s);
        // Checked after the toast has appeared, when the refusal is complete and the request count
        // can no longer change because of it.
        QCOMPARE(m_server->requests().size(), before);

        m_server->on("PUT", u"tickets/5"_s,
                     FakeReply{200, QJsonDocument(QJsonObject{{"data"_L1, message(31)}}).toJson(), 200});
        QSignalSpy sent(&model, &TicketViewModel::messageSent);
        model.setText(QString(20, u'ب'));
        model.sendMessage();
        // Waits until the first send is really running, so that the next call meets the guard. The
        // single PUT counted below shows that it was dropped.
        QTRY_VERIFY(model.sending());
        model.sendMessage(); // a second tap while sending does nothing
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(requestsTo("PUT", u"tickets/5"_s), 1);
        QCOMPARE(lastTo("PUT", u"tickets/5"_s).json().value("message"_L1).toString(), QString(20, u'ب'));
        QCOMPARE(model.items().first().id, 31); // the newest row, drawn at the bottom
        // The text is cleared on success only; failedSendKeepsTheText() holds the other half of
        // this rule.
        QCOMPARE(model.text(), QString());
        QVERIFY(!model.sending());

        // The older page now overlaps by one message (31 pushed the list down).
        m_server->on("GET", u"tickets/5"_s, messagesPage(range(11, 1), false, u"pending"_s));
        model.loadMore();
        QTRY_COMPARE(model.page(), 2);
        // Sending put 31 in front of 30 to 11, and the older page adds 10 to 1 after its repeated
        // 11 is dropped.
        QCOMPARE(rowIds(model), range(31, 1));
        QCOMPARE(query(lastTo("GET", u"tickets/5"_s), u"page"_s), u"2"_s);
        QCOMPARE(model.subject(), u"درخواست شماره 5"_s);
    }

    void failedSendKeepsTheText()
    {
        m_server->on("GET", u"tickets/5"_s, messagesPage({2, 1}, false));
        TicketViewModel model;
        model.setSlug(u"5"_s);
        model.start();
        QTRY_VERIFY(model.canSend());
        m_server->on("PUT", u"tickets/5"_s,
                     FakeReply::json(QJsonObject{{"message"_L1, u"این درخواست بسته شده است"_s}}, 400));
        // Longer than 20 characters, so it passes the local length check and the refusal comes
        // from the service.
        const QString text = u"یک پیام به اندازه کافی طولانی برای ارسال"_s;
        model.setText(text);
        model.sendMessage();
        QTRY_VERIFY(
            Toasts::instance().property("message").toString().contains(u"این درخواست بسته شده است"_s));
        // The toast can appear before the send has wound up, so the text and the row count are
        // read once sending() has fallen.
        QTRY_VERIFY(!model.sending());
        QCOMPARE(model.text(), text);
        QCOMPARE(model.count(), 2);
    }

    void closedTicketTakesNoMessage()
    {
        m_server->on("GET", u"tickets/5"_s, messagesPage({2, 1}, false, u"completed"_s));
        TicketViewModel model;
        model.setSlug(u"5"_s);
        model.start();
        QTRY_COMPARE(model.display(), PagedListModel::Display::Items);
        QVERIFY(!model.canSend());
        // Long enough to pass the length check, which leaves the ticket's status as the reason for
        // the refusal.
        model.setText(QString(40, u'پ'));
        model.sendMessage();
        // A request that must not happen cannot be polled for, so the event loop gets some time in
        // which a wrong PUT would show up.
        QTest::qWait(100);
        QCOMPARE(requestsTo("PUT", u"tickets/5"_s), 0);
    }

    // New ticket

    void subjectAndMessageNeedTenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("9") << QString(9, u'ع') << false;
        QTest::newRow("10") << QString(10, u'ع') << true;
        QTest::newRow("long") << u"وجود اشکال در تست شماره 12"_s << true;
    }
    void subjectAndMessageNeedTenCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The validators return the error text itself, so an empty string means valid.
        QCOMPARE(CreateTicketController::validatorSubject(text).isEmpty(), valid);
        QCOMPARE(CreateTicketController::validatorMessage(text).isEmpty(), valid);
        // Empty input gets the same text as input that is too short; there is no separate message
        // for a missing value.
        if (!valid) {
            QCOMPARE(CreateTicketController::validatorSubject(text),
                     u"متن عنوان نمی تواند کمتر از ۱۰ کاراکتر باشد"_s);
            QCOMPARE(CreateTicketController::validatorMessage(text),
                     u"متن پیام نمی تواند کمتر از ۱۰ کاراکتر باشد"_s);
        }
    }

    // The form says what travels with the ticket before it is sent.
    void newTicketShowsWhatIsAttached()
    {
        CreateTicketController controller;
        QCOMPARE(controller.attachmentText(), QString());
        controller.setTestId(u"12"_s);
        QCOMPARE(controller.attachmentText(), u"همراه این درخواست: سوال شماره \u206612\u2069"_s);
        controller.setProductId(u"3"_s);
        QCOMPARE(controller.attachmentText(),
                 u"همراه این درخواست: سوال شماره \u206612\u2069، محصول شماره \u20663\u2069"_s);
    }

    void newTicketFromAReport()
    {
        m_server->on(
            "POST", u"tickets"_s,
            FakeReply{200, QJsonDocument(QJsonObject{{"data"_L1, ticket(50, u"pending"_s)}}).toJson(), 150});
        CreateTicketController controller;
        QSignalSpy created(&controller, &CreateTicketController::created);
        QSignalSpy focus(&controller, &CreateTicketController::focusRequested);
        controller.setTestId(u"12"_s);
        controller.setSubject(u"وجود اشکال در تست شماره 12"_s);
        // The message is still empty, so this stops at validation. The error and the focus request
        // are read without waiting, which means they must be set before sendTicket() returns.
        controller.sendTicket();
        QCOMPARE(controller.messageError(), u"متن پیام نمی تواند کمتر از ۱۰ کاراکتر باشد"_s);
        QCOMPARE(focus.takeFirst().at(0).toInt(), int(CreateTicketController::Message));
        QCOMPARE(m_server->requests().size(), 0);

        controller.setMessage(u"گزینه درست این تست اشتباه است"_s);
        controller.sendTicket();
        controller.sendTicket(); // the second tap finds a send running
        QTRY_COMPARE(created.size(), 1);
        QCOMPARE(requestsTo("POST", u"tickets"_s), 1);
        QCOMPARE(controller.messageError(), QString());
        QCOMPARE(Toasts::instance().property("message").toString(), u"درخواست شما باموفقیت ایجاد شد"_s);
        const QJsonObject body = lastTo("POST", u"tickets"_s).json();
        // The whole body is compared, so an unset product id must not appear even as an empty
        // value.
        QCOMPARE(body, (QJsonObject{{"subject"_L1, u"وجود اشکال در تست شماره 12"_s},
                                    {"message"_L1, u"گزینه درست این تست اشتباه است"_s},
                                    {"testId"_L1, u"12"_s}}));
    }

    void failedCreationKeepsTheForm()
    {
        m_server->on("POST", u"tickets"_s,
                     FakeReply::json(QJsonObject{{"message"_L1, u"محصول مورد نظر یافت نشد"_s}}, 422));
        CreateTicketController controller;
        QSignalSpy created(&controller, &CreateTicketController::created);
        controller.setProductId(u"999"_s);
        controller.setSubject(u"سوال درباره خرید بسته"_s);
        controller.setMessage(u"آیا بسته ها تخفیف دارند؟"_s);
        controller.sendTicket();
        // Works as a signal for the failure because init() has cleared the earlier toast.
        QTRY_VERIFY(!Toasts::instance().property("message").toString().isEmpty());
        QTRY_VERIFY(!controller.sending());
        QCOMPARE(created.size(), 0);
        QCOMPARE(lastTo("POST", u"tickets"_s).json().value("productId"_L1).toString(), u"999"_s);
        // The form must stay filled so that the user can correct it and send again.
        QCOMPARE(controller.subject(), u"سوال درباره خرید بسته"_s);
    }
};

// The class is declared in a .cpp file, so the generated moc source has to be included after it,
// or its meta-object would be missing at link time.
QTEST_MAIN(TestSupport)
#include "tst_support.moc"
