/*
 * Caches whether the autostart entry exists: the flag is read once at construction and then
 * follows each successful write or removal.
 */
#include "app/start_at_login.h"

#include "services/autostart.h"
#include "ui/toasts.h"

#include <QCoreApplication>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

const QString StartAtLogin::kFailed = u"تنظیم اجرا هنگام ورود به سیستم ذخیره نشد"_s;

StartAtLogin &StartAtLogin::instance()
{
    static StartAtLogin *made = [] {
        auto *object = new StartAtLogin;
        // Without this the QML engine would own what create() returns and delete it, leaving
        // instance() with a dangling pointer.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }();
    return *made;
}

StartAtLogin *StartAtLogin::create(QQmlEngine *, QJSEngine *)
{
    return &instance();
}

StartAtLogin::StartAtLogin() : m_enabled(autostart::isEnabled()) {}

void StartAtLogin::setEnabled(bool on)
{
    // Setting the current value again neither rewrites the entry nor emits.
    if (on == m_enabled)
        return;
    const QString program = m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program;
    if (!(on ? autostart::enable(program) : autostart::disable())) {
        Toasts::instance().showToastFail(kFailed);
        return;
    }
    m_enabled = on;
    emit enabledChanged();
}
