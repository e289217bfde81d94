/*
 * Merges the overlays' separate switches into one cover: each overlay registers itself while
 * shown, and the cover signals only when its list stops being empty or becomes empty again.
 */
#include "ui/loading_overlay.h"

#include "services/api_client.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

LoadingOverlay::LoadingOverlay(QObject *parent) : QObject(parent) {}

LoadingOverlay::~LoadingOverlay()
{
    // The cover keeps raw pointers, so a shown overlay must leave its list before it dies.
    if (m_shown)
        LoadingCover::instance().remove(this);
}

void LoadingOverlay::show()
{
    if (m_shown)
        return;
    m_shown = true;
    LoadingCover::instance().add(this);
    emit shownChanged();
}

void LoadingOverlay::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    LoadingCover::instance().remove(this);
    emit shownChanged();
}

LoadingCover &LoadingCover::instance()
{
    static LoadingCover *cover = new LoadingCover; // lives for the whole process
    return *cover;
}

LoadingCover *LoadingCover::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the QML engine would own the singleton and delete it while C++ still uses it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString LoadingCover::message()
{
    return u"لطفا کمی صبر نمایید..."_s;
}

void LoadingCover::cancel()
{
    ApiClient::instance().cancelWaiting();
}

void LoadingCover::add(const LoadingOverlay *overlay)
{
    // Read before the append: with two overlays shown, only the first one signals.
    const bool wasActive = active();
    m_shown.append(overlay);
    if (!wasActive)
        emit activeChanged();
}

void LoadingCover::remove(const LoadingOverlay *overlay)
{
    if (!m_shown.removeOne(overlay))
        return;
    if (!active())
        emit activeChanged();
}
