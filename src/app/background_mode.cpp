/*
 * Keeps the process alive in the system tray after its window closes, as long as the stored switch
 * is on and a tray icon exists. activate() hands over the window and applies the switch;
 * setEnabled() changes and stores it. Both make the tray through ensureTray() and end in
 * applyQuitRule(), which derives Qt's quit-on-last-window rule and the status text from m_enabled,
 * m_active and m_tray. The tooltip and the practice entry read the due packages in detached
 * coroutines, which check after the wait what still exists.
 */
#include "app/background_mode.h"

#include "app/app_link.h"
#include "app/due_today.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/device_settings.h"
#include "services/event_bus.h"
#include "services/logging.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

const QString BackgroundMode::kNoTray = u"این میز کار سینی سیستم ندارد؛ با بستن پنجره برنامه بسته می شود"_s;

BackgroundMode &BackgroundMode::instance()
{
    // Made on first use and not deleted here; C++ ownership keeps the QML engine from deleting an
    // object that C++ callers also use.
    static BackgroundMode *mode = [] {
        auto *made = new BackgroundMode;
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
        return made;
    }();
    return *mode;
}

BackgroundMode *BackgroundMode::create(QQmlEngine *, QJSEngine *)
{
    return &instance();
}

BackgroundMode::BackgroundMode() : m_enabled(device_settings::load().background) {}

BackgroundMode::~BackgroundMode()
{
    dropTray();
}

bool BackgroundMode::trayAvailable()
{
    // QSystemTrayIcon is a widget class: it needs a QApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

void BackgroundMode::activate(QWindow *window, bool hidden)
{
    m_window = window;
    m_active = true;
    // The window is hidden only once a tray exists, since the tray is the way back to it.
    // m_hiddenStart then keeps that tray even when the switch is turned off later.
    if (hidden && ensureTray()) {
        m_hiddenStart = true;
        if (m_window)
            m_window->hide();
    }
    if (m_enabled)
        ensureTray();
    applyQuitRule();
}

void BackgroundMode::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // Loaded afresh so that keys stored by others, such as the reminder's, are written back
    // unchanged.
    auto settings = device_settings::load();
    settings.background = on;
    device_settings::save(settings);
    emit enabledChanged();
    if (m_active) {
        if (on)
            ensureTray();
        else if (!m_hiddenStart)
            dropTray();
    }
    applyQuitRule();
}

void BackgroundMode::applyQuitRule()
{
    // Has to follow a change of m_enabled, m_active or m_tray. With the switch on but no tray,
    // keep is false, so closing the window still ends the process, and once activated the text
    // says so.
    const bool keep = m_enabled && m_tray;
    QGuiApplication::setQuitOnLastWindowClosed(!keep);
    setStatusText(m_enabled && m_active && !m_tray ? kNoTray : QString());
}

void BackgroundMode::setStatusText(const QString &text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

bool BackgroundMode::ensureTray()
{
    if (m_tray)
        return true;
    if (!trayAvailable())
        return false;
    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(u"باز کردن تاویرل"_s, this, &BackgroundMode::openWindow);
    m_menu->addAction(u"شروع تمرین"_s, this, &BackgroundMode::startPractice);
    m_menu->addSeparator();
    m_menu->addAction(u"خروج"_s, this, &BackgroundMode::quit);

    auto *tray = new QSystemTrayIcon(this);
    tray->setIcon(QIcon::fromTheme(QGuiApplication::desktopFileName(), QIcon(u":/assets/images/logo.svg"_s)));
    tray->setToolTip(QGuiApplication::applicationDisplayName());
    tray->setContextMenu(m_menu.get());
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            openWindow();
    });
    connect(tray, &QSystemTrayIcon::messageClicked, this, &BackgroundMode::messageClicked);
    // The count follows answers: a package whose questions were answered leaves it.
    EventBus::instance().subscribe<TestUpdatedEvent>(
        tray, [this] { startDetached(refreshTooltip(), "tray tooltip"); });
    m_tray = tray;
    tray->show();
    startDetached(refreshTooltip(), "tray tooltip");
    emit trayChanged();
    return true;
}

void BackgroundMode::dropTray()
{
    if (!m_tray)
        return;
    // A hidden window with no tray left could never be reached again.
    if (m_window && !m_window->isVisible())
        openWindow();
    // m_tray is a QPointer and turns null here, which the next applyQuitRule() relies on. The icon
    // goes before the menu it points to but does not own.
    delete m_tray;
    m_menu.reset();
    emit trayChanged();
}

bool BackgroundMode::showMessage(const QString &title, const QString &text)
{
    if (!ensureTray())
        return false;
    m_tray->showMessage(title, text, QSystemTrayIcon::Information);
    // ensureTray() may just have made the tray, and with the switch on that changes what closing
    // the window does.
    applyQuitRule();
    return true;
}

void BackgroundMode::openWindow()
{
    app_link::open(QString(), m_window);
}

void BackgroundMode::startPractice()
{
    startDetached(_startPractice(), "tray practice");
}

void BackgroundMode::quit()
{
    QCoreApplication::quit();
}

QCoro::Task<> BackgroundMode::refreshTooltip()
{
    if (database_service::getUserToken().isEmpty())
        co_return;
    QPointer self(this);
    const DueToday due = co_await due_today::fetch(false);
    // The tray can be dropped while the request runs. self is tested first because m_tray is a
    // member of the object it guards.
    if (!self || !m_tray)
        co_return;
    m_tray->setToolTip(QGuiApplication::applicationDisplayName() + u'\n' +
                       due_today::reminderText(due.questions));
}

QCoro::Task<> BackgroundMode::_startPractice()
{
    QPointer self(this);
    QString slug;
    if (!database_service::getUserToken().isEmpty()) {
        try {
            slug = (co_await due_today::fetch(false)).firstSlug;
        } catch (const std::exception &error) {
            // A failed read leaves slug empty, which leads to the dashboard below.
            qCDebug(lcTavirel) << "due packages not read:" << error.what();
        }
    }
    if (!self)
        co_return;
    // Without a due package (or without an answer) the dashboard shows what there is.
    app_link::open(slug.isEmpty() ? u"tavirel://dashboard"_s
                                  : u"tavirel://test/"_s + QString::fromLatin1(QUrl::toPercentEncoding(slug)),
                   m_window);
}
