/*
 * Converts tickets and their messages between JSON, QML values and readable text, and holds the
 * labels and colours of the ticket statuses. Parsing goes from the page inwards: a page reads its
 * list, each item reads its own fields, and a ticket hands an attached product or test to that
 * record's parser. An exception at any depth ends the whole parse, so no half-filled record is
 * returned. Timestamps stay as received text and are formatted only when their display text is
 * asked for.
 */
#include "modules/support/ticket.h"

#include "helpers/date_time.h"
#include "services/json_read.h"
#include "services/record_lists.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;
using namespace json_read;
using namespace record_lists;
using record_util::text;
using record_util::toVariant;

namespace support {

QString statusLabel(TicketStatus status)
{
    switch (status) {
    case TicketStatus::pending:
        return u"در حال بررسی"_s;
    case TicketStatus::answered:
        return u"پاسخ داده شده"_s;
    // Completed leaves the switch and shares the final return, which also gives a value outside
    // the enumeration a label. Without a default case, compilers that check switches can point out
    // a status added later.
    case TicketStatus::completed:
        break;
    }
    return u"بسته شده"_s;
}

std::optional<QColor> statusColor(TicketStatus status)
{
    switch (status) {
    case TicketStatus::pending:
        // The number is alpha, red, green, blue: FF is fully opaque, then A5, 7F, 12. fromRgba
        // keeps the alpha byte, which the QColor(QRgb) constructor ignores.
        return QColor::fromRgba(0xFFA57F12);
    case TicketStatus::answered:
        return QColor::fromRgba(0xFF008000);
    case TicketStatus::completed:
        break;
    }
    return std::nullopt;
}

} // namespace support

namespace {

QString dateWithTime(const QString &iso)
{
    return date_time::formatDate(iso, u"fa"_s, u"/"_s, true);
}

} // namespace

// Ticket

QString Ticket::createdAtText() const
{
    return dateWithTime(createdAt);
}

QString Ticket::productTitle() const
{
    // An empty string rather than undefined lets QML bind the title without first testing for a
    // product.
    return product ? product->title : QString();
}

Ticket Ticket::fromJson(const QJsonObject &json)
{
    Ticket t;
    t.id = requireInt64(json, "id"_L1);
    t.subject = requireString(json, "subject"_L1);
    t.status = wire_enum::requireEnum<TicketStatus>(json, "status"_L1);
    // An attached product is parsed in full, so one bad field inside it fails the ticket; with
    // none attached the optional stays empty.
    if (const auto product = optObject(json, "product"_L1))
        t.product = Product::fromJson(*product);
    if (const auto test = optObject(json, "test"_L1))
        t.test = Test::fromJson(*test);
    t.createdAt = requireString(json, "createdAt"_L1);
    t.updatedAt = requireString(json, "updatedAt"_L1);
    return t;
}

QJsonObject Ticket::toJson() const
{
    return {{"id"_L1, id},
            {"subject"_L1, subject},
            {"status"_L1, wire_enum::wireText(status)},
            {"product"_L1, orNull(product)},
            {"test"_L1, orNull(test)},
            {"createdAt"_L1, createdAt},
            {"updatedAt"_L1, updatedAt}};
}

QString Ticket::toString() const
{
    // The status prints with its enumeration name, such as TicketStatus.pending, while toJson
    // writes plain pending.
    return recordText("Ticket"_L1, {{"id"_L1, text(id)},
                                    {"subject"_L1, subject},
                                    {"status"_L1, wire_enum::text(status)},
                                    {"product"_L1, text(product)},
                                    {"test"_L1, text(test)},
                                    {"createdAt"_L1, createdAt},
                                    {"updatedAt"_L1, updatedAt}});
}

QVariant Ticket::productValue() const
{
    return toVariant(product);
}

QVariant Ticket::testValue() const
{
    return toVariant(test);
}

QVariant Ticket::statusColorValue() const
{
    // A completed ticket has no colour, so the QML side has to supply its own.
    return toVariant(support::statusColor(status));
}

