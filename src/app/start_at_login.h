#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Start at login on request: the switch writes or removes the application's XDG autostart entry,
// which starts it hidden in the tray. The entry itself is the stored state.
class StartAtLogin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    static StartAtLogin &instance();
    static StartAtLogin *create(QQmlEngine *, QJSEngine *);

    bool enabled() const { return m_enabled; }
    Q_INVOKABLE void toggle() { setEnabled(!m_enabled); }
    // A failed write or removal leaves the switch as it was, with the failure toast.
    void setEnabled(bool on);
    // The program the entry starts: this executable unless told (tests).
    void setProgram(const QString &program) { m_program = program; }

    static const QString kFailed;

signals:
    void enabledChanged();

private:
    StartAtLogin();
    bool m_enabled = false;
    QString m_program;
};
