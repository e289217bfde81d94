#include "app/app_setup.h"

#include "app/desktop_window.h"
#include "modules/download/download_manager.h"
#include "modules/outbox/test_outbox.h"
#include "modules/player/player_provider.h"
#include "screens/payment/app_restart.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "services/service_url.h"
#include "services/task_wait.h"
#include "ui/images.h"
#include "ui/status_bar.h"
#include "ui/toasts.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QTimer>
#include <QTranslator>

#include <utility>

using namespace Qt::StringLiterals;

const QString kStoreUnwritable = u"حافظه دستگاه پر است؛ تا آزاد شدن فضا، تغییرات شما ذخیره نمی شود"_s;

QCoro::Task<> initApp()
{
    co_await setupApiClient();
    // The stored token belongs to the service it was issued by.
    database_service::setServiceOrigin(service_url::originOf(ApiClient::instance().baseUrl()));
    co_await database_service::checkDatabaseExists();
    try {
        co_await DownloadManager::create();
    } catch (const std::exception &error) {
        // Not a reason to refuse to start: downloads then fail with their toast.
        qCCritical(lcTavirel) << "downloads: unavailable:" << error.what();
    }
    // The player plays local files only from the app's own download folder.
    const QString downloads = DownloadManager::rootDir();
    PlayerProvider::instance().setAllowedFolders(downloads.isEmpty() ? QStringList()
                                                                     : QStringList{downloads});
}

namespace {
// A font from the resources, read in place: a font added by file name is copied into memory when
// it is added and again for each face opened from it.
void addFont(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    else
        QFontDatabase::addApplicationFont(path);
}

} // namespace

void setupAppearance(QGuiApplication &app)
{
    // Fonts, locale and style belong to the process: a second window of the same process (a test
    // that starts the application again) finds them in place.
    static bool done = false;
    if (std::exchange(done, true))
        return;
    for (const char *file :
         {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf", ":/fonts/Vazirmatn-Bold.ttf",
          // All before the first frame: a font added while the render thread draws text
          // invalidates the glyph caches under it.
          ":/fonts/Vazirmatn-Light.ttf", ":/fonts/material-icons.woff2"})
        addFont(QString::fromLatin1(file));
    QFont font(u"Vazirmatn"_s);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QGuiApplication::setFont(font);

    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QLocale::setDefault(persian);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);

    // The toolkit's own Persian texts for standard controls, where the system has them.
    auto *translator = new QTranslator(&app);
    if (translator->load(persian, u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    QQuickStyle::setStyle(u"Material"_s);
    // Compact controls suit a desktop window.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_MATERIAL_VARIANT"))
        qputenv("QT_QUICK_CONTROLS_MATERIAL_VARIANT", "Dense");
}

bool loadRootView(QQmlApplicationEngine &engine)
{
    engine.addImportPath(u"qrc:/"_s); // where the module's qmldir sits in the resources
    engine.load(QUrl(u"qrc:/Tavirel/app/App.qml"_s));
    if (engine.rootObjects().isEmpty())
        return false;
    Box *windowBox = nullptr;
    try {
        windowBox = LocalStore::instance().openBox(u"window"_s);
    } catch (const std::exception &) {
        // The window opens at its default size.
    }
    DesktopWindow::install(qobject_cast<QQuickWindow *>(engine.rootObjects().first()), windowBox);
    return true;
}

bool startApp(QGuiApplication &app, QQmlApplicationEngine &engine)
{
    waitForTask(initApp());
    // Only a request: desktops without a status bar ignore it.
    app_widgets::changeStatusColor(
        QColor::fromRgba(database_service::isDarkMode() ? 0xFF11191D : 0xFFF5F7F9));
    setupAppearance(app);
    image::installImageCache(engine); // network images through the disk cache
    installAppRestart();
    if (!loadRootView(engine))
        return false;
    // A full disk: the application runs, but says that nothing it changes is kept.
    if (!database_service::isStoreWritable())
        toast::showToastFail(kStoreUnwritable);
    // The root view makes what its first frame does not show once that frame is out (or after a
    // second, for a window that is not drawn at once). The frame is swapped on the render thread;
    // the flag is set on this one.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        const auto shown = [window] { window->setProperty("firstFrameShown", true); };
        QObject::connect(window, &QQuickWindow::frameSwapped, window, shown,
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        QTimer::singleShot(1000, window, shown);
    }
    // Answers kept from an earlier run go out as soon as the signed-in user is known. The outbox
    // follows the user state, which the root view has created by now.
    TestOutbox::instance();
    return true;
}
