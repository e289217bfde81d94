#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Moves one line of text sideways when it is wider than its view. The view tells it its width
// and the laid-out width of displayText, and draws displayText shifted by offset (0 shows the
// start of the text). Every 50 ms, while active and idle, it starts the next run:
//  - Endless: a text too wide is first doubled ("text text"); then each run scrolls by one text
//    and a space and jumps back to the start, where the second copy stood, so it looks endless.
//  - Bouncing: to the end and back, each at the same speed.
class TextScrollEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewWidthChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString displayText READ displayText NOTIFY displayTextChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    enum Mode { Endless, Bouncing };
    Q_ENUM(Mode)

    static constexpr int kCheckInterval = 50;
    static constexpr qreal kSpeed = 80; // logical units per second

    explicit TextScrollEngine(QObject *parent = nullptr);

    // The length of a run over distance units; zero-length runs are skipped.
    static int runDuration(qreal distance);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    qreal contentWidth() const { return m_contentWidth; }
    void setContentWidth(qreal width);
    bool active() const { return m_active; }
    void setActive(bool active);

    QString displayText() const { return m_doubled ? m_text + u' ' + m_text : m_text; }
    qreal offset() const { return m_offset; }
    bool running() const { return m_animation.state() == QAbstractAnimation::Running; }
    // The length of the current run in milliseconds (0 when idle).
    int currentRunDuration() const { return running() ? m_animation.duration() : 0; }

    // Starts the periodic checks; the view calls it once it is on screen.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // One check: starts a run when active and idle.
    Q_INVOKABLE void check();

signals:
    void textChanged();
    void modeChanged();
    void viewWidthChanged();
    void contentWidthChanged();
    void activeChanged();
    void displayTextChanged();
    void offsetChanged();
    void runningChanged();
    void checked();

private:
    qreal scrollable() const { return qMax<qreal>(0, m_contentWidth - m_viewWidth); }
    void setDoubled(bool doubled);
    void setOffset(qreal offset);
    void run(qreal to, bool thenBack);
    void onRunFinished();
    void reset();
    // The checks run only between start() and stop() while active: a hidden marquee does not
    // wake the program 20 times a second.
    void updateChecks();

    QString m_text;
    Mode m_mode = Endless;
    qreal m_viewWidth = 0;
    qreal m_contentWidth = 0;
    bool m_active = true;
    bool m_started = false;
    bool m_doubled = false;
    qreal m_singleWidth = 0; // W: the width of one copy, remembered when doubling
    qreal m_offset = 0;
    bool m_returnAfterRun = false;
    QTimer m_checks;
    QVariantAnimation m_animation;
};
