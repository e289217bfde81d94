// Reads the accessibility tree of one application over AT-SPI, as a screen reader would, and
// prints it as JSON: {"application": name, "nodes": [{"path", "role", "roleName", "name",
// "description", "states", "extents": [x, y, width, height] in window coordinates, and for a
// password field "text": what it exposes}]}. It runs as its own process so the application
// answers on its own event loop, exactly as it answers an assistive technology.
//   atspi_walker --pid <pid of the application>
//   atspi_walker --pid <pid> --serve
// With --serve it stays and answers one JSON line per command line read from its input:
//   tree            the whole tree, as above
//   node <path>     one object by its D-Bus path: {"role", "roleName", "name", "description",
//                   "states", "extents", "actions": [names]} ({"error"} when it has none)
// The session bus comes from DBUS_SESSION_BUS_ADDRESS; the accessibility bus is asked of it.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kAccessible = u"org.a11y.atspi.Accessible"_s;
const QString kComponent = u"org.a11y.atspi.Component"_s;
const QString kAction = u"org.a11y.atspi.Action"_s;
const QString kText = u"org.a11y.atspi.Text"_s;
constexpr uint kWindowCoords = 1; // ATSPI_COORD_TYPE_WINDOW
// Compared in describe with the number that GetRole returns; a match is what makes the node carry
// a "text" entry.
constexpr int kPasswordTextRole = 40;
const QString kRootPath = u"/org/a11y/atspi/accessible/root"_s;
// This limits one call, not the walk. Each node takes several calls, so a slow application can
// hold the walker far longer than five seconds in total.
constexpr int kCallTimeoutMs = 5000;
// A broken tree (a cycle, a runaway list) must end the walk rather than hang it.
constexpr int kMaxNodes = 20000;
// The root has depth 0, so nodes down to depth 80 are still listed. This also bounds the recursion
// of walk, which kMaxNodes alone would not do for a long chain.
constexpr int kMaxDepth = 80;

// The bit names of AtspiStateType, in order.
const char *const kStateNames[] = {"invalid",         "active",
                                   "armed",           "busy",
                                   "checked",         "collapsed",
                                   "defunct",         "editable",
                                   "enabled",         "expandable",
                                   "expanded",        "focusable",
                                   "focused",         "has-tooltip",
                                   "horizontal",      "iconified",
                                   "modal",           "multi-line",
                                   "multiselectable", "opaque",
                                   "pressed",         "resizable",
                                   "selectable",      "selected",
                                   "sensitive",       "showing",
                                   "single-line",     "stale",
                                   "transient",       "vertical",
                                   "visible",         "manages-descendants",
                                   "indeterminate",   "required",
                                   "truncated",       "animated",
                                   "invalid-entry",   "supports-autocompletion",
                                   "selectable-text", "is-default",
                                   "visited",         "checkable",
                                   "has-popup",       "read-only"};

// An object's address on the bus. A path has meaning only together with the connection that serves
// it, so the two travel together, and a child may name another service than its parent.
struct Ref
{
    QString service;
    QString path;
};

// Asks its questions over one bus connection, one blocking call at a time. A failed call turns
// into an empty list, array or string, so one bad object does not end a walk; describe instead
// reports an "error" when the object does not even give its role.
class Walker
{
public:
    explicit Walker(const QDBusConnection &bus) : m_bus(bus) {}

    // Blocks until the reply or the timeout. Failure comes back as a message of another type than
    // ReplyMessage, so callers check the type before they read the arguments.
    QDBusMessage call(const Ref &ref, const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        return m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    }

