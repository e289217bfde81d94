/*
 * Drives three support views: the tickets in one status, the conversation of one ticket, and the
 * form for a new one. The two lists supply fetch() to the paged base and drop repeated rows from
 * later pages; their setters reload only once start() has run, so properties set beforehand cause
 * no request. Both send coroutines run detached, allow one send at a time through m_sending, and
 * hold a QPointer because the object may be destroyed while the request is under way. A failed
 * send ends as a toast and leaves the typed text in place for another try.
 */
#include "screens/support/support_controllers.h"

#include "modules/support/support_repository.h"
#include "routing/router.h"
#include "services/api_path.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/event_bus.h"
#include "ui/toasts.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A later page read while the list changed underneath can repeat rows already shown (a new ticket
// or message pushes the others down by one); those are left out, so no row shows twice and the
// row index stays one row per id.
template <typename Model, typename Page> void dropListed(const Model &model, Page &page)
{
    // rowOf() gives a negative value for an id that is not listed. On a page with ids 7, 6 and 5
    // where 7 is already shown, 6 and 5 remain.
    page.data.removeIf([&model](const auto &item) { return model.rowOf(item.id) >= 0; });
}

} // namespace

// SupportTabModel

SupportTabModel::SupportTabModel(QObject *parent) : PagedList<Tickets>(parent)
{
    EventBus::instance().subscribe<TicketUpdatedEvent>(this, [this] {
        // A tab that has not been started has nothing to renew; its start() will load the list
        // anyway.
        if (m_started)
            refresh();
    });
}

void SupportTabModel::setStatus(TicketStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
    if (m_started)
        refresh();
}

void SupportTabModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

void SupportTabModel::openTicket(qint64 id)
{
    if (id > 0)
        Router::instance().push(u"/support/"_s + QString::number(id));
}

QCoro::Task<Tickets> SupportTabModel::fetch(int page)
{
    Tickets answer = co_await support_repository::getTickets(m_status, page);
    // Page 1 is left whole: compared with rows still listed from before a refresh, it would lose
    // those it shares with them.
    if (page > 1)
        dropListed(*this, answer);
    co_return answer;
}

// TicketViewModel

TicketViewModel::TicketViewModel(QObject *parent) : PagedList<TicketMessages>(parent)
{
    // A refresh ends with loading going off, a further page with the page counter moving: either
    // can bring the ticket.
    connect(this, &PagedListModel::loadingChanged, this, &TicketViewModel::ticketChanged);
    connect(this, &PagedListModel::pageChanged, this, &TicketViewModel::ticketChanged);
    connect(this, &PagedListModel::errorTextChanged, this, &TicketViewModel::ticketChanged);
}

void TicketViewModel::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit slugChanged();
    if (m_started)
        refresh();
}

QVariant TicketViewModel::ticketValue() const
{
    // Until a page has arrived there is no ticket, and QML sees the empty QVariant as undefined.
    return lastPage() ? QVariant::fromValue(lastPage()->ticket) : QVariant();
}

QString TicketViewModel::subject() const
{
    return lastPage() ? lastPage()->ticket.subject : QString();
}

bool TicketViewModel::canSend() const
{
    return lastPage() && !loading() && errorText().isEmpty() && lastPage()->ticket.isOpen();
}

void TicketViewModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void TicketViewModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

void TicketViewModel::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void TicketViewModel::sendMessage()
{
    startDetached(send(), "ticket message");
}

QCoro::Task<> TicketViewModel::send()
{
    if (!canSend() || m_sending)
        co_return;
    if (m_text.size() < kMinMessageLength) {
        toast::showToastFail(u"متن پیام باید حداقل ۲۰ کاراکتر داشته باشد"_s);
        co_return;
    }
    QPointer<TicketViewModel> self(this);
    emit sendStarted();
    setSending(true);
    // The text is copied because the field can change during the request, and the comparison
    // afterwards needs what was sent.
    const QString text = m_text;
    const QString id = QString::number(lastPage()->ticket.id);
    try {
        const TicketMessage sent = co_await support_repository::sendTicketMessage(id, text);
        if (!self)
            co_return;
        prependItem(sent);
        // Only what was sent leaves the field; anything typed meanwhile stays.
        if (m_text == text)
            setText({});
        emit messageSent();
    } catch (...) {
        // The leading :: selects the free function; errorText() alone would be the model's own
        // accessor. The text is taken inside the handler, where current_exception() still refers
        // to the failure.
        const QString failure = ::errorText(std::current_exception());
        if (!self)
            co_return;
        toast::showToastFail(failure);
    }
    // Reached after success and failure alike; without it m_sending would block every later send.
    setSending(false);
}

