/*
 * Loads a small QML window that holds a PlayerView and checks the bar through its object names,
 * key presses and accessibility data. The bar follows the shared PlayerProvider, so the tests act
 * on that instance and then look at the QML items, waiting where the view may need time to catch
 * up. The tests form one sequence and must keep their order: the first loads an item, the
 * following ones rely on it and on the reported duration, and the last closes the bar. Settings
 * changed on the way stay in force unless a test puts them back.
 */
#include "app/app_setup.h"
#include "app/design_scale.h"
#include "app/theme.h"
#include "modules/account/user_bloc.h"
#include "modules/player/player_provider.h"
#include "ui/toasts.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The QML module is linked in as a static plugin; without this import the engine could not resolve
// "import Tavirel" below.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {

// Plays nothing; the view only needs a player to exist.
class SilentBackend : public AudioBackend
{
    Q_OBJECT

public:
    using AudioBackend::AudioBackend;
    void play(const QString &, double) override {}
    void pause() override {}
    void resume() override {}
    void seek(qint64) override {}
    void setVolume(double) override {}
    void setRate(double) override {}
    // The mode is the one thing remembered, because releaseMode() has to answer with what was set.
    void setReleaseMode(ReleaseMode mode) override { m_mode = mode; }
    ReleaseMode releaseMode() const override { return m_mode; }
    void release() override {}
    void dispose() override {}

private:
    ReleaseMode m_mode = ReleaseMode::Stop;
};

// Mirroring is turned on for the window and all its children, so the bar is laid out from right to
// left. Its left and right edges are tied to the window, which is why shots() can expect both to
// have the same width.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Tavirel
ApplicationWindow {
    width: 400; height: 300; visible: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    color: Theme.background
    Rectangle { id: behind; anchors.fill: parent; color: Theme.primaryLight }
    PlayerView { objectName: "bar"; backdrop: behind; anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom }
}
)";

// Object names of the controls that must be reachable with Tab and have an accessible name. Their
// order here means nothing, as the keyboard test sorts both lists before comparing.
const QStringList kControls{u"playerClose"_s, u"volumeSlider"_s, u"durationSlider"_s,  u"playerRepeat"_s,
                            u"playerSpeed"_s, u"playerNext"_s,   u"playerPlayPause"_s, u"playerPrevious"_s};

} // namespace

class TstPlayerView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_media;
    QString m_file;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    // The newest back end, set by the factory each time the provider asks for one. The provider
    // decides how long it lives, so use it only while its item is loaded.
    SilentBackend *m_backend = nullptr;

    PlayerProvider &provider() { return PlayerProvider::instance(); }
    // Searches the window's own object children first and then those of its content item, since an
    // item may hang under either. Returns null if neither search finds the name.
    QQuickItem *find(const QString &name)
    {
        if (auto *item = m_window->findChild<QQuickItem *>(name))
            return item;
        return m_window->contentItem()->findChild<QQuickItem *>(name);
    }
    QQuickItem *bar() { return find(u"bar"_s); }