    QList<Ref> children(const Ref &ref)
    {
        QList<Ref> out;
        const QDBusMessage reply = call(ref, kAccessible, u"GetChildren"_s);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        // QtDBus hands over an array of structures undecoded, to be read field by field in wire
        // order: service name, then object path. It has to be const, because on a non-const
        // QDBusArgument beginStructure() and endStructure() pick the overloads that write.
        const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            Ref child;
            QDBusObjectPath path;
            array.beginStructure();
            array >> child.service >> path;
            array.endStructure();
            child.path = path.path();
            out.append(child);
        }
        array.endArray();
        return out;
    }

    QString stringProperty(const Ref &ref, const QString &name)
    {
        // The property is looked up on the Accessible interface whatever its name, so properties
        // of other interfaces cannot be read through this method.
        const QDBusMessage reply =
            call(ref, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {kAccessible, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Properties.Get wraps its result in a D-Bus variant, hence the two steps of unwrapping
        // before the string.
        return reply.arguments().first().value<QDBusVariant>().variant().toString();
    }

    QJsonArray states(const Ref &ref)
    {
        QJsonArray out;
        const QDBusMessage reply = call(ref, kAccessible, u"GetState"_s);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        QList<uint> words;
        const QVariant value = reply.arguments().first();
        // The array of numbers can arrive undecoded or as a finished list; both forms end up in
        // words.
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> words;
        else
            words = value.value<QList<uint>>();
        // The states are a bit set cut into 32-bit words, lowest word first. Bit 1 of word 1 gives
        // index 1 * 32 + 1 = 33, which is "required".
        for (qsizetype word = 0; word < words.size(); ++word)
            for (int bit = 0; bit < 32; ++bit)
                if (words[word] & (1u << bit)) {
                    const size_t index = size_t(word * 32 + bit);
                    // The table has 44 names, 0 to 43. A higher bit is printed as its number, such
                    // as "44", so a state without a name still shows and the table is not read
                    // past its end.
                    out.append(index < std::size(kStateNames) ? QString::fromLatin1(kStateNames[index])
                                                              : QString::number(index));
                }
        return out;
    }

    QJsonArray extents(const Ref &ref)
    {
        // The constant is a uint so that it is sent as an unsigned D-Bus argument; a plain int
        // would change the call's signature.
        const QDBusMessage reply =
            call(ref, kComponent, u"GetExtents"_s, {QVariant::fromValue(kWindowCoords)});
        // A failed call gives an empty array, which a reader can tell from a real box of [0, 0, 0,
        // 0].
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return {x, y, width, height};
    }

    QJsonArray actions(const Ref &ref)
    {
        QJsonArray out;
        const QDBusMessage reply = call(ref, kAction, u"GetActions"_s);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString name;
            QString description;
            QString keys;
            array.beginStructure();
            // All three strings must be read to get through the structure, though just the name is
            // kept.
            array >> name >> description >> keys;
            array.endStructure();
            out.append(name);
        }
        array.endArray();
        return out;
    }

    QString text(const Ref &ref)
    {
        // From offset 0 to -1, which stands for the end of the text. An empty result can mean an
        // empty field or a failed call.
        const QDBusMessage reply = call(ref, kText, u"GetText"_s, {0, -1});
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().first().toString()
                   : QString();
    }

    // What a screen reader asks of one object first.
    QJsonObject describe(const Ref &ref, bool withActions = false)
    {
        QJsonObject node;
        // The role is asked first because it doubles as a test that the object answers: on failure
        // the remaining calls, each with its own timeout, are spared.
        const QDBusMessage role = call(ref, kAccessible, u"GetRole"_s);
        if (role.type() != QDBusMessage::ReplyMessage || role.arguments().isEmpty())
            return {{"error"_L1, role.errorMessage()}};
        const int roleValue = int(role.arguments().first().toUInt());
        node.insert("role"_L1, roleValue);
        const QDBusMessage roleName = call(ref, kAccessible, u"GetRoleName"_s);
        node.insert("roleName"_L1,
                    roleName.arguments().isEmpty() ? QString() : roleName.arguments().first().toString());
        node.insert("name"_L1, stringProperty(ref, u"Name"_s));
        node.insert("description"_L1, stringProperty(ref, u"Description"_s));
        node.insert("states"_L1, states(ref));
        node.insert("extents"_L1, extents(ref));
        // The contents are read for password fields alone, so the output shows what such a field
        // gives away to an assistive technology.
        if (roleValue == kPasswordTextRole)
            node.insert("text"_L1, text(ref));
        if (withActions)
            node.insert("actions"_L1, actions(ref));
        return node;
    }

    // Lists a node before its children, in child order. The path is built from child positions:
    // the root is "0", its third child "0/2". It is not the D-Bus path that the node command
    // takes.
    void walk(const Ref &ref, const QString &path, int depth, QJsonArray &nodes)
    {
        // The array is shared by the whole recursion, so the node limit counts the entire tree.
        // Reaching a limit cuts the list short without an error entry.
        if (nodes.size() >= kMaxNodes || depth > kMaxDepth)
            return;
        QJsonObject node = describe(ref);
        node.insert("path"_L1, path);
        nodes.append(node);
        const QList<Ref> kids = children(ref);
        for (qsizetype i = 0; i < kids.size(); ++i)
            walk(kids[i], path + u'/' + QString::number(i), depth + 1, nodes);
    }

private:
    QDBusConnection m_bus;
};

