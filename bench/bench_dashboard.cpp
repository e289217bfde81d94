// For a signed-in student: the time from the categories' answer to the first frame that shows a
// practice card, over several starts of the application against the local service.
#include "driver.h"
#include "services/api_client.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    LocalService service;
    if (!service.isRunning())
        return 1;
    AppDriver driver(service.apiBase());
    if (!driver.skipToSignIn() || !driver.signIn(u"09120000000"_s, u"demo1234"_s)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        driver.restart(); // the splash, then the dashboard of the signed-in student
        QElapsedTimer clock;
        clock.start();
        qint64 answered = -1;
        qint64 drawn = -1;
        QObject watching;
        QObject::connect(&ApiClient::instance().network(), &QNetworkAccessManager::finished, &watching,
                         [&](QNetworkReply *reply) {
                             if (reply->url().path().endsWith("/categories"_L1))
                                 answered = clock.nsecsElapsed();
                         });
        QObject::connect(driver.window(), &QQuickWindow::frameSwapped, &watching, [&] {
            if (answered >= 0 && drawn < 0 && driver.findNamed(u"startButton"_s))
                drawn = clock.nsecsElapsed();
        });
        if (!QTest::qWaitFor([&] { return drawn >= 0; }, 20000)) {
            std::fprintf(stderr, "no card was drawn\n");
            return 1;
        }
        times.push_back((drawn - answered) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "categories answered → first card drawn: median %.1f ms, best %.1f ms, worst %.1f ms (%d starts)\n",
        times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
