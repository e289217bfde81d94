// The smallest Qt Quick Material window, started the same way as the application; with
// --countdown, the same window with a bare 50 ms question countdown in it.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    const bool countdown = app.arguments().contains(u"--countdown"_s);
    engine.load(
        QUrl(countdown ? u"qrc:/BareWindow/BareCountdown.qml"_s : u"qrc:/BareWindow/BareWindow.qml"_s));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::printf("first-frame\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
