/*
 * Keeps a stack of open confirmation dialogs and turns the way each one ends into a future.
 * Opening appends a request and announces the new top; accept, reject and dismiss all meet in
 * finish(), whose closed signal makes Dialogs drop the request before the result is published.
 * Coroutine callers await that future, while views hand in a script callback that is chained to
 * it.
 */
#include "ui/dialogs.h"

#include <QCoroFuture>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

ConfirmDialogRequest::ConfirmDialogRequest(QString title, QString positiveText, QString negativeText,
                                           std::function<void()> onAccept, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_positiveText(std::move(positiveText)),
      m_negativeText(std::move(negativeText)), m_onAccept(std::move(onAccept))
{
    // A promise has to be started before it can take a result or count as running.
    m_promise.start();
}

ConfirmDialogRequest::~ConfirmDialogRequest()
{
    // A future that never finishes would leave its awaiting caller hanging.
    if (!m_finished) {
        m_promise.addResult(std::nullopt);
        m_promise.finish();
    }
}

void ConfirmDialogRequest::accept()
{
    finish(true);
}

void ConfirmDialogRequest::reject()
{
    finish(false);
}

void ConfirmDialogRequest::dismiss()
{
    finish(std::nullopt);
}

// The first ending wins; later calls change nothing.
void ConfirmDialogRequest::finish(std::optional<bool> result)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that ends the request again returns at once.
    m_finished = true;
    // Dialogs unlists the request here and schedules its deletion; deleteLater() waits for the
    // event loop, so the members used below are still alive.
    emit closed();
    if (result == true && m_onAccept)
        m_onAccept();
    // Published last, because waiting code can resume right here and expects the dialog gone and
    // onAccept done.
    m_promise.addResult(result);
    m_promise.finish();
}

Dialogs &Dialogs::instance()
{
    static Dialogs *dialogs = new Dialogs; // lives for the whole process
    return *dialogs;
}

Dialogs *Dialogs::create(QQmlEngine *, QJSEngine *)
{
    // The object is shared with C++ callers, so the engine must not delete it when it shuts down.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString Dialogs::defaultPositiveText()
{
    return u"بله"_s;
}

QString Dialogs::defaultNegativeText()
{
    return u"خیر"_s;
}

ConfirmDialogRequest *Dialogs::open(const QString &title, const QString &positiveText,
                                    const QString &negativeText, std::function<void()> onAccept)
{
    auto *request = new ConfirmDialogRequest(title, positiveText, negativeText, std::move(onAccept), this);
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    connect(request, &ConfirmDialogRequest::closed, this, [this, request] { onClosed(request); });
    m_open.append(request);
    emit currentChanged();
    return request;
}

QCoro::Task<std::optional<bool>> Dialogs::showAppConfirmDialog(const QString &title,
                                                               const QString &positiveText,
                                                               const QString &negativeText,
                                                               std::function<void()> onAccept)
{
    // A QCoro task starts running when called, so the dialog opens even before anyone awaits it.
    // The reference parameters are used only here, before the suspension, and the future outlives
    // the request.
    const QFuture<std::optional<bool>> result =
        open(title, positiveText, negativeText, std::move(onAccept))->future();
    co_return co_await result;
}

void Dialogs::confirm(const QString &title, const QString &positiveText, const QString &negativeText,
                      const QJSValue &onClosed)
{
    ConfirmDialogRequest *request = open(title, positiveText, negativeText);
    if (!onClosed.isCallable())
        return;
    // Called once the request has its result, on the same turn as the close.
    request->future().then(this, [callback = onClosed](std::optional<bool> result) mutable {
        // A dismissal has no value and reaches the script as undefined, which keeps it apart from
        // false.
        callback.call({result ? QJSValue(*result) : QJSValue(QJSValue::UndefinedValue)});
    });
}

ConfirmDialogRequest *Dialogs::current() const
{
    return m_open.isEmpty() ? nullptr : m_open.constLast();
}

void Dialogs::dismissAll()
{
    // Ends because each dismiss() removes its request from m_open synchronously, through closed. A
    // dialog opened meanwhile by a resumed caller is dismissed too.
    while (!m_open.isEmpty())
        m_open.constLast()->dismiss();
}

void Dialogs::onClosed(ConfirmDialogRequest *request)
{
    m_open.removeOne(request);
    // Deferred, since this runs inside the request's own finish().
    request->deleteLater();
    emit currentChanged();
}

namespace dialog {
QCoro::Task<std::optional<bool>> showAppConfirmDialog(const QString &title, const QString &positiveText,
                                                      const QString &negativeText,
                                                      std::function<void()> onAccept)
{
    return Dialogs::instance().showAppConfirmDialog(title, positiveText, negativeText, std::move(onAccept));
}
} // namespace dialog
