// Support tickets: lists by status, a ticket with its messages, new tickets and replies.
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Lets a user open support tickets, follow them and reply. Tickets are rows with a status, and
// their messages live in a separate table; a new ticket and its first message are written
// together, as are a reply and the ticket's return to "pending". After each such write an
// automatic reply is scheduled for the ticket. Reading goes through shared helpers that turn query
// rows into JSON by column position, so the SELECT lists and the helpers must change together.
// loadTicket is also the ownership check for a single ticket.
const QStringList kStatuses{u"pending"_s, u"answered"_s, u"completed"_s};

// Users write plain text; it is shown as HTML, so it is escaped and its line breaks kept.
QString userTextAsHtml(const QString &text)
{
    // Escaping has to come before the line breaks are replaced, or the inserted tags would be
    // escaped too. "a<b", a line break and "c" become "a&lt;b<br>c". Trimming first removes blank
    // lines at either end.
    QString html = text.trimmed().toHtmlEscaped();
    html.replace(u"\n"_s, u"<br>"_s);
    return html;
}

// Expects a query already placed on a row. Product and test are sent as null when the ticket has
// none or when the stored id no longer leads to a product or question, so an old ticket remains
// readable.
QJsonObject ticketJson(ServiceContext &context, Viewer &viewer, const QSqlQuery &q)
{
    // Columns: id, subject, status, product_id, question_id, created_at, updated_at
    QJsonValue product = QJsonValue::Null;
    if (const ProductRow *row = context.catalogue().product(q.value(3).toInt()))
        product = productJson(context, *row, viewer);
    QJsonValue test = QJsonValue::Null;
    if (!q.value(4).isNull()) {
        const QList<QuestionRow> rows = loadQuestions(context.db(), u"WHERE q.id = ?"_s, {q.value(4)});
        if (!rows.isEmpty())
            test = testJson(context, rows.first(), viewer);
    }
    return QJsonObject{{u"id"_s, q.value(0).toLongLong()},
                       {u"subject"_s, q.value(1).toString()},
                       {u"status"_s, q.value(2).toString()},
                       {u"product"_s, product},
                       {u"test"_s, test},
                       {u"createdAt"_s, context.iso(q.value(5).toLongLong())},
                       {u"updatedAt"_s, context.iso(q.value(6).toLongLong())}};
}

// The column order must match the positions ticketJson reads. The trailing space lets callers
// append their WHERE clause directly.
const QString kTicketColumns =
    u"SELECT id, subject, status, product_id, question_id, created_at, updated_at FROM tickets "_s;

// The user id is part of the condition, so someone else's ticket is reported as not found, just
// like an id that doesn't exist.
QJsonObject loadTicket(ServiceContext &context, Viewer &viewer, qint64 ticketId)
{
    QSqlQuery q =
        context.db().exec(kTicketColumns + u"WHERE id = ? AND user_id = ?"_s, {ticketId, viewer.userId()});
    if (!q.next())
        throw ApiError::notFound(u"درخواست پشتیبانی یافت نشد"_s);
    return ticketJson(context, viewer, q);
}

// Reads id, from_support, type, message and created_at by position, so both queries that feed it
// must select them in that order. User messages were turned into HTML when stored and must not be
// escaped again here.
QJsonObject messageJson(ServiceContext &context, const QSqlQuery &q)
{
    return QJsonObject{{u"id"_s, q.value(0).toLongLong()},
                       {u"fromSupport"_s, q.value(1).toBool()},
                       {u"type"_s, q.value(2).toString()},
                       {u"message"_s, q.value(3).toString()},
                       {u"createdAt"_s, context.iso(q.value(4).toLongLong())}};
}

