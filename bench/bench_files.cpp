// Large files against the local service, in the running application:
// - a 100 MiB body through DownloadManager (with a length, and chunked without one) next to curl
//   on the same link: time, throughput, memory growth of this process, progress updates a second;
// - the 300-page PDF opened in the in-app viewer: time to the first page drawn, and memory while
//   paging through the whole document.
#include "bench_util.h"
#include "driver.h"
#include "modules/download/download_manager.h"
#include "modules/download/download_manager_helper.h"
#include "services/task_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

// The resident set of this process in KiB.
qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Samples the resident set every 10 ms while it lives and keeps the highest.
class PeakSampler
{
public:
    PeakSampler() : m_peak(residentKiB())
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_peak = std::max(m_peak, residentKiB()); });
        m_timer.start();
    }
    qint64 peak() const { return std::max(m_peak, residentKiB()); }

private:
    QTimer m_timer;
    qint64 m_peak;
};

struct DownloadRun
{
    double seconds = 0;
    double growthMiB = 0;
    double updatesPerSecond = 0;
};

DownloadRun downloadOnce(const QString &link)
{
    waitForTask(DownloadManager::clear());
    const qint64 before = residentKiB();
    int updates = 0;
    DownloadManager::Progress progress = [&updates](qint64, qint64) { ++updates; };
    PeakSampler sampler;
    QElapsedTimer clock;
    clock.start();
    const FileMedia media = waitForTask(DownloadManager::downloadFile(link, std::move(progress), u"bench"_s));
    DownloadRun run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.growthMiB = (sampler.peak() - before) / 1024.0;
    run.updatesPerSecond = updates / run.seconds;
    if (QFileInfo(media.fullPath()).size() != 100 * 1024 * 1024)
        std::fprintf(stderr, "downloaded file has the wrong size\n");
    return run;
}

// The high-water mark of a process's resident set in KiB (0 once it is gone).
qint64 peakKiBOf(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

struct CurlRun
{
    double seconds = -1;
    qint64 peakKiB = 0;
};

// curl on the same link into a scratch file, its peak resident set read while it runs.
CurlRun curlOnce(const QString &link, const QString &target)
{
    QProcess curl;
    CurlRun run;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { run.peakKiB = std::max(run.peakKiB, peakKiBOf(curl.processId())); });
    QElapsedTimer clock;
    clock.start();
    curl.start(u"curl"_s, {u"-sS"_s, u"-o"_s, target, link});
    sampler.start();
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    if (curl.state() != QProcess::NotRunning)
        loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile::remove(target);
    if (curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0)
        run.seconds = seconds;
    return run;
}

void compareDownloads(const LocalService &service, int runs)
{
    const bool haveCurl = !QStandardPaths::findExecutable(u"curl"_s).isEmpty();
    QTemporaryDir scratch;
    constexpr double kMiB = 100;
    for (const QString &path : {u"files/large/blob-100.bin"_s, u"files/large/chunked/blob-100.bin"_s}) {
        const QString link = service.apiBase().resolved(QUrl(u"/"_s + path)).toString();
        std::vector<double> times, growth, rates, curlTimes;
        qint64 curlPeak = 0;
        for (int run = 0; run < runs; ++run) {
            const DownloadRun result = downloadOnce(link);
            times.push_back(result.seconds);
            growth.push_back(result.growthMiB);
            rates.push_back(result.updatesPerSecond);
            if (haveCurl) {
                const CurlRun curl = curlOnce(link, scratch.filePath(u"curl.bin"_s));
                curlTimes.push_back(curl.seconds);
                curlPeak = std::max(curlPeak, curl.peakKiB);
            }
        }
        std::printf("%s\n", qPrintable(path));
        std::printf("  DownloadManager: median %.2f s (%.0f MiB/s), memory growth max %.1f MiB, "
                    "progress updates %.1f/s\n",
                    median(times), kMiB / median(times), *std::max_element(growth.begin(), growth.end()),
                    *std::max_element(rates.begin(), rates.end()));
        if (haveCurl) {
            std::printf("  curl:            median %.2f s (%.0f MiB/s), peak resident %.1f MiB\n",
                        median(curlTimes), kMiB / median(curlTimes), curlPeak / 1024.0);
            std::printf("  throughput against curl: %.0f %%\n", 100 * median(curlTimes) / median(times));
        } else {
            std::printf("  curl is not installed: no comparison\n");
        }
    }
    waitForTask(DownloadManager::clear());
}

