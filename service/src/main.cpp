// tavirel-local-service: the local demo stand-in of the Tavirel REST service.
#include "app_options.h"
#include "http_server.h"
#include "routes/routes.h"
#include "seed_loader.h"
#include "service_context.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTextStream>

#include <exception>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // PDFs and cover images are painted with QtGui; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so QT_QPA_PLATFORM has to be set
    // before it; a value already in the environment is kept.
    QGuiApplication app(argc, argv);
    // AppDataLocation is built from the organization and application names, so both must be set
    // before the default data directory is worked out.
    QCoreApplication::setApplicationName(u"tavirel-local-service"_s);
    QCoreApplication::setOrganizationName(u"tavirel"_s);

    service::AppOptions options;
    // Exit code 2 marks rejected options; failures after this point return 1.
    if (!service::parseOptions(QCoreApplication::arguments(), options))
        return 2;
    const QString dataDir = options.dataDir.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                : options.dataDir;

    QTextStream out(stdout);
    try {
        service::ServiceContext context(options, dataDir);
        context.start(options.reset);

        // Declared after the context, so it is destroyed first and handlers that hold a reference
        // to the context never outlast it.
        service::HttpServer server;
        server.setRequestLog(!options.quiet);
        server.setGuardRequests(options.dev);
        server.setControlPrefix(u"api/dev/"_s);
        service::registerAllRoutes(server, context, options.dev);

        const quint16 port = server.listen(QHostAddress::LocalHost, options.port);
        if (port == 0) {
            QTextStream(stderr) << "cannot listen on 127.0.0.1:" << options.port << '\n';
            return 1;
        }
        // Needs the port that listen() returned, so it cannot be set earlier.
        context.setBaseUrl(u"http://127.0.0.1:%1"_s.arg(port));

        const service::DemoAccount demo = service::demoAccount();
        out << "Tavirel local demo service (not the production service)\n"
            << "data directory: " << dataDir << '\n'
            << "demo student: mobile " << demo.mobile << "  password " << demo.password << '\n';
        if (options.dev)
            out << "test-control endpoints enabled under /api/dev/\n";
        out << "listening on http://127.0.0.1:" << port << "/\n";
        // exec() blocks until shutdown, so without this flush a program reading a pipe could wait
        // for the address in vain.
        out.flush();
        return QCoreApplication::exec();
    } catch (const std::exception &error) {
        QTextStream(stderr) << "local service failed: " << error.what() << '\n';
        return 1;
    }
}
