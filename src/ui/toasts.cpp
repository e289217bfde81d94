/*
 * Queues short messages and shows them one at a time, paced by two single-shot timers. A request
 * joins the queue and appears at once only when no toast is up and the gap timer is idle.
 * Otherwise the end of the current toast starts the gap timer, whose timeout takes the next one
 * from the queue. QML and the free functions at the end share one process-wide object.
 */
#include "ui/toasts.h"

#include <QQmlEngine>

namespace {
QString messageText(const QVariant &message)
{
    return message.isValid() && !message.isNull() ? message.toString() : QString();
}
} // namespace

Toasts::Toasts(QObject *parent) : QObject(parent)
{
    m_displayTimer.setSingleShot(true);
    m_gapTimer.setSingleShot(true);
    m_gapTimer.setInterval(kGap);
    connect(&m_displayTimer, &QTimer::timeout, this, &Toasts::dismiss);
    connect(&m_gapTimer, &QTimer::timeout, this, &Toasts::showNext);
}

Toasts &Toasts::instance()
{
    static Toasts *toasts = new Toasts; // lives for the whole process
    return *toasts;
}

Toasts *Toasts::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Toasts::showToastFail(const QVariant &message)
{
    show(messageText(message), QColor::fromRgba(kFailColor));
}

void Toasts::showToastSuccess(const QVariant &message)
{
    show(messageText(message), QColor::fromRgba(kSuccessColor));
}

void Toasts::show(const QString &message, const QColor &color)
{
    m_queue.enqueue({message, color});
    emit pendingChanged();
    if (!m_showing && !m_gapTimer.isActive())
        showNext();
}

void Toasts::dismiss()
{
    if (!m_showing)
        return;
    m_displayTimer.stop();
    m_showing = false;
    emit showingChanged();
    if (!m_queue.isEmpty())
        m_gapTimer.start();
}

void Toasts::clear()
{
    m_displayTimer.stop();
    // Left running, the gap timer would make the next show() wait for it.
    m_gapTimer.stop();
    const bool hadPending = !m_queue.isEmpty();
    m_queue.clear();
    if (hadPending)
        emit pendingChanged();
    if (m_showing) {
        m_showing = false;
        emit showingChanged();
    }
}

void Toasts::setDisplayTime(int ms)
{
    if (ms == m_displayTime)
        return;
    // A toast already on screen keeps the time it started with.
    m_displayTime = ms;
    emit displayTimeChanged();
}

void Toasts::showNext()
{
    if (m_queue.isEmpty())
        return;
    // The new text and colour are announced before showing turns true, so the host never reveals
    // the previous toast's content.
    m_current = m_queue.dequeue();
    emit pendingChanged();
    emit currentChanged();
    m_showing = true;
    emit showingChanged();
    m_displayTimer.start(m_displayTime);
}

namespace toast {
void showToastFail(const QString &message)
{
    Toasts::instance().showToastFail(message);
}

void showToastSuccess(const QString &message)
{
    Toasts::instance().showToastSuccess(message);
}
} // namespace toast
