#pragma once

#include <QColor>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Short messages near the bottom of the window, one at a time: a toast asked for while another
// is on screen waits its turn, so two in a row are both seen. ToastHost draws the current one.
class Toasts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // True while a toast is on screen. The message and colour keep their last values after it
    // goes, so the host can fade the box out unchanged.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QColor color READ color NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int displayTime READ displayTime WRITE setDisplayTime NOTIFY displayTimeChanged)

public:
    static constexpr QRgb kFailColor = 0xFFF06263;
    static constexpr QRgb kSuccessColor = 0xFF1157FA;
    static constexpr int kDefaultDisplayTime = 2500;
    // The pause between two queued toasts, long enough for the host's fade-out.
    static constexpr int kGap = 250;

    static Toasts &instance();
    static Toasts *create(QQmlEngine *, QJSEngine *);

    // An undefined or null message shows as empty text.
    Q_INVOKABLE void showToastFail(const QVariant &message = {});
    Q_INVOKABLE void showToastSuccess(const QVariant &message = {});
    Q_INVOKABLE void show(const QString &message, const QColor &color);
    // Takes the current toast away now; the next queued one follows after the gap.
    Q_INVOKABLE void dismiss();
    // Forgets every toast at once (tests start from a clean state).
    Q_INVOKABLE void clear();

    bool showing() const { return m_showing; }
    QString message() const { return m_current.message; }
    QColor color() const { return m_current.color; }
    int pending() const { return int(m_queue.size()); }
    int displayTime() const { return m_displayTime; }
    void setDisplayTime(int ms);

signals:
    void showingChanged();
    void currentChanged();
    void pendingChanged();
    void displayTimeChanged();

private:
    struct Toast
    {
        QString message;
        QColor color;
    };

    explicit Toasts(QObject *parent = nullptr);
    void showNext();

    QQueue<Toast> m_queue;
    Toast m_current{{}, QColor::fromRgba(kFailColor)};
    bool m_showing = false;
    int m_displayTime = kDefaultDisplayTime;
    QTimer m_displayTimer;
    QTimer m_gapTimer;
};

// What controllers call.
namespace toast {
void showToastFail(const QString &message);
void showToastSuccess(const QString &message);
} // namespace toast
