// Reading a large answer through the record readers, against a bare JSON parse of the same bytes.
#include "modules/account/user.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
QByteArray makeAnswer(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        User user = User::initial();
        user.name = u"دانشجو %1"_s.arg(i);
        user.lastName = u"نمونه"_s;
        user.username = u"0912%1"_s.arg(i, 7, 10, QLatin1Char('0'));
        user.email = u"student%1@example.com"_s.arg(i);
        user.settings->algorithm = Algorithm{5, 48, 96, 216, 336};
        data.append(user.toJson());
    }
    return QJsonDocument(QJsonObject{{"data"_L1, data}, {"total"_L1, count}}).toJson(QJsonDocument::Compact);
}

template <typename F> double medianMs(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = 20000;
    const QByteArray answer = makeAnswer(count);
    std::size_t sink = 0;

    const double bare = medianMs(
        15, [&] { sink += QJsonDocument::fromJson(answer).object().value("data"_L1).toArray().size(); });
    const double records = medianMs(15, [&] {
        const QJsonArray data = QJsonDocument::fromJson(answer).object().value("data"_L1).toArray();
        QList<User> users;
        users.reserve(data.size());
        for (const QJsonValue &value : data)
            users.append(User::fromJson(value.toObject()));
        sink += users.size();
    });
    std::printf("answer: %d users, %.1f MiB\n", count, answer.size() / 1048576.0);
    std::printf("bare parse:        %8.2f ms (median of 15)\n", bare);
    std::printf("parse + records:   %8.2f ms (median of 15)\n", records);
    std::printf("ratio:             %8.2f x   (aim: within 1.5 x)\n", records / bare);
    return sink == 0;
}
