/*
 * Hands the root window to the tray and the reminder, at once for a hidden start, otherwise after
 * its first frame.
 */
#include "app/desktop_citizen.h"

#include "app/background_mode.h"
#include "app/daily_reminder.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace desktop_citizen {

void start(QQmlApplicationEngine &engine, bool hidden)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    if (hidden) {
        BackgroundMode::instance().activate(window, true);
        DailyReminder::instance().activate(window);
        return;
    }
    // frameSwapped may be emitted on the render thread; window as the context runs the lambda on
    // the GUI thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            BackgroundMode::instance().activate(window);
            DailyReminder::instance().activate(window);
        },
        Qt::SingleShotConnection);
}

} // namespace desktop_citizen
