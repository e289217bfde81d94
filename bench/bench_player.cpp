// The processor time the application takes for its player bar: signed in on the dashboard, first
// with nothing loaded (the baseline), then while a recording of the local service plays in the real
// mpv (silenced), then paused. mpv's own time is not counted: it is another process.
#include "driver.h"
#include "modules/player/player_provider.h"
#include "mpv_probe.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Sample
{
    double cpuPercent;
    double framesPerSecond;
};

// Lets the event loop run for `seconds` and reports the share of one core used and frames drawn.
Sample measure(QQuickWindow *window, int seconds)
{
    int frames = 0;
    QObject watching;
    QObject::connect(window, &QQuickWindow::frameSwapped, &watching, [&] { ++frames; });
    const double before = cpuSeconds();
    QTest::qWait(seconds * 1000);
    return {100.0 * (cpuSeconds() - before) / seconds, double(frames) / seconds};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    QTemporaryDir bin;
    if (mpv_probe::installSilentWrapper(bin).isEmpty()) {
        std::fprintf(stderr, "mpv is not installed\n");
        return 1;
    }
    LocalService service;
    if (!service.isRunning())
        return 1;
    AppDriver driver(service.apiBase());
    if (!driver.skipToSignIn() || !driver.signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    driver.resize(1400, 900);
    QTest::qWait(2000); // the dashboard's first loads settle

    PlayerProvider &player = PlayerProvider::instance();
    const Sample idle = measure(driver.window(), seconds);

    const QString recording = service.apiBase().resolved(QUrl(u"/files/booklets/booklet-3.wav"_s)).toString();
    player.add(recording, 3, recording, u"پادکست مرور قانون مجازات اسلامی"_s);
    if (!QTest::qWaitFor([&] { return player.positionMs() > 500; }, 20000)) {
        std::fprintf(stderr, "the recording did not start\n");
        return 1;
    }
    const Sample playing = measure(driver.window(), seconds);
    player.pause();
    QTest::qWait(500);
    const Sample paused = measure(driver.window(), seconds);
    player.finish();

    std::printf("player bar, %d s each (share of one core; frames drawn per second):\n", seconds);
    std::printf("  nothing loaded  %5.2f %%  %5.1f frames/s\n", idle.cpuPercent, idle.framesPerSecond);
    std::printf("  playing         %5.2f %%  %5.1f frames/s  (%+.2f %% above nothing loaded)\n",
                playing.cpuPercent, playing.framesPerSecond, playing.cpuPercent - idle.cpuPercent);
    std::printf("  paused          %5.2f %%  %5.1f frames/s  (%+.2f %% above nothing loaded)\n",
                paused.cpuPercent, paused.framesPerSecond, paused.cpuPercent - idle.cpuPercent);
    return 0;
}
