#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <type_traits>

class QQmlEngine;
class QJSEngine;

// Field-less events that tell lists to reload.
struct TestUpdatedEvent
{};
struct FavoriteUpdatedEvent
{};
struct TicketUpdatedEvent
{};
struct RestartAppEvent
{};
// The service answered a request with success: whatever waits for it to be reachable can go on.
struct ServiceReachedEvent
{};

// The application-wide broadcast channel. post() never delivers inside the call: every
// subscriber of that event type hears it on a later turn of the event loop. A subscription is
// an ordinary Qt connection owned by its subscriber, so it ends when the subscriber is destroyed.
// QML subscribes with Connections { target: EventBus; function onTestUpdated() {...} }.
class EventBus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static EventBus &instance();
    static EventBus *create(QQmlEngine *, QJSEngine *);

    template <typename Event> void post(Event = {})
    {
        QMetaObject::invokeMethod(
            this, [this] { emit(this->*signalFor<Event>())(); }, Qt::QueuedConnection);
    }

    template <typename Event, typename Functor>
    QMetaObject::Connection subscribe(const QObject *owner, Functor &&onEvent)
    {
        return connect(this, signalFor<Event>(), owner, std::forward<Functor>(onEvent));
    }

signals:
    void testUpdated();
    void favoriteUpdated();
    void ticketUpdated();
    void restartApp();
    void serviceReached();

private:
    explicit EventBus(QObject *parent = nullptr) : QObject(parent) {}

    template <typename Event> static constexpr auto signalFor()
    {
        if constexpr (std::is_same_v<Event, TestUpdatedEvent>)
            return &EventBus::testUpdated;
        else if constexpr (std::is_same_v<Event, FavoriteUpdatedEvent>)
            return &EventBus::favoriteUpdated;
        else if constexpr (std::is_same_v<Event, TicketUpdatedEvent>)
            return &EventBus::ticketUpdated;
        else if constexpr (std::is_same_v<Event, RestartAppEvent>)
            return &EventBus::restartApp;
        else {
            static_assert(std::is_same_v<Event, ServiceReachedEvent>, "not an application event");
            return &EventBus::serviceReached;
        }
    }
};

inline EventBus &eventBus()
{
    return EventBus::instance();
}
