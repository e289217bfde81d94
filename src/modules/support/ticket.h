#pragma once

#include "modules/shop/catalogue_enums.h"
#include "modules/shop/product.h"
#include "modules/shop/wire_enum.h"
#include "modules/test/test_records.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where a ticket stands. QML reads the values as Support.TicketStatus.pending and so on.
namespace support {
Q_NAMESPACE
QML_NAMED_ELEMENT(Support)

enum class TicketStatus { pending, answered, completed };
Q_ENUM_NS(TicketStatus)

inline size_t qHash(TicketStatus value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}

// The label of a status as the cards and tabs show it.
QString statusLabel(TicketStatus status);
// The colour of the status chip; none for a closed ticket, which takes the theme's primary colour.
std::optional<QColor> statusColor(TicketStatus status);

} // namespace support

using support::TicketStatus;

template <> struct wire_enum::WireNames<TicketStatus>
{
    static inline const QLatin1StringView name{"TicketStatus"};
    static inline const std::array values{QLatin1StringView("pending"), QLatin1StringView("answered"),
                                          QLatin1StringView("completed")};
};

// A conversation with the support staff, possibly about a product or a question.
struct Ticket
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(support::TicketStatus status MEMBER status)
    Q_PROPERTY(QVariant product READ productValue)
    Q_PROPERTY(QVariant test READ testValue)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(QString updatedAt MEMBER updatedAt)
    Q_PROPERTY(QString createdAtText READ createdAtText)
    Q_PROPERTY(QString productTitle READ productTitle)
    Q_PROPERTY(QString statusLabel READ statusLabel)
    Q_PROPERTY(QVariant statusColor READ statusColorValue)
    Q_PROPERTY(bool isOpen READ isOpen)

public:
    qint64 id = 0;
    QString subject;
    TicketStatus status = TicketStatus::pending;
    std::optional<Product> product;
    std::optional<Test> test;
    QString createdAt;
    QString updatedAt;

    // Jalali date and time of creation, e.g. "1405/09/24 10:30".
    QString createdAtText() const;
    // The product's title; empty without a product.
    QString productTitle() const;
    QString statusLabel() const { return support::statusLabel(status); }
    // Still taking messages: waiting for support or answered by it.
    bool isOpen() const { return status != TicketStatus::completed; }

    bool operator==(const Ticket &) const = default;
    static Ticket fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    QVariant productValue() const;
    QVariant testValue() const;
    QVariant statusColorValue() const;
};
size_t qHash(const Ticket &value, size_t seed = 0);

// One message of a ticket's conversation.
struct TicketMessage
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(bool fromSupport MEMBER fromSupport)
    Q_PROPERTY(catalogue::FileType type MEMBER type)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(QString createdAtText READ createdAtText)
    Q_PROPERTY(QString senderLabel READ senderLabel)
    Q_PROPERTY(bool isText READ isText)

public:
    qint64 id = 0;
    bool fromSupport = false;
    FileType type = FileType::text;
    QString message; // HTML
    QString createdAt;

    QString createdAtText() const;
    // "پشتیبان" for the staff, "شما" for the user.
    QString senderLabel() const;
    // Only text messages are shown.
    bool isText() const { return type == FileType::text; }

    bool operator==(const TicketMessage &) const = default;
    static TicketMessage fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
};
size_t qHash(const TicketMessage &value, size_t seed = 0);

// One page of the user's tickets in one status.
struct Tickets
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<Ticket> data;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's tickets followed by the next page's, with the next page's totals. A ticket that
    // reached this status since this page was read pushes the others down, so the next page can
    // repeat one already listed: it is left out.
    Tickets merge(const Tickets &next) const;

    bool operator==(const Tickets &) const = default;
    static Tickets fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
    QVariantList dataList() const;
};
size_t qHash(const Tickets &value, size_t seed = 0);

// One page of a ticket's messages, newest first, with the ticket itself.
struct TicketMessages
{
    Q_GADGET
    Q_PROPERTY(QVariantList data READ dataList)
    Q_PROPERTY(Ticket ticket MEMBER ticket)
    Q_PROPERTY(bool hasMorePages MEMBER hasMorePages)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(qint64 total MEMBER total)

public:
    QList<TicketMessage> data;
    Ticket ticket;
    bool hasMorePages = false;
    qint64 totalPages = 0;
    qint64 total = 0;

    // This page's messages followed by the next (older) page's, with the next page's totals and
    // this page's ticket. A message written since this page was read shifts the pages by one, so
    // the next page can start with a message already listed: it is left out.
    TicketMessages merge(const TicketMessages &next) const;

    bool operator==(const TicketMessages &) const = default;
    static TicketMessages fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;
    QVariantList dataList() const;
};
size_t qHash(const TicketMessages &value, size_t seed = 0);
