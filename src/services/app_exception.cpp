/*
 * Turns failures into the text a screen shows. The constructors of the ResponseException family
 * run answerText() over the service's JSON and keep the result as the message, so their toString()
 * only hands it back, while a plain AppException joins prefix and message. The errorText()
 * overloads accept whatever was thrown: the exception_ptr one rethrows to recover the type, then
 * passes the exception to the reference one.
 */
#include "services/app_exception.h"

#include <QJsonArray>
#include <QStringList>

using namespace Qt::StringLiterals;

AppException::AppException(std::optional<QString> message, QString prefix)
    : m_message(std::move(message)), m_prefix(std::move(prefix))
{}

QString AppException::toString() const
{
    return m_prefix + m_message.value_or(QString());
}

const char *AppException::what() const noexcept
{
    // The returned pointer needs storage that outlives this call, hence the mutable member. It
    // stays valid until the next what() on the same object or the object's end. toString() is
    // virtual, so a subclass's own text ends up here.
    m_what = toString().toUtf8();
    return m_what.constData();
}

FetchDataException::FetchDataException(std::optional<QString> message, int statusCode, Delivery delivery)
    : AppException(std::move(message), u"Error During Communication: "_s), m_statusCode(statusCode),
      m_delivery(delivery)
{}

namespace {
// The text of an answer: every validation message on its own line, else the service's message,
// else a fixed request to contact support. Never empty: callers tell a failure from a success by
// its text, and an empty one would pass a refusal off as saved.
QString answerText(const QJsonObject &data, const QStringList &errorsOrder)
{
    if (data.contains("errors"_L1)) {
        // toObject() gives an empty object when "errors" is some other type; no line is collected
        // then, and the service's message is tried next.
        const QJsonObject errors = data.value("errors"_L1).toObject();
        QStringList keys;
        // Keys in sent order come first, each once, then the rest sorted: errors {a, b, c} with
        // the order {b, a, b} gives b, a, c.
        for (const QString &key : errorsOrder)
            if (errors.contains(key) && !keys.contains(key))
                keys << key;
        for (const QString &key : errors.keys())
            if (!keys.contains(key))
                keys << key;
        QStringList lines;
        for (const QString &key : keys) {
            const QJsonValue value = errors.value(key);
            // A lone message instead of a list is still that message.
            const QJsonArray list = value.isArray() ? value.toArray() : QJsonArray{value};
            QStringList messages;
            // Going through QVariant turns a number into its digits; null or a nested object
            // becomes an empty string.
            for (const QJsonValue message : list)
                messages << message.toVariant().toString();
            lines << messages.join(u'\n');
        }
        if (QString text = lines.join(u'\n'); !text.trimmed().isEmpty())
            return text;
    }
    if (QString message = data.value("message"_L1).toVariant().toString(); !message.trimmed().isEmpty())
        return message;
    return u"خطا در دریافت اطلاعات از سرور. لطفا با پشتیبانی درتماس باشید"_s;
}
} // namespace

// The base is initialised before m_data, so answerText() reads data before it is moved from.
ResponseException::ResponseException(QJsonObject data, QString prefix, const QStringList &errorsOrder)
    : AppException(answerText(data, errorsOrder), std::move(prefix)), m_data(std::move(data))
{}

QString ResponseException::toString() const
{
    // The prefix is left out: the service's text is shown as it came.
    return message().value_or(QString());
}

BadRequestException::BadRequestException(QJsonObject data, const QStringList &errorsOrder)
    : ResponseException(std::move(data), u"Invalid Request: "_s, errorsOrder)
{}

UnauthorisedException::UnauthorisedException(QJsonObject data, const QStringList &errorsOrder)
    : ResponseException(std::move(data), u"Unauthorised: "_s, errorsOrder)
{}

UnProcessableEntityException::UnProcessableEntityException(QJsonObject data, const QStringList &errorsOrder)
    : ResponseException(std::move(data), u"Invalid Request: "_s, errorsOrder)
{}

InvalidPathException::InvalidPathException(QString message)
    : AppException(std::move(message), u"Invalid Request: "_s)
{}

TypeError::TypeError(const QString &message) : std::runtime_error(message.toStdString()) {}

RangeError::RangeError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString errorText(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppException *>(&error))
        return app->toString();
    return QString::fromUtf8(error.what());
}

bool cancelledByUser(const std::exception_ptr &error)
{
    // Rethrowing is the way to get at the type behind the pointer, which must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const FetchDataException &e) {
        return e.cancelled();
    } catch (...) {
        return false;
    }
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return u"Unknown error"_s;
    }
}
