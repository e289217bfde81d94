// Write and read latency of the local store with the records the client keeps.
#include "services/database_service.h"
#include "services/task_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Sorts the caller's samples in place, so their order over time is lost. The vector must hold at
// least one sample.
void report(const char *what, std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    // Nearest-rank lookup, rounded down, from nanoseconds to microseconds: with 2000 samples the
    // median reads index 999, p90 index 1799 and p99 index 1979.
    auto at = [&](double q) { return ns[std::size_t(q * (ns.size() - 1))] / 1000.0; };
    std::printf("%-28s median %8.1f us   p90 %8.1f us   p99 %8.1f us   (n=%zu)\n", what, at(0.5), at(0.9),
                at(0.99), ns.size());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Waited for here so that the check is finished before the first timed write.
    waitForTask(database_service::checkDatabaseExists());
    User user = User::initial();
    user.name = u"سارا"_s;
    user.lastName = u"احمدی"_s;
    user.username = u"09121234567"_s;
    user.settings->algorithm = Algorithm{5, 48, 96, 216, 336};

    const int rounds = 2000;
    std::vector<qint64> writes, reads, tokenWrites;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        // Cycles through 12 to 19, so consecutive user writes never carry identical settings.
        user.settings->fontSize = 12 + i % 8;
        timer.start();
        database_service::putLocaleUser(user);
        writes.push_back(timer.nsecsElapsed());

        timer.start();
        const bool dark = database_service::isDarkMode(); // decodes nothing: values live in memory
        reads.push_back(timer.nsecsElapsed());
        Q_UNUSED(dark);

        timer.start();
        // The token differs each round for the same reason; building its text is counted in the
        // sample.
        database_service::setUserToken(u"token-%1"_s.arg(i));
        tokenWrites.push_back(timer.nsecsElapsed());
    }
    report("write user (with settings)", writes);
    report("write token", tokenWrites);
    report("read isDarkMode", reads);
    return 0;
}
