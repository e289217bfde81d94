#pragma once

#include <QCoroTask>

class QGuiApplication;
class QQmlApplicationEngine;

// Prepares the services before the first screen, strictly one after another: the service
// client, then the local store. Throws when the store cannot be opened.
QCoro::Task<> initApp();

// Fonts, the Persian locale, right-to-left layout and the Material style.
void setupAppearance(QGuiApplication &app);

// Loads the root window into the engine; false when it could not be created.
bool loadRootView(QQmlApplicationEngine &engine);
