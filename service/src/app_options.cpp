/*
 * Turns the command line into an AppOptions. The parser handles help and unknown options itself,
 * then the port is checked, and only after that are the caller's options filled in, so a rejected
 * port leaves them untouched.
 */
#include "app_options.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace service {

bool parseOptions(const QStringList &arguments, AppOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Tavirel local demo service: a stand-in of the REST service on 127.0.0.1"_s);
    parser.addHelpOption();
    // The default is text because it goes through the same conversion as a typed value.
    const QCommandLineOption port(u"port"_s, u"TCP port on 127.0.0.1 (0 picks a free one)."_s, u"port"_s,
                                  u"8787"_s);
    const QCommandLineOption data(
        u"data"_s, u"Directory that holds the SQLite database and generated files."_s, u"dir"_s);
    const QCommandLineOption reset(u"reset"_s, u"Wipe the database and load the seed content again."_s);
    const QCommandLineOption dev(u"dev"_s, u"Enable the test-control endpoints under api/dev/."_s);
    const QCommandLineOption autoReply(u"auto-reply-ms"_s,
                                       u"Delay of the automatic support answer (0 disables it)."_s, u"ms"_s);
    const QCommandLineOption quiet(u"quiet"_s, u"Do not print the request log."_s);
    parser.addOptions({port, data, reset, dev, autoReply, quiet});
    // Prints a message and ends the process on an unknown option or a missing value, and also
    // after --help, so the code below sees only well-formed input.
    parser.process(arguments);

    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    // Checked before narrowing to 16 bits: 65536 would otherwise wrap to 0, which asks for a free
    // port.
    if (!ok || portValue > 65535) {
        QTextStream(stderr) << "invalid --port value\n";
        return false;
    }
    options.port = quint16(portValue);
    options.dataDir = parser.value(data);
    options.reset = parser.isSet(reset);
    options.dev = parser.isSet(dev);
    options.quiet = parser.isSet(quiet);
    // The automatic staff answer belongs to demo mode; test runs post staff answers themselves.
    options.autoReplyMs = options.dev ? 0 : 4000;
    // An explicit delay wins even with --dev. Negative numbers and text that is not a number both
    // end up as 0, which disables the answer.
    if (parser.isSet(autoReply))
        options.autoReplyMs = qMax(0, parser.value(autoReply).toInt());
    return true;
}

} // namespace service
