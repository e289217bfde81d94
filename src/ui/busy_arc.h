#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// The Material busy indicator's arc (one turning arc that grows and shrinks), drawn on the GUI
// thread and advanced by an ordinary animation. Qt's own indicator advances on the render thread
// and asks for the next frame as soon as one is drawn: where swaps do not wait for the display
// (a virtual X server, remote desktops, software OpenGL) that renders hundreds of frames a
// second. This one follows the window's animation clock, at most one frame per display tick.
class BusyArc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // Whether its clock runs (it is running, shown and in a window): a hidden arc asks for no frame.
    Q_PROPERTY(bool turning READ turning NOTIFY turningChanged)

public:
    explicit BusyArc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool running() const { return m_running; }
    void setRunning(bool running);
    bool turning() const { return m_clock.state() == QAbstractAnimation::Running; }

    void paint(QPainter *painter) override;

    // One step of the drawing at `time` ms into the turn (the animation calls it; tests too).
    void advance(int time);

signals:
    void colorChanged();
    void runningChanged();
    void turningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void follow();

    QVariantAnimation m_clock;
    QColor m_color = Qt::black;
    bool m_running = true;
    int m_time = 0;
    int m_lastStartAngle = 0;
    int m_lastEndAngle = 0;
    int m_startAngle = 0;
    int m_span = 0;
};
