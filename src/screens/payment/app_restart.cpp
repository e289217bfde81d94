#include "screens/payment/app_restart.h"

#include "modules/cart/cart_bloc.h"
#include "routing/router.h"
#include "services/event_bus.h"

using namespace Qt::StringLiterals;

void installAppRestart()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    eventBus().subscribe<RestartAppEvent>(&eventBus(), [] {
        // What the service holds now, never a locally emptied copy: an unpaid cart is still there.
        CartBloc::instance().started();
        Router::instance().go(u"/splash"_s);
    });
}
