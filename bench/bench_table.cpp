// The application against its floor, every figure from the same run: the application and the
// bare Qt Quick Material window (bench/bare_window) started as their own processes, alternately,
// each on a fresh runtime folder, against the local service. Printed as one table of ours / bare /
// ratio:
//   - exec → first frame on screen (signed out: the splash);
//   - PSS five seconds after the first frame, signed out, and five seconds after the signed-in
//     dashboard has shown its first card;
//   - the processor time of a question counting down, over 10 s, against the bare window with a
//     50 ms countdown in it (bare_window --countdown, the same size as ours);
//   - the processor time from exec to five seconds after the first frame (the splash's animation);
//   - the processor time at rest on the intro and on the dashboard, over 3 s.
// Processor times are user + system time of the process, all its threads (Mesa's llvmpipe
// rasterises on threads of its own). BENCH_RUNS sets the launches per row (default 7),
// BENCH_COUNTDOWN_RUNS those of the countdown (default 3). A third argument, another build of the
// application, is measured in the same alternation (before and after a change).
#include "bench_util.h"
#include "driver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

QByteArray loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

int setting(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

struct Launch
{
    QString program;
    QStringList arguments;
    QString dataHome;    // empty: a fresh one
    QByteArray markItem; // the objectName whose first showing is waited for; empty: the first frame
    int holdMs = 5000;   // from the mark to the memory reading
    int windowMs = 3000; // the processor time measured after that
};

struct Reading
{
    double firstFrameMs = -1;
    double cpuAtHoldMs = -1; // from exec to the end of the hold
    double pssMiB = -1;      // at the end of the hold
    double windowCpuMs = -1;
};

void sleepUntil(const QElapsedTimer &timer, qint64 ms)
{
    QThread::msleep(std::max<qint64>(0, ms - timer.elapsed()));
}

Reading run(const Launch &launch)
{
    QTemporaryDir fresh;
    QTemporaryDir runtime; // the single-instance socket lives here: no other window takes over
    const QString dataHome = launch.dataHome.isEmpty() ? fresh.path() : launch.dataHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TAVIREL_BENCH_FIRST_FRAME"_s, u"1"_s);
    if (!launch.markItem.isEmpty())
        env.insert(u"TAVIREL_BENCH_MARK_ITEM"_s, QString::fromLatin1(launch.markItem));
    env.insert(u"XDG_DATA_HOME"_s, dataHome);
    env.insert(u"XDG_CACHE_HOME"_s, dataHome + u"/cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    Reading reading;
    QElapsedTimer timer;
    timer.start();
    process.start(launch.program, launch.arguments);
    if (!process.waitForStarted())
        return reading;
    // Progress on the error channel, with the process id for a profiler to attach to.
    std::fprintf(stderr, "bench_table: %s %s (pid %lld)\n", qPrintable(QFileInfo(launch.program).fileName()),
                 qPrintable(launch.arguments.join(u' ')), qint64(process.processId()));
    const QByteArray marker = launch.markItem.isEmpty() ? "first-frame" : "item-shown";
    QByteArray out;
    qint64 markedAt = -1;
    while (timer.elapsed() < 30000 && markedAt < 0) {
        process.waitForReadyRead(5);
        out += process.readAllStandardOutput();
        if (reading.firstFrameMs < 0 && out.contains("first-frame"))
            reading.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
        if (out.contains(marker))
            markedAt = timer.elapsed();
    }
    if (markedAt < 0) {
        std::fprintf(stderr, "%s did not say %s:\n%s\n%s\n", qPrintable(launch.program), marker.constData(),
                     out.constData(), process.readAllStandardError().constData());
    } else {
        const qint64 pid = process.processId();
        sleepUntil(timer, markedAt + launch.holdMs);
        reading.cpuAtHoldMs = cpuMs(pid);
        reading.pssMiB = pssMiB(pid);
        if (const QString dir = qEnvironmentVariable("BENCH_SMAPS_DIR"); !dir.isEmpty()) {
            QFile maps(u"/proc/%1/smaps"_s.arg(pid));
            const QString mark =
                launch.markItem.isEmpty() ? QString() : u'-' + QString::fromLatin1(launch.markItem);
            QFile copy(dir + u'/' + QFileInfo(launch.program).fileName() + mark + u".smaps"_s);
            if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                copy.write(maps.readAll());
        }
        QThread::msleep(launch.windowMs);
        reading.windowCpuMs = cpuMs(pid) - reading.cpuAtHoldMs;
    }
    process.kill();
    process.waitForFinished();
    return reading;
}

struct Series
{
    std::vector<double> firstFrame, cpuAtHold, pss, window;
    void add(const Reading &r)
    {
        firstFrame.push_back(r.firstFrameMs);
        cpuAtHold.push_back(r.cpuAtHoldMs);
        pss.push_back(r.pssMiB);
        window.push_back(r.windowCpuMs);
    }
};

void row(const char *name, const char *unit, double ours, double bare, const char *aim, bool ratio = true)
{
    char ratioText[32] = "—";
    if (ratio && bare > 0)
        std::snprintf(ratioText, sizeof ratioText, "%.2f x", ours / bare);
    std::printf("  %-50s %9.2f %-4s %9.2f %-4s %8s   %s\n", name, ours, unit, bare, unit, ratioText, aim);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tavirel"_s); // the data folder the application reads
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_table APP BARE_WINDOW [OTHER_APP]\n");
        return 2;
    }
    const QString ours = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const int runs = setting("BENCH_RUNS", 7);
    const int countdownRuns = setting("BENCH_COUNTDOWN_RUNS", 3);
    const QByteArray loadBefore = loadAverage();

    LocalService service;
    if (!service.isRunning())
        return 1;
    const QStringList api = {u"--api-base-url"_s, service.apiBase().toString()};
    // A signed-in data folder, made once by signing in through the window, then copied for the
    // application's own processes (the driver removes its folder when it goes).
    QTemporaryDir signedIn;
    {
        std::optional<AppDriver> driver;
        driver.emplace(service.apiBase());
        if (!driver->skipToSignIn() || !driver->signIn(u"09120000000"_s, u"demo1234"_s)) {
            std::fprintf(stderr, "could not sign in\n");
            return 1;
        }
        if (!copyTree(qEnvironmentVariable("XDG_DATA_HOME"), signedIn.path())) {
            std::fprintf(stderr, "could not copy the data folder\n");
            return 1;
        }
    }

    // An optional third program, another build of the application (before and after a change),
    // runs in the same alternation and gets a table of its own against the same bare runs.
    std::vector<QString> apps{ours};
    if (argc > 3)
        apps.push_back(QString::fromLocal8Bit(argv[3]));
    std::vector<Series> out(apps.size()), in(apps.size()), counting(apps.size());
    Series bareWindow, bareCounting;
    for (int i = 0; i < runs; ++i) {
        for (size_t a = 0; a < apps.size(); ++a) {
            out[a].add(run({apps[a], api, {}, {}}));
            in[a].add(run({apps[a], api, signedIn.path(), "startButton"}));
        }
        bareWindow.add(run({bare, {}, {}, {}}));
    }
    for (int i = 0; i < countdownRuns; ++i) {
        for (size_t a = 0; a < apps.size(); ++a)
            counting[a].add(run({apps[a], api + QStringList{u"tavirel://test/civil-property"_s},
                                 signedIn.path(), "countdownPill", 1000, 10000}));
        bareCounting.add(run({bare, {u"--countdown"_s}, {}, {}, 1000, 10000}));
    }

    std::printf("medians of %d launches each (countdown: %d), alternating; load average before %s, after %s "
                "on %d cores\n",
                runs, countdownRuns, loadBefore.constData(), loadAverage().constData(),
                QThread::idealThreadCount());
    for (size_t a = 0; a < apps.size(); ++a) {
        std::printf("%s / bare\n", qPrintable(apps[a]));
        std::printf("  %-50s %14s %14s %8s   %s\n", "", "ours", "bare", "ratio", "aim");
        row("exec → first frame on screen", "ms", median(out[a].firstFrame), median(bareWindow.firstFrame),
            "≤ 1.1 x");
        row("memory (PSS) 5 s after start, signed out", "MiB", median(out[a].pss), median(bareWindow.pss),
            "≤ 1.3 x");
        row("memory (PSS) 5 s after the dashboard, signed in", "MiB", median(in[a].pss),
            median(bareWindow.pss), "≤ 1.3 x");
        row("CPU while a question counts down, per 10 s", "s", median(counting[a].window) / 1000,
            median(bareCounting.window) / 1000, "≤ 1.2 x");
        row("CPU from exec to 5 s after the first frame", "s", median(out[a].cpuAtHold) / 1000,
            median(bareWindow.cpuAtHold) / 1000, "≤ 2 s", false);
        row("CPU at rest on the intro, over 3 s", "ms", median(out[a].window), median(bareWindow.window), "0",
            false);
        row("CPU at rest on the dashboard, over 3 s", "ms", median(in[a].window), median(bareWindow.window),
            "0", false);
    }
    return 0;
}
