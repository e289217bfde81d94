/*
 * Provides the one bus object that C++ and QML share, kept under C++ ownership so the QML engine
 * does not delete it.
 */
#include "services/event_bus.h"

#include <QQmlEngine>

EventBus &EventBus::instance()
{
    static EventBus *bus = new EventBus; // lives for the whole process
    return *bus;
}

EventBus *EventBus::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}
