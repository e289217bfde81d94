// The processor time of each main screen while nothing on it moves: the application is walked
// through the intro, the sign-in screen, the four home tabs, the cart, the leaderboard, the
// planning form and support against the local service; on each, once its answers have come and
// its entrance has played, the process's CPU time and the frames drawn are counted over a quiet
// span. A screen at rest should cost nothing: no frame and no timer waking the process.
#include "bench_util.h"
#include "driver.h"
#include "routing/router.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {
// Lets the event loop run without waking it (QTest::qWait polls every few milliseconds).
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Idle
{
    double cpuMs = 0;
    int frames = 0;
};

Idle measureIdle(AppDriver &driver, int settleMs, int quietMs)
{
    driver.waitForPages();
    idleFor(settleMs); // answers, entrance animations and first paints end
    int frames = 0;
    QObject counting;
    QObject::connect(driver.window(), &QQuickWindow::frameSwapped, &counting, [&] { ++frames; });
    const double before = cpuSeconds() * 1e3;
    idleFor(quietMs);
    return {cpuSeconds() * 1e3 - before, frames};
}

struct Screen
{
    const char *name;
    QString location; // empty: reached by the steps before it
    QString screenType;
};
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int quietMs = argc > 1 ? std::max(500, atoi(argv[1]) * 1000) : 3000;
    const int settleMs = 2000;
    LocalService service;
    if (!service.isRunning())
        return 1;
    AppDriver driver(service.apiBase());

    std::vector<std::pair<const char *, Idle>> results;
    const auto record = [&](const char *name) {
        results.emplace_back(name, measureIdle(driver, settleMs, quietMs));
        // BENCH_IDLE_SHOTS=1 keeps a screenshot of each screen as it stood (after the count).
        if (qEnvironmentVariableIntValue("BENCH_IDLE_SHOTS") == 1)
            driver.screenshot(u"idle_"_s + QString::fromLatin1(name));
        const Idle &idle = results.back().second;
        std::printf("%-14s idle CPU %6.1f ms, %3d frames over %.1f s\n", name, idle.cpuMs, idle.frames,
                    quietMs / 1000.0);
        std::fflush(stdout);
    };

    if (!driver.waitForScreen(u"IntroScreen"_s)) {
        std::fprintf(stderr, "the intro did not show\n");
        return 1;
    }
    record("intro");
    if (!driver.clickText(u"رد کردن"_s) || !driver.waitForScreen(u"LoginScreen"_s)) {
        std::fprintf(stderr, "the sign-in screen did not show\n");
        return 1;
    }
    record("sign-in");
    if (!driver.signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    const Screen screens[] = {
        {"dashboard", u"/dashboard"_s, u"HomeScreen"_s},
        {"shop", u"/shop"_s, u"HomeScreen"_s},
        {"booklets", u"/booklets"_s, u"HomeScreen"_s},
        {"profile", u"/profile"_s, u"HomeScreen"_s},
        {"cart", u"/shop/cart"_s, u"CartScreen"_s},
        {"leaderboard", u"/leaderboard"_s, u"LeaderboardScreen"_s},
        {"planning", u"/settings/planning"_s, u"PlanningScreen"_s},
        {"support", u"/support"_s, u"SupportScreen"_s},
    };
    for (const Screen &screen : screens) {
        Router::instance().go(screen.location);
        if (!driver.waitForScreen(screen.screenType)) {
            std::fprintf(stderr, "%s did not show\n", screen.name);
            return 1;
        }
        record(screen.name);
    }

    double total = 0;
    for (const auto &[name, idle] : results)
        total += idle.cpuMs;
    std::printf("all screens: %.1f ms of CPU over %zu quiet spans of %.1f s (aim: 0 on each)\n", total,
                results.size(), quietMs / 1000.0);
    return 0;
}
