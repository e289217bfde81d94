#include "app/app_link.h"
#include "app/app_setup.h"
#include "app/desktop_citizen.h"
#include "app/single_instance.h"
#include "services/api_client.h"
#include "services/autostart.h"
#include "services/service_url.h"
#include "services/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {
bool shownItemNamed(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem *child) { return shownItemNamed(child, name); });
}

// For the start-up benchmarks: says when the first frame is on screen, and, with
// TAVIREL_BENCH_MARK_ITEM=<objectName>, the first frame that shows an item of that name.
void reportFrames(QQmlApplicationEngine &engine)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("first-frame\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    const QString name = qEnvironmentVariable("TAVIREL_BENCH_MARK_ITEM");
    if (name.isEmpty())
        return;
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(window, &QQuickWindow::afterAnimating, window, [window, name, watch] {
        // Checked on the GUI thread before each frame is drawn; the frame that follows shows it.
        if (!shownItemNamed(window->contentItem(), name))
            return;
        QObject::disconnect(*watch);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                std::printf("item-shown\n");
                std::fflush(stdout);
            },
            Qt::SingleShotConnection);
    });
}

const QCommandLineOption kApiBaseUrl(u"api-base-url"_s, u"Address of the REST service."_s, u"url"_s);
const QCommandLineOption kBackground(QString(autostart::kBackgroundOption).mid(2),
                                     u"Start hidden in the tray (as the autostart entry does)."_s);

void setUpParser(QCommandLineParser &parser)
{
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kApiBaseUrl);
    parser.addOption(kBackground);
    parser.addPositionalArgument(u"link"_s, u"A location to open, e.g. tavirel://dashboard."_s, u"[link]"_s);
}

// --help and --version only print, so they must work in a terminal without a display: they are
// answered before the GUI application (which needs a platform plugin) exists.
bool asksOnlyForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "--help-all", "-?", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

void setIdentity()
{
    QCoreApplication::setApplicationName(u"tavirel"_s);
    QCoreApplication::setApplicationVersion(getGlobalCurrentAppVersion());
}
} // namespace

int main(int argc, char *argv[])
{
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        setIdentity();
        QCommandLineParser parser;
        setUpParser(parser);
        parser.process(app); // prints and exits
        return 0;
    }

    // Small images share one texture atlas, which is by default sized to the window (8 MiB for
    // ours, held for as long as the window lives); the app's few small images fit in 1 MiB.
    if (qEnvironmentVariableIsEmpty("QSG_ATLAS_WIDTH") && qEnvironmentVariableIsEmpty("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }

    // A QApplication, as the tray (QSystemTrayIcon and its menu) is made of widgets.
    QApplication app(argc, argv);
    setIdentity();
    // Window titles already begin with it, so the desktop does not add it again.
    QGuiApplication::setApplicationDisplayName(u"تاویرل"_s);
#ifdef TAVIREL_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVIREL_APP_ID));
#endif

    QCommandLineParser parser;
    setUpParser(parser);
    parser.process(app);
    if (parser.isSet(kApiBaseUrl)) {
        const QUrl url(parser.value(kApiBaseUrl), QUrl::StrictMode);
        // The token and passwords go there: plain http only to this machine.
        if (const QString refusal = service_url::refusalOfBaseUrl(url); !refusal.isEmpty()) {
            std::fprintf(stderr, "tavirel: --api-base-url %s\n", qPrintable(refusal));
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
    desktop_citizen::start(engine, parser.isSet(kBackground));
    if (qEnvironmentVariableIsSet("TAVIREL_BENCH_FIRST_FRAME"))
        reportFrames(engine);
    return app.exec();
}
