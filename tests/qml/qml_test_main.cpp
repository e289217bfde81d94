#include "app/app_setup.h"
#include "ui/images.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

// Gives the QML tests what the application has: fonts, locale, right-to-left layout, the
// Material style, the Tavirel module and the image cache.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        setupAppearance(*qGuiApp);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(u"qrc:/"_s);
        image::installImageCache(*engine);
    }
};

// The test name comes from the build as a macro; expand it before it is turned into a string.
#define TAVIREL_QUICK_TEST_MAIN(name, setup) QUICK_TEST_MAIN_WITH_SETUP(name, setup)
TAVIREL_QUICK_TEST_MAIN(TAVIREL_QML_TEST_NAME, QmlTestSetup)

#include "qml_test_main.moc"