size_t qHash(const Ticket &v, size_t seed)
{
    // Covers the same fields that operator== compares. A hash may leave a field out but must not
    // include anything equality ignores, or equal tickets could hash differently.
    return record_util::hashAll(seed, v.id, v.subject, v.status, v.product, v.test, v.createdAt, v.updatedAt);
}

// TicketMessage

QString TicketMessage::createdAtText() const
{
    return dateWithTime(createdAt);
}

QString TicketMessage::senderLabel() const
{
    return fromSupport ? u"پشتیبان"_s : u"شما"_s;
}

TicketMessage TicketMessage::fromJson(const QJsonObject &json)
{
    TicketMessage m;
    m.id = requireInt64(json, "id"_L1);
    m.fromSupport = requireBool(json, "fromSupport"_L1);
    m.type = wire_enum::requireEnum<FileType>(json, "type"_L1);
    m.message = requireString(json, "message"_L1);
    m.createdAt = requireString(json, "createdAt"_L1);
    return m;
}

QJsonObject TicketMessage::toJson() const
{
    return {{"id"_L1, id},
            {"fromSupport"_L1, fromSupport},
            {"type"_L1, wire_enum::wireText(type)},
            {"message"_L1, message},
            {"createdAt"_L1, createdAt}};
}

QString TicketMessage::toString() const
{
    return recordText("TicketMessage"_L1, {{"id"_L1, text(id)},
                                           {"fromSupport"_L1, text(fromSupport)},
                                           {"type"_L1, wire_enum::text(type)},
                                           {"message"_L1, message},
                                           {"createdAt"_L1, createdAt}});
}

size_t qHash(const TicketMessage &v, size_t seed)
{
    return record_util::hashAll(seed, v.id, v.fromSupport, v.type, v.message, v.createdAt);
}

// Tickets

Tickets Tickets::merge(const Tickets &next) const
{
    // With tickets 9, 8, 7 here and 7, 6 on the next page, the result holds 9, 8, 7, 6.
    return mergePagesUnique(*this, next);
}

Tickets Tickets::fromJson(const QJsonObject &json)
{
    return readPage<Tickets>(json);
}

QJsonObject Tickets::toJson() const
{
    return pageJson(*this);
}

QString Tickets::toString() const
{
    return recordText("Tickets"_L1, {{"data"_L1, listText(data)},
                                     {"hasMorePages"_L1, text(hasMorePages)},
                                     {"totalPages"_L1, text(totalPages)},
                                     {"total"_L1, text(total)}});
}

QVariantList Tickets::dataList() const
{
    return variantList(data);
}

size_t qHash(const Tickets &v, size_t seed)
{
    return pageHash(v, seed);
}

// TicketMessages

TicketMessages TicketMessages::merge(const TicketMessages &next) const
{
    TicketMessages merged = mergePagesUnique(*this, next);
    // Set explicitly because the ticket lies outside the shared page fields; merging page after
    // page therefore keeps the ticket of the first page.
    merged.ticket = ticket;
    return merged;
}

TicketMessages TicketMessages::fromJson(const QJsonObject &json)
{
    TicketMessages m = readPage<TicketMessages>(json);
    // The ticket is required beside the list; a page without it throws instead of carrying a
    // default ticket with id 0.
    m.ticket = Ticket::fromJson(requireObject(json, "ticket"_L1));
    return m;
}

QJsonObject TicketMessages::toJson() const
{
    return {{"data"_L1, toJsonArray(data)},
            {"ticket"_L1, ticket.toJson()},
            {"hasMorePages"_L1, hasMorePages},
            {"totalPages"_L1, totalPages},
            {"total"_L1, total}};
}

QString TicketMessages::toString() const
{
    return recordText("TicketMessages"_L1, {{"data"_L1, listText(data)},
                                            {"ticket"_L1, ticket.toString()},
                                            {"hasMorePages"_L1, text(hasMorePages)},
                                            {"totalPages"_L1, text(totalPages)},
                                            {"total"_L1, text(total)}});
}

QVariantList TicketMessages::dataList() const
{
    return variantList(data);
}

size_t qHash(const TicketMessages &v, size_t seed)
{
    // The page hash becomes the seed, so the result depends on both the page fields and the
    // ticket.
    return record_util::hashAll(pageHash(v, seed), v.ticket);
}
