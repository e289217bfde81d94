#pragma once

#include "modules/support/ticket.h"

#include <QCoroTask>
#include <QString>

// The support endpoints: one request each through the service client; failures pass up unchanged.
// Ticket ids travel as decimal texts and go into a path only as positive integers.
namespace support_repository {

// Ten tickets of one status, newest activity first.
QCoro::Task<Tickets> getTickets(TicketStatus status, int page = 1);

// A ticket with one page of its messages, newest first.
QCoro::Task<TicketMessages> getTicket(QString id, int page = 1);

// Adds the user's message to a ticket; returns the stored message. Tells the ticket lists to
// reload.
QCoro::Task<TicketMessage> sendTicketMessage(QString id, QString message);

// Opens a ticket with its first message, optionally about a product and a question (ids as
// texts, sent only when given). Tells the ticket lists to reload.
QCoro::Task<Ticket> createTicket(QString subject, QString message, QString productId = {},
                                 QString testId = {});

} // namespace support_repository
