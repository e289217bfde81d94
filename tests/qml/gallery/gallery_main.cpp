/*
 * Loads the gallery's QML file with the application's appearance, taking theme, window size and
 * page from the command line. With a shot file given, it saves the window as an image and quits,
 * and the exit code tells whether that worked, so scripts can use it too.
 */
#include "app/app_setup.h"
#include "modules/account/user_bloc.h"
#include "ui/images.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be referenced like this, or its types are not registered.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

// Shows the shared screen elements in a window of the application's style, one page at a time.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"tavirel-ui-gallery"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dark(u"dark"_s, u"Use the dark theme."_s);
    const QCommandLineOption width(u"width"_s, u"Window width."_s, u"pixels"_s, u"600"_s);
    const QCommandLineOption height(u"height"_s, u"Window height."_s, u"pixels"_s, u"900"_s);
    const QCommandLineOption page(u"page"_s,
                                  u"views, error, form, dialog, overlay, toast, art or placeholders."_s,
                                  u"name"_s, u"views"_s);
    const QCommandLineOption shot(u"shot"_s, u"Save the window to this PNG file after a second, then quit."_s,
                                  u"file"_s);
    parser.addOptions({dark, width, height, page, shot});
    parser.process(app);

    setupAppearance(app);
    if (parser.isSet(dark)) {
        // The theme follows the user's settings; a user whose settings say dark turns it dark.
        User user = User::initial();
        Settings settings = Settings::defaults();
        settings.themeMode = u"dark"_s;
        user.settings = settings;
        UserBloc::instance().updated(user);
    }
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    image::installImageCache(engine);
    // Must be set before load(), since they apply when the root object is created. A size that is
    // not a number becomes 0.
    engine.setInitialProperties({{u"width"_s, parser.value(width).toInt()},
                                 {u"height"_s, parser.value(height).toInt()},
                                 {u"page"_s, parser.value(page)}});
    // The failure can occur inside load(), before the event loop runs, when a direct exit() would
    // have no effect. The queued call waits for exec() and then ends it with 1.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl::fromLocalFile(QStringLiteral(TAVIREL_GALLERY_QML)));
    if (parser.isSet(shot) && !engine.rootObjects().isEmpty()) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        // Late enough for fades, the page's images and a toast to have settled.
        QTimer::singleShot(1000, &app, [window, file = parser.value(shot)] {
            // A root object that is not a window, or an image that can't be written, also ends
            // with 1.
            QCoreApplication::exit(window && window->grabWindow().save(file) ? 0 : 1);
        });
    }
    return app.exec();
}
