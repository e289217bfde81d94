/*
 * Declares one registration function per group of routes and gathers them in a single call. Each
 * function adds its handlers to the server it is given, and the handlers draw on the same context.
 */
#pragma once

#include <QJsonObject>

namespace service {

// The declarations only take references, so these names are enough and users of this header
// needn't pull in the server and context headers.
class HttpServer;
class ServiceContext;

void registerAuthRoutes(HttpServer &server, ServiceContext &context);
void registerTestRoutes(HttpServer &server, ServiceContext &context);
void registerPlanRoutes(HttpServer &server, ServiceContext &context);
void registerCatalogueRoutes(HttpServer &server, ServiceContext &context);
void registerCartRoutes(HttpServer &server, ServiceContext &context);
void registerFavoriteRoutes(HttpServer &server, ServiceContext &context);
void registerSupportRoutes(HttpServer &server, ServiceContext &context);
void registerMiscRoutes(HttpServer &server, ServiceContext &context); // config, pages, booklets, ranks
void registerFileRoutes(HttpServer &server, ServiceContext &context);
void registerPaymentRoutes(HttpServer &server, ServiceContext &context);
void registerDevRoutes(HttpServer &server, ServiceContext &context);
void registerDevPracticeRoutes(HttpServer &server, ServiceContext &context); // bookmarks, plan mode

// The order record as the cart and the payment pages show it.
QJsonObject orderJson(ServiceContext &context, qint64 orderId);

// It is inline because its body sits in a header that several source files include; without that
// the linker would see duplicate definitions.
inline void registerAllRoutes(HttpServer &server, ServiceContext &context, bool dev)
{
    registerAuthRoutes(server, context);
    registerTestRoutes(server, context);
    registerPlanRoutes(server, context);
    registerCatalogueRoutes(server, context);
    registerCartRoutes(server, context);
    registerFavoriteRoutes(server, context);
    registerSupportRoutes(server, context);
    registerMiscRoutes(server, context);
    registerFileRoutes(server, context);
    registerPaymentRoutes(server, context);
    // Without the dev flag these two groups are never registered, so their paths have no handler
    // from them.
    if (dev) {
        registerDevRoutes(server, context);
        registerDevPracticeRoutes(server, context);
    }
}

} // namespace service
