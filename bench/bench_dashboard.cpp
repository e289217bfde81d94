// For a signed-in student, over several starts of the application against the local service: the
// time from the splash's navigation, and from the categories' answer, to the first frame that
// shows a practice card. Given the application and the bare window (bench/bare_window), it then
// starts both as their own processes, alternately, and compares the PSS five seconds after the
// signed-in dashboard (or the bare window) has shown, and the CPU used while idle after that.
#include "bench_util.h"
#include "driver.h"
#include "routing/router.h"
#include "services/api_client.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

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

struct Resident
{
    double pssMiB = -1;
    double idleCpuMs = -1;
};

// Starts the program on the given data folder, waits for its marker line, then five seconds;
// reads its PSS and the CPU it uses over the next three seconds.
Resident measureProcess(const QString &program, const QStringList &arguments, const QString &dataHome,
                        const QByteArray &marker)
{
    QTemporaryDir runtime; // a private runtime folder: the single-instance socket lives there
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TAVIREL_BENCH_FIRST_FRAME"_s, u"1"_s);
    env.insert(u"TAVIREL_BENCH_MARK_ITEM"_s, u"startButton"_s);
    env.insert(u"XDG_DATA_HOME"_s, dataHome);
    env.insert(u"XDG_CACHE_HOME"_s, dataHome + u"/cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    process.setProcessEnvironment(env);
    Resident resident;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return resident;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (timer.elapsed() < 30000 && !out.contains(marker)) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    if (out.contains(marker)) {
        QThread::sleep(5);
        resident.pssMiB = pssMiB(process.processId());
        // For a closer look at where the memory goes: BENCH_SMAPS_DIR keeps each process's
        // mappings as <program>.smaps (the last run's).
        if (const QString dir = qEnvironmentVariable("BENCH_SMAPS_DIR"); !dir.isEmpty()) {
            QFile maps(u"/proc/%1/smaps"_s.arg(process.processId()));
            QFile copy(dir + u'/' + QFileInfo(program).fileName() + u".smaps"_s);
            if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                copy.write(maps.readAll());
        }
        const double before = cpuMs(process.processId());
        QThread::sleep(3);
        resident.idleCpuMs = cpuMs(process.processId()) - before;
    } else {
        std::fprintf(stderr, "%s did not say %s:\n%s\n%s\n", qPrintable(program), marker.constData(),
                     out.constData(), process.readAllStandardError().constData());
    }
    process.kill();
    process.waitForFinished();
    return resident;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The application's own name, so that its data folder is where the application looks.
    QCoreApplication::setApplicationName(u"tavirel"_s);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    LocalService service;
    if (!service.isRunning())
        return 1;
    std::optional<AppDriver> driver;
    driver.emplace(service.apiBase());
    if (!driver->skipToSignIn() || !driver->signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    std::vector<double> fromAnswer, fromNavigation;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        qint64 navigated = -1;
        qint64 answered = -1;
        qint64 drawn = -1;
        QObject watching;
        QObject::connect(&Router::instance(), &Router::goRequested, &watching,
                         [&](const ResolvedRoute &route) {
                             if (navigated < 0 && route.isHome())
                                 navigated = clock.nsecsElapsed();
                         });
        QObject::connect(&ApiClient::instance().network(), &QNetworkAccessManager::finished, &watching,
                         [&](QNetworkReply *reply) {
                             if (reply->url().path().endsWith("/categories"_L1))
                                 answered = clock.nsecsElapsed();
                         });
        driver->restart(); // the splash, then the dashboard of the signed-in student
        QObject::connect(driver->window(), &QQuickWindow::frameSwapped, &watching, [&] {
            if (answered >= 0 && drawn < 0 && driver->findNamed(u"startButton"_s))
                drawn = clock.nsecsElapsed();
        });
        if (!QTest::qWaitFor([&] { return drawn >= 0; }, 20000)) {
            std::fprintf(stderr, "no card was drawn\n");
            return 1;
        }
        fromAnswer.push_back((drawn - answered) / 1e6);
        if (navigated >= 0)
            fromNavigation.push_back((drawn - navigated) / 1e6);
    }
    std::sort(fromAnswer.begin(), fromAnswer.end());
    std::printf(
        "categories answered → first card drawn: median %.1f ms, best %.1f ms, worst %.1f ms (%d starts)\n",
        fromAnswer[fromAnswer.size() / 2], fromAnswer.front(), fromAnswer.back(), runs);
    std::sort(fromNavigation.begin(), fromNavigation.end());
    if (!fromNavigation.empty())
        std::printf("splash navigated → first card drawn: median %.1f ms, best %.1f ms, worst %.1f ms "
                    "(%zu starts; aim: within 150 ms)\n",
                    fromNavigation[fromNavigation.size() / 2], fromNavigation.front(), fromNavigation.back(),
                    fromNavigation.size());
    std::fflush(stdout);

    if (argc < 4)
        return 0;
    // A copy of the signed-in data folder is handed to the application as its own process (the
    // driver removes its folder when it closes).
    QTemporaryDir copy;
    const QString dataHome = copy.path();
    if (!copyTree(qEnvironmentVariable("XDG_DATA_HOME"), dataHome)) {
        std::fprintf(stderr, "could not copy the data folder\n");
        return 1;
    }
    driver.reset();
    const QString programs[2] = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    const QStringList arguments[2] = {{u"--api-base-url"_s, service.apiBase().toString()}, {}};
    const QByteArray markers[2] = {"item-shown", "first-frame"};
    std::vector<double> pss[2], idle[2];
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < 2; ++p) {
            const Resident resident = measureProcess(programs[p], arguments[p], dataHome, markers[p]);
            pss[p].push_back(resident.pssMiB);
            idle[p].push_back(resident.idleCpuMs);
        }
    }
    const char *names[2] = {"dashboard", "bare window"};
    for (int p = 0; p < 2; ++p)
        std::printf("%-12s PSS %6.1f MiB 5 s after shown   idle CPU %5.1f ms over 3 s   (medians of %d)\n",
                    names[p], median(pss[p]), median(idle[p]), runs);
    std::printf("ratio        PSS %6.2f x   (aim: 1.3 x)\n", median(pss[0]) / median(pss[1]));
    return 0;
}
