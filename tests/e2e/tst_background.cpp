// Background mode as the desktop sees it: the application's own executable on a private session bus
// with a tray host of our own (a StatusNotifierWatcher), its window closed the way a window manager
// closes it (WM_DELETE_WINDOW), and the process watched from outside.
#include "desktop_bus.h"
#include "driver.h"
#include "services/device_settings.h"
#include "services/local_store.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The X server's view of the application's windows (there is no window manager under Xvfb, so
// top-level windows are children of the root).
class XDisplay
{
public:
    // A null display name makes xcb read DISPLAY. xcb_connect returns a connection object even
    // when it fails, so the destructor can disconnect in either case.
    XDisplay() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // On a failed connection m_root stays 0, which is what isOpen() tests; the other methods
        // need an open connection.
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    // The destructor closes the connection, so a copy would close it a second time.
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isOpen() const { return m_root != 0; }

    // The mapped top-level window of process `pid`, or 0.
    xcb_window_t shownWindowOf(qint64 pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        // xcb allocates replies with malloc, hence free as the deleter here and for the other
        // replies.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), &free);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            // The length argument 1 counts 32-bit units, so at most 4 bytes of the property are
            // read.
            std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
                xcb_get_property_reply(
                    m_connection,
                    xcb_get_property(m_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr),
                &free);
            // The value length is in bytes. A window without the property gives 0 and one
            // destroyed since the tree was read gives a null reply; both are skipped.
            if (!property || xcb_get_property_value_length(property.get()) != 4)
                continue;
            if (*static_cast<const quint32 *>(xcb_get_property_value(property.get())) == quint32(pid) &&
                isShown(children[i]))
                return children[i];
        }
        return 0;
    }

    // A destroyed window yields a null reply and a hidden one another map state, so false covers
    // both ways a closed window can go.
    bool isShown(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window),
                                            nullptr),
            &free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // What a window manager sends when the user clicks the window's close button.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 makes the receiver read the data as 32-bit items: the protocol atom first,
        // then the timestamp.
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the X server delivers the event to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        // xcb buffers requests and nothing here waits for a reply, so without the flush the
        // message could stay in this process.
        xcb_flush(m_connection);
    }

private:
    // The 0 passed to xcb_intern_atom creates the name if it does not exist yet, so XCB_ATOM_NONE
    // comes back only when the request itself fails.
    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

// Blocks for up to 5 seconds. An error or a timeout gives an invalid QVariant, so callers that
// convert it get an empty value and their comparison fails.
QVariant itemProperty(const QString &service, const QString &name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, u"/StatusNotifierItem"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.kde.StatusNotifierItem"_s << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// The id of the menu entry labelled `label` in a com.canonical.dbusmenu layout, or -1.
int findMenuItem(const QDBusArgument &layout, const QString &label)
{
    // Each node is a structure of id, property map and array of children. The search is depth
    // first: with root 0 holding entries 1 and 2, and the label on 2, the calls for the children
    // return -1 and 2, and the root call returns 2.
    int id = -1;
    QVariantMap properties;
    int found = -1;
    layout.beginStructure();
    layout >> id >> properties;
    if (properties.value(u"label"_s).toString() == label)
        found = id;
    layout.beginArray();
    // The loop goes on after a match so that the array is read to its end before endArray(); the
    // test on found keeps the first match.
    while (!layout.atEnd()) {
        // Children arrive wrapped in variants, so each is unwrapped to its own QDBusArgument
        // before the recursion.
        QDBusVariant child;
        layout >> child;
        const int inChild = findMenuItem(child.variant().value<QDBusArgument>(), label);
        if (found < 0)
            found = inChild;
    }
    layout.endArray();
    layout.endStructure();
    return found;
}

} // namespace

