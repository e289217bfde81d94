#include "app/app_link.h"
#include "app/app_setup.h"
#include "app/single_instance.h"
#include "services/api_client.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {
// For the start-up benchmark: says when the first frame is on screen.
void reportFirstFrame(QQmlApplicationEngine &engine)
{
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0))) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                std::printf("first-frame\n");
                std::fflush(stdout);
            },
            Qt::SingleShotConnection);
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"tavirel"_s);
    QGuiApplication::setApplicationDisplayName(u"Tavirel"_s);
#ifdef TAVIREL_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVIREL_APP_ID));
#endif

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption apiBaseUrl(u"api-base-url"_s, u"Address of the REST service."_s, u"url"_s);
    parser.addOption(apiBaseUrl);
    parser.addPositionalArgument(u"link"_s, u"A location to open, e.g. tavirel://dashboard."_s, u"[link]"_s);
    parser.process(app);
    if (parser.isSet(apiBaseUrl)) {
        const QUrl url(parser.value(apiBaseUrl), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty()) {
            std::fprintf(stderr, "tavirel: --api-base-url needs an absolute address\n");
            return 2;
        }
        ApiClient::instance().setBaseUrl(url);
    }

    // A later start hands its link to the running instance, which raises its window, and ends.
    const QString link = parser.positionalArguments().value(0);
    SingleInstance instance;
    switch (instance.start(link)) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::Unresponsive:
        std::fprintf(stderr, "tavirel: another instance is running but does not answer\n");
        return 1;
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Alone:
        break;
    }
    app_link::openAtStart(link);

    QQmlApplicationEngine engine;
    QObject::connect(&instance, &SingleInstance::messageReceived, &engine,
                     [&engine](const QString &message) { app_link::openHandedOver(message, engine); });
    try {
        if (!startApp(app, engine))
            return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tavirel: cannot start: %s\n", error.what());
        return 1;
    }
    if (qEnvironmentVariableIsSet("TAVIREL_BENCH_FIRST_FRAME"))
        reportFirstFrame(engine);
    return app.exec();
}
