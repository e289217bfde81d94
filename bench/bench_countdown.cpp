// The processor time of the practice countdown in this process: the application signed in with a
// question open and counting down, and the same screen with the question answered (nothing ticks).
// bench_table compares the countdown with a bare one, each in a process of its own. Then the time
// from a page of due questions arriving to the first frame that shows its first card.
#include "bench_util.h"
#include "driver.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "screens/test/test_screen_controller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

// The share of one core used while the event loop runs for `seconds`.
double measure(int seconds)
{
    const double before = cpuSeconds();
    QTest::qWait(seconds * 1000);
    return 100.0 * (cpuSeconds() - before) / seconds;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    LocalService service;
    if (!service.isRunning())
        return 1;
    AppDriver driver(service.apiBase());
    if (!driver.skipToSignIn() || !driver.signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    driver.resize(1100, 760);                                           // the window's own size at start
    UserBloc::instance().testTimerUpdated(UserBloc::kDefaultTestTimer); // the bar moves at every tick
    QTest::qWait(2000);                                                 // the dashboard's first loads settle
    Router::instance().push(u"/test/civil-property"_s);
    TestScreenController *controller = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            QQuickItem *screen = driver.currentScreen();
            controller = screen ? screen->findChild<TestScreenController *>() : nullptr;
            return controller && controller->questionOpen();
        },
        15000);
    if (!opened || !controller) {
        std::fprintf(stderr, "no question opened\n");
        return 1;
    }
    QTest::qWait(1000);

    const double counting = measure(seconds);
    controller->answer(controller->currentIndex(), false);
    QTest::qWait(500);
    const double answered = measure(seconds);

    std::printf("question countdown, %d s each (share of one core):\n", seconds);
    std::printf("  practice screen, counting down    %5.2f %%\n", counting);
    std::printf("  practice screen, answered (idle)  %5.2f %%\n", answered);

    // From a page of due questions taken in to its first card drawn.
    QList<double> drawn;
    QElapsedTimer clock;
    bool waiting = false;
    int key = controller->listKey();
    QObject::connect(controller, &TestScreenController::stateChanged, controller, [&] {
        if (controller->listKey() != key) {
            key = controller->listKey();
            clock.start();
            waiting = true;
        }
    });
    QObject::connect(driver.window(), &QQuickWindow::frameSwapped, controller, [&] {
        if (waiting) {
            drawn << clock.nsecsElapsed() / 1e6;
            waiting = false;
        }
    });
    for (int run = 0; run < 9; ++run) {
        while (controller->currentIndex() < controller->questions()->size() - 1)
            controller->next();
        const int before = int(drawn.size());
        controller->next(); // past the last: the next page replaces the list
        if (!QTest::qWaitFor([&] { return drawn.size() > before; }, 10000))
            std::fprintf(stderr, "no new page was drawn\n");
        QTest::qWait(400);
    }
    std::printf("page answer to first card drawn: median %.1f ms over %d pages\n", median(drawn),
                int(drawn.size()));
    return 0;
}