// The pages of the viewer that show a drawn image. A page taken from the image cache (any page seen
// before, as on a second opening) keeps the status Null in Qt 6.4: the painted size tells.
int drawnPages(QQuickItem *item)
{
    int drawn = 0;
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickImage") && child->isVisible() &&
            child->property("paintedWidth").toReal() > 0)
            ++drawn;
        drawn += drawnPages(child);
    }
    return drawn;
}

void openLargePdf(AppDriver &driver, const LocalService &service, int runs)
{
    const QString link = service.apiBase().resolved(QUrl(u"/files/large/document-300.pdf"_s)).toString();
    // The document is kept first, as after any earlier opening: the figure is the viewer's own.
    const FileMedia media = waitForTask(DownloadManager::downloadFile(link, {}, u"bench"_s));
    std::printf("document-300.pdf: %.1f MiB\n", QFileInfo(media.fullPath()).size() / 1048576.0);

    std::vector<double> firstPage;
    qint64 peak = 0, before = 0, afterFirst = 0, afterPaging = 0;
    for (int run = 0; run < runs; ++run) {
        before = residentKiB();
        QElapsedTimer clock;
        qint64 drawn = -1;
        QObject watching;
        QObject::connect(driver.window(), &QQuickWindow::frameSwapped, &watching, [&] {
            QQuickItem *view = driver.findNamed(u"pdfView"_s);
            if (drawn < 0 && view && drawnPages(view) > 0)
                drawn = clock.nsecsElapsed();
        });
        clock.start();
        emit LinkOpener::instance().pdfRequested(link, u"سند ۳۰۰ صفحه ای"_s);
        if (!QTest::qWaitFor([&] { return drawn >= 0; }, 30000)) {
            std::fprintf(stderr, "no page was drawn\n");
            return;
        }
        firstPage.push_back(drawn / 1e6);
        afterFirst = residentKiB();

        if (run == 0) { // paging through the whole document once
            PeakSampler sampler;
            QQuickItem *view = driver.findNamed(u"pdfView"_s);
            for (int page = 0; page < 300; page += 5) {
                QMetaObject::invokeMethod(view, "goToPage", Q_ARG(QVariant, page));
                (void)QTest::qWaitFor([&] { return drawnPages(view) > 0; }, 2000);
                QTest::qWait(20);
            }
            peak = sampler.peak();
            std::printf("  paged to page %d of %d\n", view->property("currentPage").toInt() + 1,
                        view->property("document").value<QObject *>()->property("pageCount").toInt());
            afterPaging = residentKiB();
        }
        driver.pressKey(Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return !driver.findNamed(u"pdfViewer"_s); }, 5000);
        driver.waitForPages();
    }
    std::printf("  first page drawn: median %.0f ms, best %.0f ms, worst %.0f ms (%d openings)\n",
                median(firstPage), *std::min_element(firstPage.begin(), firstPage.end()),
                *std::max_element(firstPage.begin(), firstPage.end()), runs);
    std::printf("  resident: %.1f MiB before, %.1f MiB at the first page, peak %.1f MiB while paging "
                "through all pages, %.1f MiB after\n",
                before / 1024.0, afterFirst / 1024.0, peak / 1024.0, afterPaging / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    LocalService service;
    if (!service.isRunning())
        return 1;
    AppDriver driver(service.apiBase());
    if (!driver.skipToSignIn() || !driver.signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    driver.resize(1400, 900);
    compareDownloads(service, runs);
    openLargePdf(driver, service, runs);
    return 0;
}
