/*
 * Draws a turning arc that grows and shrinks, driven by one looping animation. Changes of running,
 * visibility or window meet in follow(), which starts or stops the clock. Each tick passes through
 * advance(), which works out the angles that paint() later draws. The last start and end angles
 * carry over from phase to phase, so a shape depends on earlier ticks as well as on the time.
 */
#include "ui/busy_arc.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPen>
#include <QtMath>

namespace {
// The timings and spans of Qt's Material indicator, in QPainter's 1/16 degrees.
constexpr int kOneDegree = 16;
constexpr int kSpanMs = 700;
// 4200 ms, three pairs of growing and shrinking. The factor must stay even, or the loop would go
// from one growing phase straight into another.
constexpr int kTurnMs = kSpanMs * 6;
// Whole turns, so the rotation does not jump when the clock loops.
constexpr int kTurnDegrees = 720;
constexpr qreal kMinSpan = 10 * kOneDegree;
constexpr qreal kMaxSpan = 300 * kOneDegree;
} // namespace

BusyArc::BusyArc(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setSmooth(false); // drawn at its own size: sampled as it is, like Qt's indicator
    m_clock.setStartValue(0);
    m_clock.setEndValue(kTurnMs);
    m_clock.setDuration(kTurnMs);
    m_clock.setLoopCount(-1);
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        advance(value.toInt());
        update();
    });
    // Running is what was asked for; turning follows the clock, so it also changes when a running
    // arc is hidden.
    connect(&m_clock, &QAbstractAnimation::stateChanged, this, &BusyArc::turningChanged);
    // Gives paint() a shape before the first tick, 10 degrees long.
    advance(0);
}

void BusyArc::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void BusyArc::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    follow();
}

void BusyArc::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

// Turns only while it can be seen: a hidden arc asks for no frames.
void BusyArc::follow()
{
    const bool turn = m_running && isVisible() && window() != nullptr;
    if (turn && m_clock.state() != QAbstractAnimation::Running)
        m_clock.start();
    else if (!turn && m_clock.state() == QAbstractAnimation::Running)
        m_clock.stop();
}

void BusyArc::advance(int time)
{
    m_time = time;
    const qreal spanDone = qreal(time % kSpanMs) / kSpanMs;
    const int iteration = time / kSpanMs;
    int startAngle = 0;
    int endAngle = 0;
    if (iteration % 2 == 0) {
        // Growing: the start stays, the end runs ahead.
        if (m_lastStartAngle > 360 * kOneDegree)
            m_lastStartAngle -= 360 * kOneDegree;
        // The turn taken off above looks the same on screen and keeps the angles from growing
        // without end.
        startAngle = m_lastStartAngle;
        const qreal eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(spanDone);
        endAngle = int(m_lastStartAngle + kMinSpan + eased * (kMaxSpan - kMinSpan));
        m_lastEndAngle = endAngle;
    } else {
        // Shrinking: the start catches up with the end.
        const qreal eased = QEasingCurve(QEasingCurve::InQuad).valueForProgress(spanDone);
        // At 1050 ms the phase is half done and eased is 0.25, so the arc spans 300 - 0.25 * 290 =
        // 227.5 degrees.
        startAngle = int(m_lastEndAngle - kMaxSpan + eased * (kMaxSpan - kMinSpan));
        endAngle = m_lastEndAngle;
        m_lastStartAngle = startAngle;
    }
    // Negative, so subtracting it moves both ends forward: at 2100 ms by 360 degrees.
    const qreal rotation = kOneDegree * (qreal(time) / kTurnMs) * -kTurnDegrees;
    m_startAngle = int(startAngle - rotation);
    m_span = int(endAngle - rotation) - m_startAngle;
}

void BusyArc::paint(QPainter *painter)
{
    const qreal size = qMin(width(), height());
    if (size <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color);
    // Rounded up so that a tiny arc still gets a pen of 1. At size 48 the pen is 4 and the bounds
    // 44, which keeps the stroke inside the item.
    pen.setWidth(qCeil(size / 12));
    painter->setPen(pen);
    const int halfPen = pen.width() / 2;
    const QRectF bounds((width() - size) / 2 + halfPen, (height() - size) / 2 + halfPen, size - pen.width(),
                        size - pen.width());
    // QPainter counts angles counter-clockwise; the minus signs make the arc turn clockwise.
    painter->drawArc(bounds, -m_startAngle, -m_span);
}
