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

void setupAppearance(QGuiApplication &app)
{
    // Fonts, locale and style belong to the process: a second window of the same process (a test
    // that starts the application again) finds them in place.
    static bool done = false;
    if (std::exchange(done, true))
        return;
    for (const char *file :
         {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Medium.ttf", ":/fonts/Vazirmatn-Bold.ttf",
          ":/fonts/Vazirmatn-Light.ttf", ":/fonts/material-icons.woff2"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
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
    // Answers kept from an earlier run go out as soon as the signed-in user is known. The outbox
    // follows the user state, which the root view has created by now.
    TestOutbox::instance();
    return true;
}