QCoro::Task<TicketMessages> TicketViewModel::fetch(int page)
{
    TicketMessages answer = co_await support_repository::getTicket(m_slug, page);
    if (page > 1) {
        dropListed(*this, answer);
        // The ticket stays the one its first page came with.
        if (lastPage())
            answer.ticket = lastPage()->ticket;
    }
    co_return answer;
}

// CreateTicketController

CreateTicketController::CreateTicketController(QObject *parent) : QObject(parent) {}

void CreateTicketController::setField(QString &field, const QString &text)
{
    if (text == field)
        return;
    field = text;
    emit fieldsChanged();
}

void CreateTicketController::setSubject(const QString &text)
{
    setField(m_subject, text);
}

void CreateTicketController::setMessage(const QString &text)
{
    setField(m_message, text);
}

void CreateTicketController::setProductId(const QString &id)
{
    setField(m_productId, id);
}

void CreateTicketController::setTestId(const QString &id)
{
    setField(m_testId, id);
}

QString CreateTicketController::attachmentText() const
{
    // Each number is its own left-to-right island in the right-to-left line.
    const auto isolated = [](const QString &id) -> QString { return QChar(0x2066) + id + QChar(0x2069); };
    // With m_testId "12" and no product there is one part, so no separator appears; with both, the
    // question comes first.
    QStringList parts;
    if (!m_testId.isEmpty())
        parts << u"سوال شماره "_s + isolated(m_testId);
    if (!m_productId.isEmpty())
        parts << u"محصول شماره "_s + isolated(m_productId);
    if (parts.isEmpty())
        return {};
    return u"همراه این درخواست: "_s + parts.join(u"، "_s);
}

QString CreateTicketController::validatorSubject(const QString &text)
{
    return text.size() < kMinLength ? u"متن عنوان نمی تواند کمتر از ۱۰ کاراکتر باشد"_s : QString();
}

QString CreateTicketController::validatorMessage(const QString &text)
{
    return text.size() < kMinLength ? u"متن پیام نمی تواند کمتر از ۱۰ کاراکتر باشد"_s : QString();
}

bool CreateTicketController::validate()
{
    // Both fields are checked before anything is announced, so a short subject and a short message
    // show their errors together. Focus goes to one field, the subject first. The errors are
    // renewed here and not while typing, so an old one stays until the next submit.
    const QString subjectError = validatorSubject(m_subject);
    const QString messageError = validatorMessage(m_message);
    if (subjectError != m_subjectError || messageError != m_messageError) {
        m_subjectError = subjectError;
        m_messageError = messageError;
        emit errorsChanged();
    }
    if (!subjectError.isEmpty())
        emit focusRequested(Subject);
    else if (!messageError.isEmpty())
        emit focusRequested(Message);
    return subjectError.isEmpty() && messageError.isEmpty();
}

void CreateTicketController::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void CreateTicketController::sendTicket()
{
    startDetached(send(), "new ticket");
}

QCoro::Task<> CreateTicketController::send()
{
    // m_sending is tested first, so a second tap during a request neither checks the form again
    // nor moves the focus.
    if (m_sending || !validate())
        co_return;
    QPointer<CreateTicketController> self(this);
    setSending(true);
    try {
        co_await support_repository::createTicket(m_subject, m_message, m_productId, m_testId);
        if (!self)
            co_return;
        // The flag drops before created(), since the view closes on that signal and may take this
        // object with it; nothing here touches a member afterwards.
        setSending(false);
        toast::showToastSuccess(u"درخواست شما باموفقیت ایجاد شد"_s);
        emit created();
    } catch (...) {
        const QString failure = ::errorText(std::current_exception());
        if (!self)
            co_return;
        toast::showToastFail(failure);
        setSending(false);
    }
}
