#pragma once

// The application's one answer to RestartAppEvent (after a payment): the cart is read again from
// the service, then start-up runs again from the splash screen. Installing twice does nothing.
void installAppRestart();
