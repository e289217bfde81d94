/*
 * Stores the window's geometry when it closes, restores it when installed, and lets Enter press
 * the focused button. The helper filters the window's events: a close event saves and passes on,
 * while an unmodified Enter is replaced by a copy that is delivered first and, if nothing accepts
 * it, followed by a Space for the button. The box is not owned and must outlive the helper, which
 * writes to it at close.
 */
#include "app/desktop_window.h"

#include "services/local_store.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kGeometryKey = u"geometry"_s; // "x,y,width,height"
const QString kMaximizedKey = u"maximized"_s;

bool isButton(const QQuickItem *item)
{
    // Matched by class name, since the type is private to Qt; derived buttons match too.
    return item && item->inherits("QQuickAbstractButton");
}

} // namespace

DesktopWindow *DesktopWindow::install(QQuickWindow *window, Box *box)
{
    return window ? new DesktopWindow(window, box) : nullptr;
}

DesktopWindow::DesktopWindow(QQuickWindow *window, Box *box) : QObject(window), m_window(window), m_box(box)
{
    window->installEventFilter(this);
    restore();
}

void DesktopWindow::restore()
{
    if (!m_box)
        return;
    const QStringList parts = m_box->get(kGeometryKey).toString().split(u',');
    // Anything but four whole numbers, such as the empty value of a first start, leaves the window
    // as it is, and the maximized flag is then not read either.
    if (parts.size() != 4)
        return;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        numbers.append(part.toInt(&ok));
        if (!ok)
            return;
    }
    const QRect geometry(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (geometry.width() < m_window->minimumWidth() || geometry.height() < m_window->minimumHeight())
        return;
    // A screen that has gone (a monitor unplugged) leaves the place; the size is kept.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool onScreen = std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        return screen->availableGeometry().intersects(geometry);
    });
    if (onScreen)
        m_window->setGeometry(geometry);
    else
        m_window->resize(geometry.size());
    if (m_box->get(kMaximizedKey).toBool())
        m_window->setWindowStates(Qt::WindowMaximized);
}

void DesktopWindow::save()
{
    if (!m_box)
        return;
    const bool maximized = m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    m_box->put(kMaximizedKey, maximized);
    // While maximized or full screen, the box keeps the last normal geometry instead of the
    // screen-filling one.
    if (!maximized) {
        const QRect geometry = m_window->geometry();
        m_box->put(kGeometryKey, u"%1,%2,%3,%4"_s.arg(geometry.x())
                                     .arg(geometry.y())
                                     .arg(geometry.width())
                                     .arg(geometry.height()));
    }
}

bool DesktopWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Close) {
        save();
        return false;
    }
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || m_delivering)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // The key goes its usual way first; only when nothing took it does the focused button see it
    // as the Space key its style already handles (pressed look, clicked, checkable toggled).
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    copy.setAccepted(false);
    // Lets the copy through when sendEvent() brings it back to this filter, which would otherwise
    // copy it again without end.
    m_delivering = true;
    QCoreApplication::sendEvent(m_window, &copy);
    m_delivering = false;
    // Read after the delivery, since a handler may have moved the focus.
    QQuickItem *focused = m_window->activeFocusItem();
    if (!copy.isAccepted() && isButton(focused)) {
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, u" "_s, key->isAutoRepeat());
        QCoreApplication::sendEvent(focused, &space);
    }
    // The window already got the copy, so the original stops here.
    return true;
}
