#pragma once

#include "modules/support/ticket.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One tab of the support screen: the user's tickets in one status, ten at a time. It loads again
// after every new ticket or message.
class SupportTabModel : public PagedList<Tickets>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(support::TicketStatus status READ status WRITE setStatus NOTIFY statusChanged)

public:
    explicit SupportTabModel(QObject *parent = nullptr);

    TicketStatus status() const { return m_status; }
    void setStatus(TicketStatus status);
    // Starts the first load once, when the tab is first shown; later calls do nothing.
    Q_INVOKABLE void start();
    // Opens the conversation of a listed ticket.
    Q_INVOKABLE void openTicket(qint64 id);

signals:
    void statusChanged();

protected:
    QCoro::Task<Tickets> fetch(int page) override;

private:
    TicketStatus m_status = TicketStatus::answered;
    bool m_started = false;
};

// The conversation of one ticket ("/support/:slug"): its messages newest first (the view draws
// them bottom-up), older pages on demand, and the user's reply while the ticket is open.
class TicketViewModel : public PagedList<TicketMessages>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(QVariant ticket READ ticketValue NOTIFY ticketChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY ticketChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY ticketChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    // The shortest message accepted, in UTF-16 code units.
    static constexpr int kMinMessageLength = 20;

    explicit TicketViewModel(QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    QVariant ticketValue() const;
    QString subject() const;
    // The messages are loaded and the ticket still takes messages.
    bool canSend() const;
    bool sending() const { return m_sending; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // Starts the first load once; later calls do nothing. A new slug loads again.
    Q_INVOKABLE void start();
    // The send button: checks the text and sends it; nothing while a send runs.
    Q_INVOKABLE void sendMessage();
    QCoro::Task<> send();

signals:
    void slugChanged();
    void ticketChanged();
    void sendingChanged();
    void textChanged();
    // A send is leaving: the view takes the focus off the field.
    void sendStarted();
    // The message was accepted and is the newest row: the view scrolls to it.
    void messageSent();

protected:
    QCoro::Task<TicketMessages> fetch(int page) override;

private:
    void setSending(bool sending);

    QString m_slug;
    QString m_text;
    bool m_sending = false;
    bool m_started = false;
};

// A new ticket ("/support-create"), possibly about a question or a product; the subject may come
// ready-made from the question's report action.
class CreateTicketController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY fieldsChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY fieldsChanged)
    Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY fieldsChanged)
    Q_PROPERTY(QString testId READ testId WRITE setTestId NOTIFY fieldsChanged)
    Q_PROPERTY(QString subjectError READ subjectError NOTIFY errorsChanged)
    Q_PROPERTY(QString messageError READ messageError NOTIFY errorsChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QString attachmentText READ attachmentText NOTIFY fieldsChanged)

public:
    enum Field { Subject, Message };
    Q_ENUM(Field)
    static constexpr int kMinLength = 10;

    explicit CreateTicketController(QObject *parent = nullptr);

    const QString &subject() const { return m_subject; }
    void setSubject(const QString &text);
    const QString &message() const { return m_message; }
    void setMessage(const QString &text);
    const QString &productId() const { return m_productId; }
    void setProductId(const QString &id);
    const QString &testId() const { return m_testId; }
    void setTestId(const QString &id);
    const QString &subjectError() const { return m_subjectError; }
    const QString &messageError() const { return m_messageError; }
    bool sending() const { return m_sending; }
    // What travels with the ticket besides its text (the question and product of a report), so
    // the student sees it before sending; empty when nothing does.
    QString attachmentText() const;

    // The message under the field, or an empty text when the value passes.
    Q_INVOKABLE static QString validatorSubject(const QString &text);
    Q_INVOKABLE static QString validatorMessage(const QString &text);

    // The submit button: checks the form and creates the ticket; nothing while a send runs.
    Q_INVOKABLE void sendTicket();
    QCoro::Task<> send();

signals:
    void fieldsChanged();
    void errorsChanged();
    void sendingChanged();
    // A check failed: the view focuses that field.
    void focusRequested(int field);
    // The ticket was created: the view closes.
    void created();

private:
    bool validate();
    // Keeps a changed field and announces it; the same text changes nothing.
    void setField(QString &field, const QString &text);
    void setSending(bool sending);

    QString m_subject;
    QString m_message;
    QString m_productId;
    QString m_testId;
    QString m_subjectError;
    QString m_messageError;
    bool m_sending = false;
};
