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

// Everything the application does between reading its command line and running its event loop:
// initApp(), the status bar colour, the appearance, the network image cache and the root window.
// Throws when the store cannot be opened; false when the root window could not be created.
bool startApp(QGuiApplication &app, QQmlApplicationEngine &engine);
