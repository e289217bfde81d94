/*
 * Scrolls a text that is wider than its view by animating an offset. The view reports its widths,
 * a timer calls check, and check either switches between one and two copies or starts a run whose
 * values arrive through setOffset. Changing the text or mode goes through reset, which returns to
 * a single copy at offset 0.
 */
#include "ui/text_scroll_engine.h"

#include <QEasingCurve>

#include <cmath>

TextScrollEngine::TextScrollEngine(QObject *parent) : QObject(parent)
{
    m_checks.setInterval(kCheckInterval);
    connect(&m_checks, &QTimer::timeout, this, &TextScrollEngine::check);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOffset(value.toReal()); });
    connect(&m_animation, &QAbstractAnimation::stateChanged, this, &TextScrollEngine::runningChanged);
    connect(&m_animation, &QAbstractAnimation::finished, this, &TextScrollEngine::onRunFinished);
}

int TextScrollEngine::runDuration(qreal distance)
{
    // The sign is dropped, so both directions take equally long: 200 units at 80 per second last
    // 2500 ms.
    return int(std::lround(std::abs(distance) * 1000 / kSpeed));
}

void TextScrollEngine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // Must come before displayTextChanged, so that listeners read the single copy.
    reset();
    emit displayTextChanged();
}

void TextScrollEngine::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
    reset();
    emit displayTextChanged();
}

void TextScrollEngine::setViewWidth(qreal width)
{
    if (qFuzzyCompare(width, m_viewWidth))
        return;
    m_viewWidth = width;
    emit viewWidthChanged();
}

void TextScrollEngine::setContentWidth(qreal width)
{
    if (qFuzzyCompare(width, m_contentWidth))
        return;
    m_contentWidth = width;
    emit contentWidthChanged();
}

void TextScrollEngine::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateChecks();
    emit activeChanged();
}

void TextScrollEngine::start()
{
    m_started = true;
    updateChecks();
}

void TextScrollEngine::stop()
{
    m_started = false;
    updateChecks();
    // Stopping part way does not emit finished, so no return run follows and the offset stays
    // where it is.
    m_animation.stop();
}

void TextScrollEngine::updateChecks()
{
    if (!m_started || !m_active)
        m_checks.stop();
    else if (!m_checks.isActive())
        m_checks.start();
}

void TextScrollEngine::check()
{
    if (m_active && !running()) {
        if (m_mode == Bouncing) {
            run(scrollable(), true);
        } else if (m_doubled && m_singleWidth <= m_viewWidth) {
            // The view has grown to fit the text: back to a single copy.
            setDoubled(false);
        } else if (m_doubled) {
            // With a view of 100, one copy of 150 and a space of 5, the doubled width is 305: 205
            // + 100 - 150 = 155, one copy and the space. Until the view reports the doubled width
            // this is 50 + 100 - 150 = 0, and run skips it.
            run(scrollable() + m_viewWidth - m_singleWidth, false);
        } else if (m_contentWidth > m_viewWidth) {
            m_singleWidth = scrollable() + m_viewWidth;
            setDoubled(true);
        }
    }
    emit checked();
}

void TextScrollEngine::setDoubled(bool doubled)
{
    if (doubled == m_doubled)
        return;
    m_doubled = doubled;
    if (!doubled)
        m_singleWidth = 0;
    emit displayTextChanged();
}

void TextScrollEngine::setOffset(qreal offset)
{
    // qFuzzyCompare is unsuited to values near 0, hence the 1 added to both sides.
    if (qFuzzyCompare(offset + 1, m_offset + 1))
        return;
    m_offset = offset;
    emit offsetChanged();
}

void TextScrollEngine::run(qreal to, bool thenBack)
{
    const int duration = runDuration(to - m_offset);
    if (duration <= 0)
        return;
    m_returnAfterRun = thenBack;
    m_animation.setStartValue(m_offset);
    m_animation.setEndValue(to);
    m_animation.setDuration(duration);
    m_animation.start();
}

void TextScrollEngine::onRunFinished()
{
    if (m_mode == Bouncing) {
        // The way back passes false, so its own end starts nothing and the next check begins a new
        // round.
        if (m_returnAfterRun)
            run(0, false);
        return;
    }
    setOffset(0); // the second copy now stands where the first began
}

void TextScrollEngine::reset()
{
    // Stopped first, so that no later animation value overwrites the offset of 0. The callers emit
    // displayTextChanged.
    m_animation.stop();
    m_doubled = false;
    m_singleWidth = 0;
    setOffset(0);
}
