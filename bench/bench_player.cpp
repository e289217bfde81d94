// The processor time the application takes for its player bar: signed in on the dashboard, first
// with nothing loaded (the baseline), then while a recording plays in the real mpv (silenced), then
// paused. Two recordings: a minute from the local service, where the bar moves several pixels a
// second, and a ten-minute lesson kept on disk, where the time text sets the pace. mpv's own time
// is not counted: it is another process.
#include "bench_util.h"
#include "driver.h"
#include "modules/player/player_provider.h"
#include "mpv_probe.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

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

// A mono 16-bit WAV of a quiet tone, 8000 samples a second.
bool writeWav(const QString &path, int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(seconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i / 10) % 2 ? 800 : -800);
    return out.status() == QDataStream::Ok;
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
    QTemporaryDir media;
    const QString lesson = media.filePath(u"lesson.wav"_s);
    if (!writeWav(lesson, 600)) {
        std::fprintf(stderr, "could not write the recording\n");
        return 1;
    }
    player.setAllowedFolders({media.path()});

    const Sample idle = measure(driver.window(), seconds);
    std::printf("player bar, %d s each (share of one core; frames drawn per second):\n", seconds);
    std::printf("  nothing loaded            %5.2f %%  %5.1f frames/s\n", idle.cpuPercent,
                idle.framesPerSecond);
    const QString minute = service.apiBase().resolved(QUrl(u"/files/booklets/booklet-3.wav"_s)).toString();
    for (const auto &[label, source] :
         {std::pair{"1-minute recording", minute}, std::pair{"10-minute lesson", lesson}}) {
        player.add(source, 3, source, u"پادکست مرور قانون مجازات اسلامی"_s);
        if (!QTest::qWaitFor([&] { return player.positionMs() > 500; }, 20000)) {
            std::fprintf(stderr, "the recording did not start\n");
            return 1;
        }
        const Sample playing = measure(driver.window(), seconds);
        player.pause();
        QTest::qWait(500);
        const Sample paused = measure(driver.window(), seconds);
        player.finish();
        std::printf("  %-18s playing %5.2f %%  %5.1f frames/s  (%+.2f %% above nothing loaded)\n", label,
                    playing.cpuPercent, playing.framesPerSecond, playing.cpuPercent - idle.cpuPercent);
        std::printf("  %-18s paused  %5.2f %%  %5.1f frames/s  (%+.2f %% above nothing loaded)\n", label,
                    paused.cpuPercent, paused.framesPerSecond, paused.cpuPercent - idle.cpuPercent);
    }
    return 0;
}
