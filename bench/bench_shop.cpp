// The shop for a student who owns nothing, with a hundred more lessons on the local service, each
// with its cover: the memory the process gains (PSS and RSS) and the frame times while the grid is
// scrolled from its top to its last card at a steady pace, page loads included; then the
// processor time while the featured carousel would run, with the shop tab shown (the reference),
// behind other home tabs, and with the window minimised.
#include "bench_util.h"
#include "driver.h"
#include "screens/shop/shop_controller.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

struct Memory
{
    double pssMiB = -1;
    double rssMiB = -1;
};

Memory memory()
{
    QFile file(u"/proc/self/smaps_rollup"_s);
    Memory memory;
    if (!file.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const double kiB = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
        if (line.startsWith("Pss:"))
            memory.pssMiB = kiB / 1024.0;
        else if (line.startsWith("Rss:"))
            memory.rssMiB = kiB / 1024.0;
    }
    return memory;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

struct Sample
{
    double cpuPercent;
    int frames;
};

// Lets the event loop run for `seconds`: the share of one core used and the frames drawn.
Sample measure(QQuickWindow *window, int seconds)
{
    int frames = 0;
    QObject watching;
    QObject::connect(window, &QQuickWindow::frameSwapped, &watching, [&] { ++frames; });
    // A plain event loop: QTest::qWait would wake this process every 10 ms itself.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double before = cpuSeconds();
    loop.exec();
    return {100.0 * (cpuSeconds() - before) / seconds, frames};
}

// The carousel's clock, found while the shop tab is shown and kept for when it is not.
CarouselTicker *ticker(AppDriver &driver)
{
    static QPointer<CarouselTicker> found;
    if (!found)
        if (QQuickItem *carousel = driver.findNamed(u"featuredCarousel"_s))
            found = carousel->parentItem()->property("ticker").value<CarouselTicker *>();
    return found;
}

// Scrolls the grid down by `step` pixels a frame, each step as soon as the last frame is out,
// until its last card is on screen and no page is left; answers the time between frames (ms).
std::vector<double> scrollToTheEnd(AppDriver &driver, QQuickItem *grid, qreal step)
{
    QObject *model = grid->property("model").value<QObject *>();
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    bool done = false;
    const auto stepOn = [&] {
        const qreal end = grid->property("originY").toReal() + grid->property("contentHeight").toReal() -
                          grid->height() + grid->property("bottomMargin").toReal();
        const qreal y = grid->property("contentY").toReal();
        if (y >= end - 0.5 && model && !model->property("hasMorePages").toBool() &&
            !model->property("loadingMore").toBool())
            done = true;
        else
            grid->setProperty("contentY", std::min(end, y + step));
    };
    QObject watching;
    QObject::connect(driver.window(), &QQuickWindow::frameSwapped, &watching, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
        QTimer::singleShot(0, &watching, stepOn);
    });
    // At the end while a page loads nothing changes and no frame comes: look again now and then.
    QTimer poke;
    poke.setInterval(50);
    QObject::connect(&poke, &QTimer::timeout, &watching, [&] {
        if (clock.nsecsElapsed() - last > 50'000'000) {
            last = -1; // a wait for the service is no frame time
            stepOn();
            driver.window()->update();
        }
    });
    poke.start();
    stepOn();
    if (!QTest::qWaitFor([&] { return done; }, 180000))
        std::fprintf(stderr, "the grid did not reach its end\n");
    return intervals;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 6;
    LocalService service;
    if (!service.isRunning())
        return 1;
    const QJsonObject added = service.post(u"dev/generate"_s, QJsonObject{{u"products"_s, 100}});
    if (!added.contains(u"products"_s)) {
        std::fprintf(stderr, "the service did not add products\n");
        return 1;
    }
    AppDriver driver(service.apiBase());
    if (!driver.skipToSignIn() || !driver.signIn(u"09120000009"_s, u"shop1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    driver.resize(1400, 900);
    QTest::qWait(1000);
    driver.click(driver.findNamed(u"railItem2"_s));
    QQuickItem *grid = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                return (grid = driver.findNamed(u"productGrid"_s)) && grid->property("count").toInt() > 0;
            },
            15000) ||
        !QTest::qWaitFor([&] { return ticker(driver) && ticker(driver)->running(); }, 15000)) {
        std::fprintf(stderr, "the shop did not show its grid and carousel\n");
        return 1;
    }
    QTest::qWait(2000); // the first covers and the cards' fade-in

    // --- Scrolling ---
    const Memory before = memory();
    const std::vector<double> frames = scrollToTheEnd(driver, grid, 24);
    QTest::qWait(1500); // the last covers
    const Memory after = memory();
    const int cards = grid->property("count").toInt();
    std::printf(
        "shop grid at 1400 x 900, %d columns, %d cards with 640 x 400 covers, scrolled 24 px a frame:\n",
        grid->property("columnCount").toInt(), cards);
    std::printf("  frame time   median %6.1f ms   95th percentile %6.1f ms   worst %6.1f ms   (%zu frames)\n",
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0), frames.size());
    std::printf("  memory       PSS %6.1f -> %6.1f MiB (%+.1f)   RSS %6.1f -> %6.1f MiB (%+.1f)   (aim: "
                "under 30 MiB)\n",
                before.pssMiB, after.pssMiB, after.pssMiB - before.pssMiB, before.rssMiB, after.rssMiB,
                after.rssMiB - before.rssMiB);
    // Back up past every card again: decoded covers come from Qt's image cache or the disk cache.
    grid->setProperty("contentY", grid->property("originY"));
    QTest::qWait(1500);
    const Memory back = memory();
    std::printf("  back at top  PSS %6.1f MiB (%+.1f from before scrolling)\n", back.pssMiB,
                back.pssMiB - before.pssMiB);

    // --- The carousel's clock ---
    if (!QTest::qWaitFor([&] { return ticker(driver)->running(); }, 5000))
        std::fprintf(stderr, "the carousel's clock did not run on the shop tab\n");
    std::printf("processor time, %d s each (share of one core; frames drawn):\n", seconds);
    const auto report = [&](const char *label) {
        const bool running = ticker(driver)->running();
        const Sample sample = measure(driver.window(), seconds);
        std::printf("  %-34s %6.2f %%  %4d frames   carousel clock %s\n", label, sample.cpuPercent,
                    sample.frames, running ? "running" : "stopped");
    };
    report("shop tab shown (carousel sliding)");
    for (const auto &[item, label] : {std::pair{"railItem3", "profile tab shown (aim: 0)"},
                                      std::pair{"railItem0", "dashboard tab shown (aim: 0)"}}) {
        driver.click(driver.findNamed(QString::fromLatin1(item)));
        QTest::qWait(1500); // a slide under way ends; the tab's own loads settle
        report(label);
    }
    driver.click(driver.findNamed(u"railItem2"_s));
    QTest::qWait(1500);
    driver.window()->showMinimized();
    if (!QTest::qWaitFor([&] { return driver.window()->visibility() == QWindow::Minimized; }, 3000))
        std::fprintf(stderr, "the window did not report itself minimised\n");
    QTest::qWait(1500);
    report("shop tab, window minimised (aim: 0)");
    driver.window()->showNormal();
    return 0;
}