private slots:
    // The allowed folder and the factory must be set before the first add, or the file would be
    // refused or a real player asked for. The appearance is set up before the QML is loaded.
    void initTestCase()
    {
        setupAppearance(*qGuiApp);
        m_file = m_media.filePath(u"a.mp3"_s);
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("ID3\x04", 4) +
                QByteArray(6, 0)); // the player takes only what reads as a recording
        // Closing writes the bytes out, so that they are on disk when the provider checks the
        // file.
        f.close();
        provider().setAllowedFolders({m_media.path()});
        provider().setBackendFactory([this]() -> AudioBackend * { return m_backend = new SilentBackend; });
        m_engine = new QQmlApplicationEngine(this);
        m_engine->addImportPath(u"qrc:/"_s);
        m_engine->loadData(kWindow);
        // QML that fails to load leaves no root object, so errors in the window text show up here.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        DesignScale::instance().setWindowWidth(400);
        // Key presses and picture grabs need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanupTestCase()
    {
        // The provider is shared and outlives this object, so it lets go of its player before the
        // engine and the window are torn down.
        provider().finish();
        delete m_engine;
    }

    // An empty bar has a height of 0 and so leaves its room to the page. The item added here stays
    // loaded for the tests that follow.
    void takesNoSpaceUntilSomethingIsLoaded()
    {
        QVERIFY(bar());
        QCOMPARE(bar()->implicitHeight(), 0.0);
        provider().add(m_file, 3, u"http://h/a.mp3"_s, u"جلسه اول حقوق مدنی"_s);
        QTRY_VERIFY(bar()->implicitHeight() > 0);
        QCOMPARE(find(u"playerTitle"_s)->property("text").toString(), u"جلسه اول حقوق مدنی"_s);
    }

    // Relies on the item from the test before, whose back end has not reported a duration yet: the
    // waiting sign stands where the slider will be, and the position text is empty.
    void theBarWaitsForADuration()
    {
        QVERIFY(find(u"durationWaiting"_s)->isVisible());
        QVERIFY(!find(u"durationSlider"_s)->isVisible());
        QCOMPARE(find(u"positionText"_s)->property("text").toString(), QString());
    }

    // Zero is silent, anything above it but below 0.5 is low, and 0.5 itself already counts as
    // loud; 0.49 and 0.5 sit on either side of that limit.
    void volumeIcon_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("icon");
        QTest::newRow("silent") << 0.0 << u"volume_off"_s;
        QTest::newRow("low") << 0.49 << u"volume_down"_s;
        QTest::newRow("half") << 0.5 << u"volume_up"_s;
    }
    void volumeIcon()
    {
        QFETCH(double, volume);
        QFETCH(QString, icon);
        provider().setVolume(volume);
        QCOMPARE(find(u"volumeIcon"_s)->property("text").toString(), icon);
        // The provider is shared, so the default volume is put back for the next row and the next
        // test.
        provider().setVolume(0.5);
    }

    void everyControlHasANameAndTakesTheKeyboard()
    {
        QAccessible::setActive(true);
        // The duration makes the slider visible; while hidden it could not take the focus and
        // would be missing from the list.
        emit m_backend->durationChanged(60'000);
        emit m_backend->positionChanged(1'000);
        QTRY_VERIFY(find(u"durationSlider"_s)->isVisible());
        QStringList reached;
        m_window->requestActivate();
        // Twenty presses for eight controls leave room for other stops on the way, and the limit
        // ends the loop if a control can't be reached.
        for (int i = 0; i < 20 && reached.size() < kControls.size(); ++i) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QQuickItem *focused = m_window->activeFocusItem();
            // The focus may land on an item inside a control, so the search climbs through the
            // parents until it meets a listed name that has not been counted yet.
            for (QQuickItem *item = focused; item; item = item->parentItem()) {
                if (kControls.contains(item->objectName()) && !reached.contains(item->objectName())) {
                    reached << item->objectName();
                    break;
                }
            }
        }
        QStringList expected = kControls;
        std::sort(expected.begin(), expected.end());
        std::sort(reached.begin(), reached.end());
        QCOMPARE(reached, expected);
        for (const QString &name : kControls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find(name));
            QVERIFY2(accessible, qPrintable(name));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
    }

    // Starts from the default rate of 1.0, and five presses bring it back there. The two presses
    // on the play button pause and resume, so the item is playing again at the end.
    void theSpeedChipAndPlayKeyWork()
    {
        QQuickItem *chip = find(u"playerSpeed"_s);
        chip->forceActiveFocus(Qt::TabFocusReason);
        QStringList texts{provider().rateText()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(m_window, Qt::Key_Space);
            texts << provider().rateText();
        }
        QCOMPARE(texts, (QStringList{u"1.0x"_s, u"1.5x"_s, u"2.0x"_s, u"0.75x"_s, u"0.5x"_s, u"1.0x"_s}));

        QVERIFY(provider().playing());
        find(u"playerPlayPause"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QVERIFY(!provider().playing());
        QTest::keyClick(m_window, Qt::Key_Space);
        QVERIFY(provider().playing());
    }

    void shots_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("narrow-light") << 400 << false;
        QTest::newRow("wide-light") << 1000 << false;
        QTest::newRow("narrow-dark") << 400 << true;
        QTest::newRow("wide-dark") << 1000 << true;
    }
    // Pictures for a human look, in the build folder; they check nothing but that the bar draws.
    void shots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        User user = User::initial();
        Settings settings = Settings::defaults();
        settings.themeMode = dark ? u"dark"_s : u"light"_s;
        user.settings = settings;
        // The theme follows the user's settings, so the mode is switched by sending a changed
        // user, and the test waits below until Theme reports it.
        UserBloc::instance().updated(user);
        m_window->resize(width, 300);
        // The design scale is told the new width by hand, as in initTestCase. The window system
        // may resize the window later, so the picture is taken only after the window, the bar and
        // the theme have all caught up.
        DesignScale::instance().setWindowWidth(width);
        QTRY_COMPARE(m_window->width(), width);
        QTRY_COMPARE(bar()->width(), qreal(width));
        QTRY_COMPARE(Theme::instance().dark(), dark);
        QTRY_VERIFY(bar()->height() > 0);
        const QString folder = QCoreApplication::applicationDirPath() + u"/player-shots"_s;
        QDir().mkpath(folder);
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        // The row's name becomes the file name, as in narrow-light.png, so each run replaces the
        // pictures of the last.
        image.save(folder + u"/"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);
    }

    void aMissingPlayerOpensTheInstallDialogWithCopyableCommands()
    {
        provider().setBackendFactory([]() -> AudioBackend * { return nullptr; });
        provider().add(m_file, 3, {}, u"t"_s);
        // Looked up as a plain QObject, because a Qt Quick popup is not a QQuickItem and find()
        // would miss it.
        auto *dialog = m_window->findChild<QObject *>(u"mpvDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The working factory goes back as soon as the dialog is open, since the add further down
        // needs a player again.
        provider().setBackendFactory([this]() -> AudioBackend * { return m_backend = new SilentBackend; });

        QQuickItem *code = nullptr;
        // The command block has no object name to search for, so it is found by the text in its
        // "code" property.
        for (QQuickItem *item : dialog->findChildren<QQuickItem *>()) {
            if (item->property("code").toString() == u"sudo apt install mpv"_s)
                code = item;
        }
        QVERIFY(code);
        // Emptied first, so that text left over on the clipboard can't pass for a copy.
        QGuiApplication::clipboard()->clear();
        QVERIFY(QMetaObject::invokeMethod(code, "clicked"));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"sudo apt install mpv"_s);
        QTRY_COMPARE(Toasts::instance().message(), u"کپی شد"_s);
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Loads an item again because the next test needs a bar that it can close.
        provider().add(m_file, 3, {}, u"t"_s);
        QVERIFY(provider().loaded());
    }

    // The item is unloaded as soon as the key is handled, but the height may take a moment to
    // reach 0. The playlist survives closing, and holds one entry because all the adds in these
    // tests used the same file.
    void closingHidesTheBar()
    {
        find(u"playerClose"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Space);
        QVERIFY(!provider().loaded());
        QTRY_COMPARE(bar()->implicitHeight(), 0.0);
        QCOMPARE(provider().playlistCount(), 1);
    }
};

QTEST_MAIN(TstPlayerView)
#include "tst_player_view.moc"
