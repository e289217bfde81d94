// Starts the service on a free port with a fresh data directory, signs in as the demo student
// and times GET api/tests (a page of ten due questions) over one keep-alive connection.
//   service_bench_questions [requests]
#include "service_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTextStream out(stdout);

    ServiceUnderTest service;
    if (!service.start({u"--quiet"_s})) {
        out << "the service did not start\n" << service.output();
        return 1;
    }
    // Signing in happens once, outside the timed part; the same token goes with every request
    // below.
    const QString token = service.login(u"09120000000"_s, u"demo1234"_s);
    QUrlQuery query(u"page=1&state=leitner&productSlug=civil-contracts"_s);

    // Times one endpoint and prints one line of figures. An unexpected status ends this
    // measurement without figures, but the later ones still run and the exit code stays 0.
    auto measure = [&](const QString &label, const QString &path, const QUrlQuery &q) {
        // The replies of these 50 requests are neither timed nor checked.
        for (int i = 0; i < 50; ++i) // warm up caches and the connection
            service.get(path, token, q);
        QList<double> times;
        times.reserve(requests);
        // Keeps the size of the latest reply only, which is what the printed line gives for each
        // request.
        qsizetype bytes = 0;
        QElapsedTimer total;
        // Spans the whole loop, bookkeeping included, so the rate comes out slightly below what
        // the single round trips alone would give.
        total.start();
        for (int i = 0; i < requests; ++i) {
            QElapsedTimer timer;
            timer.start();
            const ApiReply reply = service.get(path, token, q);
            times.append(double(timer.nsecsElapsed()) / 1e6);
            bytes = reply.body.size();
            if (reply.status != 200) {
                out << "unexpected status " << reply.status << '\n';
                return;
            }
        }
        const double seconds = double(total.nsecsElapsed()) / 1e9;
        std::sort(times.begin(), times.end());
        // Needs the sorted list. With 2000 requests the median is index 1000; the qMin keeps a
        // share of 1.0 on the last element.
        auto at = [&](double p) { return times.at(qMin(times.size() - 1, qsizetype(p * times.size()))); };
        out << label << ": " << requests << " requests, " << bytes << " bytes each, "
            << QString::number(requests / seconds, 'f', 0) << " req/s; round trip ms: median "
            << QString::number(at(0.5), 'f', 2) << ", p95 " << QString::number(at(0.95), 'f', 2) << ", max "
            << QString::number(times.last(), 'f', 2) << '\n';
        // Shows each line as soon as its measurement ends, even when stdout is buffered.
        out.flush();
    };
    measure(u"page of 10 due questions (leitner)"_s, u"api/tests"_s, query);
    measure(u"page of 10 topic questions"_s, u"api/tests"_s, QUrlQuery(u"page=1&state=topic&objectId=3"_s));
    measure(u"configuration"_s, u"api/config"_s, {});
    service.stop();
    return 0;
}
