#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

// Failures that screens show to the user. toString() is the text on screen.
class AppException : public std::exception
{
public:
    AppException(std::optional<QString> message, QString prefix);

    const std::optional<QString> &message() const { return m_message; }
    const QString &prefix() const { return m_prefix; }
    virtual QString toString() const;
    const char *what() const noexcept override;

private:
    std::optional<QString> m_message;
    QString m_prefix;
    mutable QByteArray m_what;
};

// Whether a failed request can have changed something on the service.
enum class Delivery {
    notSent, // it certainly never reached the service (refused, no host, nothing written yet)
    refused, // the service turned it away without acting and asked to try later (408, 429)
    unknown, // it may have been acted on: the request was written and its answer is lost or unusable
};

// The service could not be reached, or answered with a status we do not handle. statusCode() is
// that status, 0 when no answer came (no connection, a dropped one, a time-out).
class FetchDataException : public AppException
{
public:
    explicit FetchDataException(std::optional<QString> message, int statusCode = 0,
                                Delivery delivery = Delivery::unknown);
    int statusCode() const { return m_statusCode; }
    Delivery delivery() const { return m_delivery; }
    // Nothing (usable) came back, the service failed (5xx) or asked to be tried later (408,
    // 429): worth trying again, and not a refusal.
    bool isCommunicationFailure() const
    {
        return m_statusCode == 0 || m_statusCode == 200 || m_statusCode >= 500 || m_statusCode == 408 ||
               m_statusCode == 429;
    }
    // How long the service asked to be left alone (Retry-After), 0 when it did not say.
    int retryAfterMs() const { return m_retryAfterMs; }
    void setRetryAfterMs(int milliseconds) { m_retryAfterMs = milliseconds; }
    // The user stopped waiting: nothing to report to them.
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }

private:
    int m_statusCode;
    Delivery m_delivery;
    int m_retryAfterMs = 0;
    bool m_cancelled = false;
};

// A failure that carries the service's JSON answer; its text comes from that answer.
class ResponseException : public AppException
{
public:
    const QJsonObject &data() const { return m_data; }
    QString toString() const override;

protected:
    // errorsOrder lists the keys of data["errors"] in the order the service sent them
    // (QJsonObject itself keeps keys sorted); keys it misses follow in sorted order.
    ResponseException(QJsonObject data, QString prefix, const QStringList &errorsOrder);

private:
    QJsonObject m_data;
};

class BadRequestException : public ResponseException
{
public:
    explicit BadRequestException(QJsonObject data, const QStringList &errorsOrder = {});
};

class UnauthorisedException : public ResponseException
{
public:
    explicit UnauthorisedException(QJsonObject data, const QStringList &errorsOrder = {});
};

class UnProcessableEntityException : public ResponseException
{
public:
    explicit UnProcessableEntityException(QJsonObject data, const QStringList &errorsOrder = {});
};

// A request refused before it was sent: a slug or id that cannot be one segment of its path.
class InvalidPathException : public AppException
{
public:
    explicit InvalidPathException(QString message);
};

// A value that does not have the expected type (JSON answers, stored records).
class TypeError : public std::runtime_error
{
public:
    explicit TypeError(const QString &message);
};

// Input that ends before the value it announced (stored records).
class RangeError : public std::runtime_error
{
public:
    explicit RangeError(const QString &message);
};

// Whether the failure is a request the user stopped waiting for (nothing to tell them).
bool cancelledByUser(const std::exception_ptr &error);

// The text a screen shows for any failure caught as std::exception.
QString errorText(const std::exception &error);
QString errorText(std::exception_ptr error);
