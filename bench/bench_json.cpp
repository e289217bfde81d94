// Reading answers through the record readers, against a bare JSON parse of the same bytes: a large
// list of users, and the pages a list screen reads most (100 products, 100 questions).
#include "modules/account/user.h"
#include "modules/shop/product.h"
#include "modules/test/test_records.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// The users are written out by User::toJson and later read back by User::fromJson in main, so the
// measured bytes have the shape the record class itself produces. Names, usernames and emails
// carry the index, so no two users are alike.
QByteArray makeAnswer(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        User user = User::initial();
        user.name = u"دانشجو %1"_s.arg(i);
        user.lastName = u"نمونه"_s;
        // The index is padded with zeros to seven digits, so 42 gives 09120000042 and each
        // username here has eleven digits.
        user.username = u"0912%1"_s.arg(i, 7, 10, QLatin1Char('0'));
        user.email = u"student%1@example.com"_s.arg(i);
        user.settings->algorithm = Algorithm{5, 48, 96, 216, 336};
        data.append(user.toJson());
    }
    return QJsonDocument(QJsonObject{{"data"_L1, data}, {"total"_L1, count}}).toJson(QJsonDocument::Compact);
}

// Shared by both pages: an entry of its own in the product page and nested in each question. The
// index changes the id, slug, image, title and the featured flag (0, 7, 14 and so on); pdf and sku
// are null, so the reader meets nulls too.
QJsonObject productJson(int i)
{
    return {
        {"id"_L1, i + 1},
        {"slug"_L1, u"package-%1"_s.arg(i)},
        {"categoryId"_L1, 3},
        {"category"_L1, QJsonObject{{"id"_L1, 3}, {"title"_L1, u"حقوق جزا"_s}, {"slug"_L1, u"criminal"_s}}},
        {"type"_L1, u"product"_s},
        {"featured"_L1, i % 7 == 0},
        {"owned"_L1, true},
        {"image"_L1, u"https://example.com/covers/%1.png"_s.arg(i)},
        {"title"_L1, u"بسته تست شماره %1"_s.arg(i)},
        {"description"_L1, u"مجموعه ای از تست های کنکور با پاسخ تشریحی و متن قانون"_s},
        {"regularPrice"_L1, 300000},
        {"price"_L1, 250000},
        {"tests"_L1, 120},
        {"pdf"_L1, QJsonValue::Null},
        {"testCreatedAt"_L1, u"2025-03-05T10:00:00Z"_s},
        {"totalScore"_L1, 40},
        {"time"_L1, 3600},
        {"medias"_L1, 4},
        {"salePrice"_L1, 0},
        {"favorites"_L1, 2},
        {"sku"_L1, QJsonValue::Null}};
}

// The paging fields are fixed and do not follow the size of data.
QByteArray pageOf(const QJsonArray &data)
{
    return QJsonDocument(
               QJsonObject{
                   {"data"_L1, data}, {"hasMorePages"_L1, true}, {"totalPages"_L1, 9}, {"total"_L1, 900}})
        .toJson(QJsonDocument::Compact);
}

QByteArray productPage()
{
    QJsonArray data;
    for (int i = 0; i < 100; ++i)
        data.append(productJson(i));
    return pageOf(data);
}

// Each question carries four options, the third one correct, plus a topic and a whole product, so
// one entry makes the reader build several nested records. The indexes cycle: question 7 has id 8,
// groupId 3, the product with id 8, and is not a favorite.
QByteArray questionPage()
{
    QJsonArray data;
    for (int i = 0; i < 100; ++i) {
        QJsonArray options;
        for (int o = 0; o < 4; ++o)
            options.append(QJsonObject{{"title"_L1, u"<p>گزینه %1 از پرسش %2</p>"_s.arg(o).arg(i)},
                                       {"correct"_L1, o == 2}});
        data.append(
            QJsonObject{{"id"_L1, i + 1},
                        {"groupId"_L1, 1 + i % 5},
                        {"title"_L1, u"<p>کدام گزینه درباره ماده %1 قانون مدنی درست است؟</p>"_s.arg(i)},
                        {"options"_L1, options},
                        {"topic"_L1, QJsonObject{{"id"_L1, 4},
                                                 {"title"_L1, u"اموال"_s},
                                                 {"total"_L1, 40},
                                                 {"totalEnded"_L1, 12},
                                                 {"progress"_L1, 0.3}}},
                        {"product"_L1, productJson(i % 10)},
                        {"favorite"_L1, i % 3 == 0}});
    }
    return pageOf(data);
}

// Times each call of work on its own and returns the middle time in milliseconds, so a slow first
// run or a stray pause hardly counts. With 15 runs it is the eighth smallest; an even count would
// take the upper of the two middle ones. runs must be at least 1, since the middle element is read
// without a check.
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
    // Every timed body adds the size of its result here and the exit code depends on the sum, so
    // the compiler cannot drop the work as unused.
    std::size_t sink = 0;

    // Finds the data array as the records run does, so the two differ only by the building of
    // users.
    const double bare = medianMs(
        15, [&] { sink += QJsonDocument::fromJson(answer).object().value("data"_L1).toArray().size(); });
    // Parses again inside the timed body, so the ratio compares whole reads. The list is local, so
    // freeing the users is timed as well.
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
    // A ratio of 1.5 means that building the records adds half the time of the parse.
    std::printf("ratio:             %8.2f x   (aim: within 1.5 x)\n", records / bare);

    // A page is small: each run reads it 50 times.
    const auto comparePage = [&](const char *what, const QByteArray &page, auto read) {
        // One sample covers 50 reads, hence the division by 50 when printing; the ratio needs
        // none, as both sides read equally often.
        const double bare = medianMs(31, [&] {
            for (int i = 0; i < 50; ++i)
                sink += QJsonDocument::fromJson(page).object().value("data"_L1).toArray().size();
        });
        const double records = medianMs(31, [&] {
            for (int i = 0; i < 50; ++i)
                sink += read(QJsonDocument::fromJson(page).object());
        });
        std::printf("%s (%.0f KiB): bare %.3f ms, records %.3f ms a page, ratio %.2f x (aim: within 1.5 x)\n",
                    what, page.size() / 1024.0, bare / 50, records / 50, records / bare);
    };
    // The page is built once as the argument, before any timer starts.
    comparePage("100 products", productPage(),
                [](const QJsonObject &json) { return Products::fromJson(json).data.size(); });
    comparePage("100 questions", questionPage(),
                [](const QJsonObject &json) { return Tests::fromJson(json).data.size(); });
    // The exit code is 0 as long as something was read, and 1 if every result came out empty.
    return sink == 0;
}
