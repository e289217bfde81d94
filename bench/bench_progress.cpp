// The progress screen over a year of practice: the time to total 100 000 answers in SQLite, and
// to open the screen with them (component creation to the first drawn frame).
#include "bench_util.h"
#include "modules/progress/practice_history.h"
#include "screens/progress/progress_controller.h"
#include "services/database_service.h"
#include "services/task_wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// One process fills the history once, then times two things against it: building the controller
// alone, and opening the whole screen.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    waitForTask(database_service::checkDatabaseExists());
    PracticeHistory &history = PracticeHistory::instance();
    history.setUser(u"bench"_s);
    // Rows kept from an earlier run would add to the count and skew the totals.
    history.clear();

    const int answers = 100'000;
    const QDateTime now = QDateTime::currentDateTime();
    QList<PracticeAnswer> rows;
    rows.reserve(answers);
    // The fixed seed gives the same draws on every run; only the dates shift, as they count back
    // from now.
    QRandomGenerator random(7);
    for (int i = 0; i < answers; ++i) {
        // 365 * 24 * 3600 is 31 536 000 seconds, so answers fall anywhere in the past year and are
        // not in time order.
        const QDateTime at = now.addSecs(-qint64(random.bounded(365 * 24 * 3600)));
        const QString package = u"package-%1"_s.arg(random.bounded(24));
        // bounded(4) gives 0 to 3, so the flag is true for about three rows in four.
        rows.append({at, i, package, package, random.bounded(4) != 0, int(random.bounded(60'000))});
    }
    QElapsedTimer timer;
    timer.start();
    history.recordAll(rows);
    std::printf("record %d answers in one transaction: %lld ms\n", answers, qint64(timer.elapsed()));

    std::vector<double> totals, screen;
    for (int round = 0; round < 15; ++round) {
        timer.start();
        ProgressController controller; // reads the year's days, every day, and the packages
        // Read before the round's scope ends, so the controller's destruction is not counted.
        totals.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("total a year of %d answers (the screen's data): median %.1f ms\n", answers,
                bench::median(totals));

    for (int round = 0; round < 7; ++round) {
        // A new view each round brings its own QML engine; its construction and resize come before
        // the timer starts.
        QQuickView view;
        view.resize(1400, 900);
        timer.start();
        bool drawn = false;
        // frameSwapped can come from the render thread; with the view as context, the lambda runs
        // on the view's thread, where the loop below reads the flag.
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { drawn = true; });
        view.engine()->addImportPath(u"qrc:/"_s);
        view.setSource(QUrl(u"qrc:/Tavirel/screens/progress/ProgressScreen.qml"_s));
        view.show();
        while (!drawn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("open the progress screen (to its first frame): median %.1f ms\n", bench::median(screen));
    return 0;
}
