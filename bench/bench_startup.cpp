// Start-up of the application against a bare Qt Quick Material window, run alternately:
// time from process start to the first frame swapped, the process's PSS five seconds later,
// and the CPU it uses while idle after that. Both programs print "first-frame" when
// TAVIREL_BENCH_FIRST_FRAME is set.
#include "bench_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {
struct Run
{
    double firstFrameMs = -1;
    double pssMiB = -1;
    double idleCpuMs = -1;
};

Run measure(const QString &program)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TAVIREL_BENCH_FIRST_FRAME"_s, u"1"_s);
    env.insert(u"XDG_DATA_HOME"_s, home.path());
    // A runtime folder of its own, so that a window the developer has open does not take the
    // start over.
    QTemporaryDir runtime;
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    Run run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted())
        return run;
    QByteArray out;
    while (timer.elapsed() < 20000 && !out.contains("first-frame")) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    if (out.contains("first-frame"))
        run.firstFrameMs = timer.nsecsElapsed() / 1e6;
    QThread::msleep(std::max<qint64>(0, 5000 - timer.elapsed()));
    run.pssMiB = pssMiB(process.processId());
    const double cpuBefore = cpuMs(process.processId());
    QThread::sleep(3);
    run.idleCpuMs = cpuMs(process.processId()) - cpuBefore;
    process.kill();
    process.waitForFinished();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup APP BARE_WINDOW [RUNS]\n");
        return 2;
    }
    const QString programs[2] = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    const int runs = argc > 3 ? atoi(argv[3]) : 7;
    std::vector<double> frame[2], pss[2], idle[2];
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const Run run = measure(programs[p]);
            frame[p].push_back(run.firstFrameMs);
            pss[p].push_back(run.pssMiB);
            idle[p].push_back(run.idleCpuMs);
        }
    }
    const char *names[2] = {"tavirel", "bare window"};
    for (int p = 0; p < 2; ++p)
        std::printf(
            "%-12s first frame %7.1f ms   PSS %6.1f MiB   idle CPU %5.1f ms over 3 s   (medians of %d)\n",
            names[p], median(frame[p]), median(pss[p]), median(idle[p]), runs);
    std::printf("ratio        first frame %7.2f x    PSS %6.2f x   (aims: 1.25 x and 1.3 x)\n",
                median(frame[0]) / median(frame[1]), median(pss[0]) / median(pss[1]));
    return 0;
}
