/*
 * Turns the user's dark-mode preference into the colours on show. A change of the preference runs
 * fadeTo(), whose animation moves m_darkness between 0 and 1; each step emits changed(), and
 * pick() then mixes every two-palette colour afresh from that one value.
 */
#include "app/theme.h"

#include "modules/account/user_bloc.h"

#include <QQmlEngine>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

// Starting at the end that matches the preference shows the right palette at once, without a fade.
Theme::Theme(QObject *parent) : QObject(parent), m_darkness(dark() ? 1 : 0)
{
    m_fade.setEasingCurve(QEasingCurve::Linear);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_darkness = value.toReal();
        emit changed();
    });
    connect(&UserBloc::instance(), &UserBloc::isDarkModeChanged, this, [this] { fadeTo(dark()); });
}

void Theme::fadeTo(bool toDark)
{
    emit darkChanged();
    const qreal target = toDark ? 1 : 0;
    m_fade.stop();
    if (m_darkness == target)
        return;
    {
        // A finished animation reports its value at the old end time while it is set up again,
        // which would flash the new palette for a frame.
        const QSignalBlocker quiet(&m_fade);
        // Turning back halfway takes half the time.
        m_fade.setDuration(qRound(fadeDuration() * qAbs(target - m_darkness)));
        // Starting from the darkness on show avoids a jump when a running fade is reversed.
        m_fade.setStartValue(m_darkness);
        m_fade.setEndValue(target);
    }
    // Started outside the blocker's scope, or the first value would be lost.
    m_fade.start();
}

QColor Theme::pick(QRgb light, QRgb darkColor) const
{
    if (m_darkness <= 0)
        return QColor::fromRgba(light);
    if (m_darkness >= 1)
        return QColor::fromRgba(darkColor);
    // Halfway, a red of 245 going to 17 gives 245 - 228 * 0.5 = 131.
    const auto channel = [this](int from, int to) { return qRound(from + (to - from) * m_darkness); };
    return QColor(channel(qRed(light), qRed(darkColor)), channel(qGreen(light), qGreen(darkColor)),
                  channel(qBlue(light), qBlue(darkColor)), channel(qAlpha(light), qAlpha(darkColor)));
}

Theme &Theme::instance()
{
    static Theme *theme = new Theme;
    return *theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool Theme::dark() const
{
    return UserBloc::instance().isDarkMode();
}

QString Theme::fontFamily()
{
    return u"Vazirmatn"_s;
}

QString Theme::iconFontFamily()
{
    return u"Material Icons"_s;
}