// Returns 0 for "not given", which covers a missing field, null and blank text. A bad value also
// returns 0 but adds a complaint, so the caller must check the validation before trusting the 0.
// Both 12 and "12" give 12, while "abc", "0", -3 and 2.5 are refused.
int optionalId(const QJsonObject &body, const QString &key, Validation &validation, const QString &message)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty()))
        return 0;
    // A JSON number starts as valid, and for anything else the text conversion sets the flag. A
    // boolean or an object converts to empty text and so ends up refused.
    bool ok = value.isDouble();
    const int id = ok ? value.toInt() : value.toString().trimmed().toInt(&ok);
    if (!ok || id <= 0) {
        validation.add(key, message);
        return 0;
    }
    return id;
}

} // namespace

void registerSupportRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("GET", u"api/tickets"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QString status = request.queryValue(u"status"_s);
        // No status means no filter. An unknown one is refused rather than answered with an empty
        // list that would look like a real result.
        if (!status.isEmpty() && !kStatuses.contains(status))
            throw ApiError::invalid(u"status"_s, u"وضعیت درخواست معتبر نیست"_s);
        const QString where = u"WHERE user_id = ? AND (? = '' OR status = ?)"_s;
        const QVariantList binds{userId, status, status};
        // The count uses the same condition and values as the page query below, so the page
        // numbers fit the filtered list.
        const int total = context.db().scalar(u"SELECT COUNT(*) FROM tickets "_s + where, binds).toInt();
        const PageWindow window = pageWindow(request, 10, total);
        Viewer viewer(context, userId);
        // The id settles the order of tickets updated in the same second. Without it such tickets
        // could swap places between two pages and be shown twice or missed.
        QSqlQuery q = context.db().exec(kTicketColumns + where +
                                            u" ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?"_s,
                                        binds + QVariantList{window.perPage, window.offset()});
        QJsonArray data;
        while (q.next())
            data.append(ticketJson(context, viewer, q));
        return Response::json(window.envelope(data));
    });

    server.route("GET", u"api/tickets/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const qint64 ticketId = request.param(u"id"_s).toLongLong();
        Viewer viewer(context, userId);
        // This must come before the messages are read: it stops the request if the ticket isn't
        // the user's, and the two message queries below filter by ticket id alone.
        const QJsonObject ticket = loadTicket(context, viewer, ticketId);
        const int total =
            context.db()
                .scalar(u"SELECT COUNT(*) FROM ticket_messages WHERE ticket_id = ?"_s, {ticketId})
                .toInt();
        const PageWindow window = pageWindow(request, 20, total);
        // Newest messages come first, so the first page holds the end of the conversation.
        QSqlQuery q = context.db().exec(
            u"SELECT id, from_support, type, message, created_at FROM ticket_messages WHERE ticket_id = ? "
            "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"_s,
            {ticketId, window.perPage, window.offset()});
        QJsonArray data;
        while (q.next())
            data.append(messageJson(context, q));
        QJsonObject envelope = window.envelope(data);
        // The ticket travels beside the page of messages, so the client needs no second request
        // for its subject and status.
        envelope.insert(u"ticket"_s, ticket);
        return Response::json(envelope);
    });

    server.route("PUT", u"api/tickets/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const qint64 ticketId = request.param(u"id"_s).toLongLong();
        const QString message = request.json().value(u"message"_s).toString().trimmed();
        if (message.isEmpty())
            throw ApiError::invalid(u"message"_s, u"متن پیام را وارد کنید"_s);
        // The limit applies to the trimmed text as typed. The stored HTML may be longer, since a
        // single "<" becomes four characters.
        if (message.size() > 5000)
            throw ApiError::invalid(u"message"_s, u"متن پیام بیش از حد طولانی است"_s);
        Viewer viewer(context, userId);
        const QJsonObject ticket = loadTicket(context, viewer, ticketId);
        // A completed ticket is closed for good as far as the user is concerned; "pending" and
        // "answered" ones accept replies.
        if (ticket.value(u"status"_s).toString() == u"completed"_s)
            throw ApiError::badRequest(u"این درخواست بسته شده است و پیام جدید نمی پذیرد"_s);
        Database &db = context.db();
        const qint64 now = context.clock().nowSecs();
        const qint64 messageId = db.transaction([&]() {
            const qint64 id = db.insert(
                u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, 0, 'text', ?, ?)"_s,
                {ticketId, userTextAsHtml(message), now});
            // A reply puts an answered ticket back among the pending ones, and the new time moves
            // it to the top of the list, which is sorted by updated_at.
            db.exec(u"UPDATE tickets SET status = 'pending', updated_at = ? WHERE id = ?"_s, {now, ticketId});
            return id;
        });
        // Scheduled only after the transaction, so the user's message is already stored when the
        // automatic reply is planned.
        context.scheduleAutoReply(ticketId);
        QSqlQuery q =
            db.exec(u"SELECT id, from_support, type, message, created_at FROM ticket_messages WHERE id = ?"_s,
                    {messageId});
        // A query starts before its first row, so this step is needed before messageJson can read
        // the columns. The row is read back so that the answer shows the message as stored, in its
        // HTML form.
        q.next();
        return Response::json(QJsonObject{{u"data"_s, messageJson(context, q)}});
    });

    server.route("POST", u"api/tickets"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        const QString subject = body.value(u"subject"_s).toString().trimmed();
        const QString message = body.value(u"message"_s).toString().trimmed();
        // Unlike the reply handler, which stops at the first problem, this one collects them all
        // so that the form can mark each wrong field at once.
        Validation validation;
        if (subject.isEmpty())
            validation.add(u"subject"_s, u"عنوان درخواست را وارد کنید"_s);
        else if (subject.size() > 200)
            validation.add(u"subject"_s, u"عنوان درخواست بیش از حد طولانی است"_s);
        if (message.isEmpty())
            validation.add(u"message"_s, u"متن پیام را وارد کنید"_s);
        else if (message.size() > 5000)
            validation.add(u"message"_s, u"متن پیام بیش از حد طولانی است"_s);
        // Not const, because a question given without a product fills it in below.
        int productId = optionalId(body, u"productId"_s, validation, u"محصول معتبر نیست"_s);
        const int testId = optionalId(body, u"testId"_s, validation, u"شماره تست معتبر نیست"_s);
        if (productId > 0 && !context.catalogue().product(productId))
            validation.add(u"productId"_s, u"محصول مورد نظر یافت نشد"_s);
        if (testId > 0) {
            // The question must exist, and it supplies the product if none was given: a ticket
            // about a question of product 7 is filed under product 7 even when the request names
            // only the question.
            const QList<QuestionRow> rows = loadQuestions(context.db(), u"WHERE q.id = ?"_s, {testId});
            if (rows.isEmpty())
                validation.add(u"testId"_s, u"تست مورد نظر یافت نشد"_s);
            else if (productId == 0)
                productId = rows.first().productId;
        }
        validation.throwIfAny();

        Database &db = context.db();
        const qint64 now = context.clock().nowSecs();
        // The ticket is inserted first because its message needs the new id. One transaction keeps
        // a ticket from being left without its opening message.
        const qint64 ticketId = db.transaction([&]() {
            const qint64 id = db.insert(
                u"INSERT INTO tickets (user_id, subject, status, product_id, question_id, created_at, updated_at) VALUES (?, ?, 'pending', ?, ?, ?, ?)"_s,
                {userId, subject, productId > 0 ? QVariant(productId) : QVariant(),
                 testId > 0 ? QVariant(testId) : QVariant(), now, now});
            db.exec(
                u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, 0, 'text', ?, ?)"_s,
                {id, userTextAsHtml(message), now});
            return id;
        });
        context.scheduleAutoReply(ticketId);
        Viewer viewer(context, userId);
        // The ticket is loaded back from the database, so the answer has the same shape as an
        // entry in the list.
        return Response::json(QJsonObject{{u"message"_s, u"درخواست شما باموفقیت ایجاد شد"_s},
                                          {u"data"_s, loadTicket(context, viewer, ticketId)}});
    });
}

} // namespace service
