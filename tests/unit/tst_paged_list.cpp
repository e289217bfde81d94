#include "services/app_exception.h"
#include "ui/paged_list.h"
#include "ui/toasts.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Row
{
    qint64 id = 0;
    QString title;
    bool operator==(const Row &) const = default;
};

struct RowPage
{
    QList<Row> data;
    bool hasMorePages = false;
};

QList<Row> rows(qint64 first, qint64 last, const QString &title = u"r"_s)
{
    QList<Row> list;
    for (qint64 id = first; id <= last; ++id)
        list.append({id, title + QString::number(id)});
    return list;
}

// A list whose requests wait until the test answers them, in any order.
class ScriptedList : public PagedList<RowPage>
{
    Q_OBJECT

public:
    QList<int> requested; // the page of each request, in the order made

    // Answers request number `call` with a page, or with a failure when `page` is empty.
    void answer(int call, std::optional<RowPage> page)
    {
        m_answers[call] = std::move(page);
        emit answered(call);
        QCoreApplication::processEvents(); // the waiting request resumes on the event loop
    }

    int answeredCount() const { return int(m_answers.size()); }

signals:
    void answered(int call);

protected:
    QCoro::Task<RowPage> fetch(int page) override
    {
        const int call = int(requested.size());
        requested << page;
        while (co_await qCoro(this, &ScriptedList::answered) != call) {
        }
        std::optional<RowPage> answer = m_answers.at(call);
        if (!answer)
            throw FetchDataException(u"no answer"_s);
        co_return *answer;
    }

private:
    std::map<int, std::optional<RowPage>> m_answers;
};

QList<qint64> ids(const ScriptedList &list)
{
    QList<qint64> result;
    for (const Row &row : list.items())
        result << row.id;
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Row)

class TestPagedList : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedList> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // A list showing page 1 (rows 1–3) with more pages to come.
    ScriptedList &loaded()
    {
        m_list->refresh();
        m_list->answer(0, RowPage{rows(1, 3), true});
        return *m_list;
    }

private slots:
    void init()
    {
        Toasts::instance().clear();
        m_list = std::make_unique<ScriptedList>();
        // Checks every change the model reports, from before it has any data.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup()
    {
        // Every request is answered: one still waiting would never resume once the list is gone.
        QCOMPARE(m_list->requested.size(), qsizetype(m_list->answeredCount()));
        m_tester.reset();
        m_list.reset();
    }

    void pagesOneAfterAnother()
    {
        ScriptedList &list = *m_list;
        QCOMPARE(list.display(), PagedListModel::Display::Loading);
        QVERIFY(!list.canFetchMore({}));
        list.refresh();
        QVERIFY(list.loading());
        list.answer(0, RowPage{rows(1, 3), true});
        QVERIFY(!list.loading());
        QCOMPARE(list.display(), PagedListModel::Display::Items);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.data(list.index(1), PagedListModel::ItemRole).value<Row>().title, u"r2"_s);

        // What a view does as it nears the end.
        QVERIFY(list.canFetchMore({}));
        list.fetchMore({});
        QVERIFY(list.loadingMore());
        QVERIFY(!list.canFetchMore({})); // one load at a time
        list.loadMore();
        list.answer(1, RowPage{rows(4, 5), false});
        QCOMPARE(list.requested, (QList<int>{1, 2}));
        QCOMPARE(ids(list), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(list.page(), 2);
        QVERIFY(!list.hasMorePages());
        QVERIFY(!list.canFetchMore({}));
        QCOMPARE(list.rowOf(4), 3);
    }

    void emptyAndFailedPages()
    {
        ScriptedList &list = *m_list;
        list.refresh();
        list.answer(0, std::nullopt);
        QCOMPARE(list.display(), PagedListModel::Display::Error);
        QCOMPARE(list.errorText(), u"Error During Communication: no answer"_s);
        QVERIFY(!list.canFetchMore({}));

        list.refresh(); // the error view's retry
        QCOMPARE(list.errorText(), QString());
        list.answer(1, RowPage{{}, false});
        QCOMPARE(list.display(), PagedListModel::Display::Empty);
    }

    void failedLaterPageOnlyToasts()
    {
        ScriptedList &list = loaded();
        list.loadMore();
        list.answer(1, std::nullopt);
        QCOMPARE(Toasts::instance().message(), u"Error During Communication: no answer"_s);
        QVERIFY(!list.loadingMore());
        QCOMPARE(list.errorText(), QString());
        QCOMPARE(list.display(), PagedListModel::Display::Items);
        QCOMPARE(ids(list), (QList<qint64>{1, 2, 3}));
        QCOMPARE(list.page(), 1);
        list.loadMore(); // the same page again
        QCOMPARE(list.requested.last(), 2);
        list.answer(2, RowPage{rows(4, 5), false});
        QCOMPARE(ids(list), (QList<qint64>{1, 2, 3, 4, 5}));
    }

    // A refresh started while a later page is on its way: that page belongs to the old listing,
    // so its answer is dropped and the next load asks for page 2 of the new one.
    void refreshMakesLoadMoreStale()
    {
        ScriptedList &list = loaded();
        list.loadMore(); // request 1: page 2
        list.refresh();  // request 2: page 1
        QVERIFY(!list.loadingMore());
        list.answer(2, RowPage{rows(11, 13, u"new"_s), true});
        list.answer(1, RowPage{rows(4, 6), true}); // late
        QCOMPARE(ids(list), (QList<qint64>{11, 12, 13}));
        QCOMPARE(list.page(), 1);
        QVERIFY(!Toasts::instance().showing());
        list.loadMore();
        QCOMPARE(list.requested, (QList<int>{1, 2, 1, 2}));
        list.answer(3, RowPage{rows(14, 15, u"new"_s), false});
        QCOMPARE(ids(list), (QList<qint64>{11, 12, 13, 14, 15}));
    }

    // Refreshes asked for while one runs (events, a pull) are not lost: exactly one more runs.
    void refreshWhileRefreshingRunsOnceMore()
    {
        ScriptedList &list = *m_list;
        list.refresh();
        list.refresh();
        list.refresh();
        QCOMPARE(list.requested, QList<int>{1});
        list.answer(0, RowPage{rows(1, 3), false});
        QCOMPARE(list.requested, (QList<int>{1, 1}));
        QVERIFY(list.loading());
        list.answer(1, RowPage{rows(1, 2), false});
        QVERIFY(!list.loading());
        QCOMPARE(list.requested, (QList<int>{1, 1}));
        QCOMPARE(ids(list), (QList<qint64>{1, 2}));
    }

    // A refreshed page changes rows in place and only adds or removes at the end; a record
    // changed elsewhere updates its own row. The model is never reset.
    void rowsChangeInPlace()
    {
        ScriptedList &list = loaded();
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        list.refresh();
        list.answer(1, RowPage{{{1, u"r1"_s}, {2, u"renamed"_s}}, false});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 2);

        QVERIFY(list.replaceItem({1, u"bookmarked"_s}));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
        QVERIFY(!list.replaceItem({99, u"not listed"_s}));
        QVERIFY(reset.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPagedList)
#include "tst_paged_list.moc"
