/*
 * Sends the ticket requests and parses their replies: reads use GET, a message to an existing
 * ticket PUT, a new ticket POST. The two reads parse the answer object itself, where the page
 * fields sit, while the two writes parse its data object. A write posts TicketUpdatedEvent on the
 * event bus only after its reply has been parsed, so an exception before that announces nothing.
 */
#include "modules/support/support_repository.h"

#include "services/api_client.h"
#include "services/api_path.h"
#include "services/event_bus.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace support_repository {

namespace {

constexpr int kPerPage = 10;

QString ticketPath(const QString &id)
{
    return u"tickets/"_s + api_path::idSegment(id);
}

// Built outside the coroutines: g++ 12 cannot keep a braced list across a co_await.
QueryParameters ticketsQuery(TicketStatus status, int page)
{
    return {{u"page"_s, page}, {u"perPage"_s, kPerPage}, {u"status"_s, wire_enum::wireText(status)}};
}

QueryParameters pageQuery(int page)
{
    // No perPage here: the size of a message page is left to the service.
    return {{u"page"_s, page}};
}

QJsonObject messageBody(const QString &message)
{
    return {{"message"_L1, message}};
}

QJsonObject dataObject(const ApiResponse &response)
{
    return json_read::requireObject(json_read::asObject(response.data, "answer"_L1), "data"_L1);
}

} // namespace

QCoro::Task<Tickets> getTickets(TicketStatus status, int page)
{
    const ApiResponse response = co_await apiGet(u"tickets"_s, ticketsQuery(status, page));
    co_return Tickets::fromJson(json_read::asObject(response.data, "answer"_L1));
}

QCoro::Task<TicketMessages> getTicket(QString id, int page)
{
    // An id that is not a positive integer fails here, before a request is made.
    const QString path = ticketPath(id);
    const ApiResponse response = co_await apiGet(path, pageQuery(page));
    co_return TicketMessages::fromJson(json_read::asObject(response.data, "answer"_L1));
}

QCoro::Task<TicketMessage> sendTicketMessage(QString id, QString message)
{
    const QString path = ticketPath(id);
    const ApiResponse response = co_await apiPut(path, messageBody(message));
    TicketMessage sent = TicketMessage::fromJson(dataObject(response));
    eventBus().post<TicketUpdatedEvent>();
    co_return sent;
}

QCoro::Task<Ticket> createTicket(QString subject, QString message, QString productId, QString testId)
{
    QJsonObject body = messageBody(message);
    body.insert("subject"_L1, subject);
    // An empty id means none was given and its key is left out: product 12 with no test sends
    // message, subject and productId.
    if (!productId.isEmpty())
        body.insert("productId"_L1, productId);
    if (!testId.isEmpty())
        body.insert("testId"_L1, testId);
    const ApiResponse response = co_await apiPost(u"tickets"_s, body);
    Ticket ticket = Ticket::fromJson(dataObject(response));
    eventBus().post<TicketUpdatedEvent>();
    co_return ticket;
}

} // namespace support_repository