// The application's root on the accessibility bus: the registry's child owned by that process,
// or (while the registry has not taken the application in yet) any name of that process that
// answers on the root path.
std::optional<Ref> findApplication(Walker &walker, const QDBusConnection &bus, uint pid)
{
    // This is the daemon of the accessibility bus, so the names and process ids below are those of
    // that bus, not of the session bus.
    QDBusConnectionInterface *names = bus.interface();
    const auto ownedByPid = [&](const QString &service) {
        const QDBusReply<uint> owner = names->servicePid(service);
        return owner.isValid() && owner.value() == pid;
    };
    for (const Ref &app : walker.children({u"org.a11y.atspi.Registry"_s, kRootPath}))
        if (ownedByPid(app.service))
            return app;
    const QDBusReply<QStringList> all = names->registeredServiceNames();
    // Names starting with a colon are the unique ones, one per connection; well-known names would
    // only repeat them. A process may hold several connections, so the role call picks one that
    // really serves an accessible root.
    for (const QString &service : all.value())
        if (service.startsWith(u':') && ownedByPid(service))
            if (walker.call({service, kRootPath}, kAccessible, u"GetRole"_s).type() ==
                QDBusMessage::ReplyMessage)
                return Ref{service, kRootPath};
    return std::nullopt;
}
} // namespace

// Exit codes: 2 for bad arguments, 3 when the accessibility bus cannot be reached, 4 when a single
// run finds no application, otherwise 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype pidAt = args.indexOf(u"--pid"_s);
    bool ok = false;
    // Without the flag, or with nothing after it, toUInt is not called and ok stays false, which
    // leads to the usage message just as a malformed number does.
    const uint pid = pidAt >= 0 && pidAt + 1 < args.size() ? args[pidAt + 1].toUInt(&ok) : 0;
    QTextStream err(stderr);
    if (!ok) {
        err << "usage: atspi_walker --pid <pid>\n";
        return 2;
    }

    const QDBusMessage busReply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s,
                                       u"GetAddress"_s),
        QDBus::Block, kCallTimeoutMs);
    if (busReply.type() != QDBusMessage::ReplyMessage || busReply.arguments().isEmpty()) {
        err << "no accessibility bus: " << busReply.errorMessage() << '\n';
        return 3;
    }
    const QDBusConnection bus =
        QDBusConnection::connectToBus(busReply.arguments().first().toString(), u"a11y"_s);
    if (!bus.isConnected()) {
        err << "cannot connect to the accessibility bus\n";
        return 3;
    }

    Walker walker(bus);
    // The tree of the application, or an error object.
    const auto tree = [&]() -> QJsonObject {
        // Looked up anew for each request, so with --serve an application that joins the bus late
        // is found by a later command.
        const std::optional<Ref> root = findApplication(walker, bus, pid);
        if (!root)
            return {{"error"_L1, u"no application of process %1 on the accessibility bus"_s.arg(pid)}};
        QJsonArray nodes;
        walker.walk(*root, u"0"_s, 0, nodes);
        QJsonObject out;
        out.insert("application"_L1, walker.stringProperty(*root, u"Name"_s));
        out.insert("service"_L1, root->service);
        out.insert("nodes"_L1, nodes);
        return out;
    };
    QTextStream out(stdout);
    const auto print = [&](const QJsonObject &answer) {
        // Compact JSON has no line breaks of its own, and those inside strings are escaped, so
        // each answer is exactly one line.
        out << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)) << '\n';
        // A caller at the other end of a pipe waits for this line before it sends the next
        // command; left in the buffer, it would keep both sides waiting.
        out.flush();
    };

    if (!args.contains(u"--serve"_s)) {
        const QJsonObject answer = tree();
        if (answer.contains("error"_L1)) {
            err << answer.value("error"_L1).toString() << '\n';
            return 4;
        }
        print(answer);
        return 0;
    }
    QTextStream in(stdin);
    QString line;
    // Waits for the next command and ends when the input is closed. Failures here are answered as
    // JSON and the loop goes on, unlike the single run, which reports on stderr and exits.
    while (in.readLineInto(&line)) {
        if (line == "tree"_L1) {
            print(tree());
        } else if (line.startsWith("node "_L1)) {
            // The service name comes from the application's root, so the command needs just the
            // path: mid(5) drops "node " and keeps what follows.
            const std::optional<Ref> root = findApplication(walker, bus, pid);
            print(root ? walker.describe({root->service, line.mid(5).trimmed()}, true)
                       : QJsonObject{{"error"_L1, u"no application"_s}});
        } else {
            print({{"error"_L1, u"unknown command"_s}});
        }
    }
    return 0;
}
