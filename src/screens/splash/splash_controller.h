#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Scheduler;

// The opening screen: loads the server configuration, refuses obsolete builds and, once its
// animation has played, continues to the location that was asked for (or the intro).
class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY fromChanged)
    Q_PROPERTY(bool phaseA READ phaseA NOTIFY stateChanged)
    Q_PROPERTY(bool phaseB READ phaseB NOTIFY stateChanged)
    Q_PROPERTY(bool phaseC READ phaseC NOTIFY stateChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)

public:
    static constexpr int kPhaseAMs = 600;
    static constexpr int kPhaseBMs = 1500;
    static constexpr int kPhaseCMs = 1700;
    static constexpr int kClosingMs = 3200;
    static constexpr int kNavigateMs = 4200;

    explicit SplashController(QObject *parent = nullptr);
    // Tests drive the timers with a manual clock.
    void setScheduler(Scheduler *scheduler) { m_scheduler = scheduler; }

    const QString &from() const { return m_from; }
    void setFrom(const QString &from);
    bool phaseA() const { return m_phase >= 1; }
    bool phaseB() const { return m_phase >= 2; }
    bool phaseC() const { return m_phase >= 3; }
    bool closing() const { return m_closing; }
    const QString &errorText() const { return m_errorText; }
    bool loading() const { return m_loading; }

    // Starts the opening animation and the first load.
    Q_INVOKABLE void start();
    // Loads again after a failure; the opening animation is not repeated.
    Q_INVOKABLE void retry();

    // Where the splash continues once the configuration is loaded.
    QString destination() const;

signals:
    void fromChanged();
    void stateChanged();

private:
    QCoro::Task<> syncWithServer();

    Scheduler *m_scheduler;
    QString m_from;
    int m_phase = 0;
    bool m_closing = false;
    bool m_loading = false;
    QString m_errorText;
};