// Each test writes the switch, starts its own process and finds that process's window by pid. The
// home directory, service, tray watcher and X connection are shared by all of them, so a setting
// stays on disk until the next setBackground().
class TestBackground : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    LocalService m_service;
    FakeTrayWatcher m_watcher;
    XDisplay m_x;

    QString dataDir() const { return m_home.path() + u"/data"_s; }

    // This computer's background switch, as the profile card leaves it.
    void setBackground(bool on)
    {
        // Writes from the test process into the data directory that startApp() passes on as
        // XDG_DATA_HOME, so it has to run before the application starts.
        LocalStore::instance().init(dataDir() + u"/tavirel"_s);
        auto settings = device_settings::load();
        settings.background = on;
        QVERIFY(device_settings::save(settings));
        LocalStore::instance().reset();
    }

    void startApp(QProcess &app, const QStringList &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dataDir());
        env.insert(u"XDG_CONFIG_HOME"_s, m_home.path() + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, m_home.path() + u"/cache"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_home.path() + u"/runtime"_s);
        // The window is looked up and closed over X11, so the platform is fixed to xcb even where
        // the desktop would select another.
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(TAVIREL_APP_BIN),
                  QStringList{u"--api-base-url"_s, m_service.apiBase().toString()} + extra);
        QVERIFY(app.waitForStarted());
    }

    // The tray item the application registered with the watcher.
    QString waitForTray(QSignalSpy &registered)
    {
        // The signal may have arrived before this call, and wait() reports only new ones, so the
        // spy's list is checked first.
        if (registered.isEmpty() && !registered.wait(20000))
            return {};
        return registered.last().first().toString();
    }

    // Does nothing for a process that has already ended; otherwise asks it to terminate and waits
    // up to 10 seconds.
    void stopApp(QProcess &app)
    {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            app.waitForFinished(10000);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("TAVIREL_PRIVATE_SESSION_BUS"));
        QVERIFY(m_service.isRunning());
        QVERIFY(m_x.isOpen());
        QVERIFY(QDir().mkpath(m_home.path() + u"/runtime"_s));
        // The XDG rules ask for a runtime directory that only its owner can access.
        QFile::setPermissions(m_home.path() + u"/runtime"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(m_watcher.start());
    }

    void closingWithBackgroundModeKeepsTheProcessAndTheTray()
    {
        setBackground(true);
        // The spy is created before the application starts, so a quick registration is not missed.
        QSignalSpy registered(&m_watcher, &FakeTrayWatcher::StatusNotifierItemRegistered);
        QProcess app;
        startApp(app);
        const QString item = waitForTray(registered);
        QVERIFY2(!item.isEmpty(), "no tray item was registered");
        xcb_window_t window = 0;
        // The assignment sits inside the polled expression, so window holds the id from the
        // attempt that succeeded.
        QTRY_VERIFY_WITH_TIMEOUT((window = m_x.shownWindowOf(app.processId())) != 0, 20000);

        m_x.close(window);
        QTRY_VERIFY(!m_x.isShown(window));
        // Still there and answering: the tray item reads back after the window went.
        QCOMPARE(itemProperty(item, u"Status"_s).toString(), u"Active"_s);
        QVERIFY(itemProperty(item, u"ToolTip"_s).isValid());
        QCOMPARE(app.state(), QProcess::Running);

        // The tray's own click brings the window back.
        QDBusMessage activate = QDBusMessage::createMethodCall(
            item, u"/StatusNotifierItem"_s, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        activate << 0 << 0;
        QDBusConnection::sessionBus().call(activate, QDBus::Block, 5000);
        // Searches by pid again instead of testing the old id, since the application may show a
        // newly created window.
        QTRY_VERIFY_WITH_TIMEOUT(m_x.shownWindowOf(app.processId()) != 0, 10000);

        // Its menu's "خروج" ends the process.
        const QDBusObjectPath menu = itemProperty(item, u"Menu"_s).value<QDBusObjectPath>();
        QVERIFY(!menu.path().isEmpty());
        QDBusMessage getLayout =
            QDBusMessage::createMethodCall(item, menu.path(), u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
        // Parent 0 is the menu's root, depth -1 asks for the whole tree, and the list limits the
        // returned properties to the label.
        getLayout << 0 << -1 << QStringList{u"label"_s};
        const QDBusMessage layout = QDBusConnection::sessionBus().call(getLayout, QDBus::Block, 5000);
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        // Argument 0 of the reply is the layout's revision; the tree is argument 1.
        const QDBusArgument root = layout.arguments().value(1).value<QDBusArgument>();
        const int quit = findMenuItem(root, u"خروج"_s);
        // Rules out both -1, for no such label, and 0, the root's own id.
        QVERIFY(quit > 0);
        QDBusMessage click =
            QDBusMessage::createMethodCall(item, menu.path(), u"com.canonical.dbusmenu"_s, u"Event"_s);
        click << quit << u"clicked"_s << QVariant::fromValue(QDBusVariant(0)) << uint(0);
        // Sent without waiting for an answer, because the click ends the process that would give
        // it; waitForFinished() is the check.
        QDBusConnection::sessionBus().call(click, QDBus::NoBlock);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    void closingWithBackgroundModeOffEndsTheProcess()
    {
        setBackground(false);
        QSignalSpy registered(&m_watcher, &FakeTrayWatcher::StatusNotifierItemRegistered);
        QProcess app;
        startApp(app);
        xcb_window_t window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_x.shownWindowOf(app.processId())) != 0, 20000);
        m_x.close(window);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        // No tray was ever made for it.
        QVERIFY(registered.isEmpty());
        stopApp(app);
    }

    void startAtLoginStartsHiddenInTheTray()
    {
        // With the stored switch off, the tray item seen below can only come from the --background
        // argument.
        setBackground(false);
        QSignalSpy registered(&m_watcher, &FakeTrayWatcher::StatusNotifierItemRegistered);
        QProcess app;
        startApp(app, {u"--background"_s});
        const QString item = waitForTray(registered);
        QVERIFY2(!item.isEmpty(), "no tray item was registered");
        QCOMPARE(itemProperty(item, u"Status"_s).toString(), u"Active"_s);
        // Checked after the tray item has registered, so the missing window is not merely a
        // process that has yet to start up.
        QCOMPARE(m_x.shownWindowOf(app.processId()), xcb_window_t(0));

        QDBusMessage activate = QDBusMessage::createMethodCall(
            item, u"/StatusNotifierItem"_s, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        activate << 0 << 0;
        QDBusConnection::sessionBus().call(activate, QDBus::Block, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x.shownWindowOf(app.processId()) != 0, 10000);
        stopApp(app);
    }
};

int main(int argc, char *argv[])
{
    // Comes before QGuiApplication and the first use of QDBusConnection::sessionBus(), because Qt
    // keeps the session bus it first connects to.
    runOnPrivateSessionBus(argc, argv);
    QGuiApplication app(argc, argv);
    TestBackground test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_background.moc"
