#pragma once

#include <QCoroTask>

class QGuiApplication;
class QQmlApplicationEngine;

#include <QString>

// Said at start when the store cannot be written (a full disk).
extern const QString kStoreUnwritable;

// Prepares the services before the first screen, strictly one after another: the service
// client, then the local store, then the downloads. A store that cannot be written opens in
// memory, and downloads that cannot be set up fail one by one later: neither stops the start.
QCoro::Task<> initApp();

// Fonts, the Persian locale, right-to-left layout and the Material style.
void setupAppearance(QGuiApplication &app);

// Loads the root window into the engine; false when it could not be created.
bool loadRootView(QQmlApplicationEngine &engine);

// Everything the application does between reading its command line and running its event loop:
// initApp(), the status bar colour, the appearance, the network image cache and the root window.
// Throws when the store cannot be opened; false when the root window could not be created.
bool startApp(QGuiApplication &app, QQmlApplicationEngine &engine);
