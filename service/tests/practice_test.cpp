// The spaced-repetition rules as the client meets them: due pages, answers, removal, a new
// method resetting the boxes, and the other practice sources.
#include "service_harness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Items keep the order of the list, and addQueryItem appends, so a key given twice is sent twice
// rather than replaced.
QUrlQuery query(std::initializer_list<std::pair<QString, QString>> items)
{
    // The values stay unencoded here; encoding happens when get() turns the query into text.
    QUrlQuery q;
    for (const auto &[key, value] : items)
        q.addQueryItem(key, value);
    return q;
}
} // namespace

// One service process is shared by all tests here, and after initTestCase its clock is moved on by
// relative steps, so a test cannot count on the calendar date it starts with. The tests that move
// boxes therefore register a student of their own, whose boxes start untouched, and measure time
// in hours from their own first answer.
class PracticeTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;

    // Returns the whole reply instead of the items, so a caller can also check a refusal, as
    // newQuestionsAreDueInBoxOne does with the 400 for a student without the package. Pages count
    // from 1.
    ApiReply due(const QString &token, const QString &slug = u"civil-property"_s, int page = 1)
    {
        return service.get(
            u"api/tests"_s, token,
            query(
                {{u"page"_s, QString::number(page)}, {u"state"_s, u"leitner"_s}, {u"productSlug"_s, slug}}));
    }

    // Collects the ids of all due questions by reading page after page; with 20 due and 10 to a
    // page that takes two requests. Callers use first() and at() on the result, so they need a
    // student who has enough due questions.
    QList<int> dueIds(const QString &token)
    {
        QList<int> ids;
        for (int page = 1;; ++page) {
            const ApiReply reply = due(token, u"civil-property"_s, page);
            for (const QJsonValue &test : reply.items())
                ids.append(test.toObject().value(u"id"_s).toInt());
            // A missing flag reads as false, so an error reply ends the loop instead of asking for
            // further pages forever.
            if (!reply.json.value(u"hasMorePages"_s).toBool())
                break;
        }
        return ids;
    }

    // Returns the box the question is in after the answer, or the negated HTTP status when the
    // request is refused. Boxes are positive, so a 404 comes back as -404 and a failed comparison
    // shows the status in its message. With a state other than "leitner" the same request answers
    // from another practice source.
    int answer(const QString &token, int id, bool correct, const QString &state = u"leitner"_s)
    {
        const ApiReply reply =
            service.put(u"api/tests/%1"_s.arg(id), {{u"correct"_s, correct}, {u"state"_s, state}}, token);
        return reply.status == 200 ? reply.data().value(u"groupId"_s).toInt() : -reply.status;
    }

    // Registers first and grants second, because the grant names the account by its mobile number.
    // The result is a student with all 20 questions of the package waiting in box 1, which is
    // where the totals of 19 and 18 further down come from.
    QString freshStudent(const QString &mobile)
    {
        const QString token = service.registerUser(mobile);
        service.grant(mobile, u"civil-property"_s);
        return token;
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails. The service output
    // serves as the failure message, since it tells why the process did not come up.
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        service.setClock(u"2025-03-05T08:00:00Z"_s);
    }

    // The total counts all due questions while the items hold one page, hence 20 against 10.
    void newQuestionsAreDueInBoxOne()
    {
        const QString token = freshStudent(u"09360000001"_s);
        const ApiReply first = due(token);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json.value(u"total"_s).toInt(), 20);
        QCOMPARE(first.items().size(), 10);
        QCOMPARE(first.json.value(u"product"_s).toObject().value(u"slug"_s).toString(), u"civil-property"_s);
        for (const QJsonValue &value : first.items()) {
            const QJsonObject test = value.toObject();
            QCOMPARE(test.value(u"groupId"_s).toInt(), 1);
            QCOMPARE(test.value(u"options"_s).toArray().size(), 4);
            // Counting the right options, instead of looking for one, makes a question with none
            // fail as well as a question with two.
            int right = 0;
            for (const QJsonValue &option : test.value(u"options"_s).toArray())
                right += option.toObject().value(u"correct"_s).toBool() ? 1 : 0;
            QCOMPARE(right, 1);
        }
        // Someone who does not own the package cannot practise it.
        const QString stranger = service.registerUser(u"09360000009"_s);
        QCOMPARE(due(stranger).status, 400);
    }

    // Follows a single question through the whole cycle. The steps cannot be reordered, because
    // each starts from the box and the time the previous one left behind.
    void boxRulesWithTheClock()
    {
        const QString token = freshStudent(u"09360000002"_s);
        const int id = dueIds(token).first();

        QCOMPARE(answer(token, id, true), 2); // right: up to box 2, due in 48 hours
        QVERIFY(!dueIds(token).contains(id));
        QCOMPARE(due(token).json.value(u"total"_s).toInt(), 19);
        // The 48 hours are split into 47 and 1 to check both sides of the limit: still hidden one
        // hour early, back at the exact hour.
        service.advanceHours(47);
        QVERIFY(!dueIds(token).contains(id));
        service.advanceHours(1);
        QVERIFY(dueIds(token).contains(id)); // exactly at 48 hours it is back

        QCOMPARE(answer(token, id, true), 3); // box 3: 96 hours
        service.advanceHours(95);
        QVERIFY(!dueIds(token).contains(id));
        // The question reaches its 96th hour here and is answered wrong at that moment. It was in
        // box 3, so the result 1 shows that a wrong answer goes all the way back and not one box
        // down.
        service.advanceHours(1);
        QCOMPARE(answer(token, id, false), 1); // wrong: back to box 1, due at once
        QVERIFY(dueIds(token).contains(id));

        // Past the last box the question is finished and never comes back.
        const QList<int> waits{48, 96, 216, 336};
        // The wrong answer above left the question in box 1. Round 1 moves it to box 2 and waits
        // 48 hours, and round 4 moves it to box 5 and waits 336, so after the loop it is due in
        // the last box.
        for (int box = 1; box <= 4; ++box) {
            QCOMPARE(answer(token, id, true), box + 1);
            service.advanceHours(waits.at(box - 1));
        }
        QVERIFY(dueIds(token).contains(id));
        // The box number stays 5 when the last box is passed, so it cannot tell a finished
        // question from one that waits there. The long wait and the totalEnded count below make
        // that difference.
        QCOMPARE(answer(token, id, true), 5);
        // The longest wait is 336 hours, so a question still absent after 5000 is finished and not
        // merely waiting.
        service.advanceHours(5000);
        QVERIFY(!dueIds(token).contains(id));
        // The ended count is kept per topic, so it is summed over the topics of the category; this
        // student has finished exactly one question.
        const ApiReply topics = service.get(u"api/topics"_s, token, query({{u"category"_s, u"1"_s}}));
        int ended = 0;
        for (const QJsonValue &topic : topics.items())
            ended += topic.toObject().value(u"totalEnded"_s).toInt();
        QCOMPARE(ended, 1);
    }

    // Removal is tested like finishing: the question must be gone at once and still be gone after
    // far more time than the longest wait. The total of 19 at the end shows that the other
    // questions were left alone.
    void removedQuestionsLeaveTheCycle()
    {
        const QString token = freshStudent(u"09360000003"_s);
        const int id = dueIds(token).first();
        QCOMPARE(service.del(u"api/tests/%1"_s.arg(id), {{u"state"_s, u"leitner"_s}}, token).status, 200);
        QVERIFY(!dueIds(token).contains(id));
        service.advanceHours(10000);
        QVERIFY(!dueIds(token).contains(id));
        QCOMPARE(due(token).json.value(u"total"_s).toInt(), 19);
    }

    // Two answered questions act as the marker: a total of 18 means the boxes were kept, and 20
    // means they were reset.
    void newMethodResetsTheBoxes()
    {
        const QString token = freshStudent(u"09360000004"_s);
        const QList<int> ids = dueIds(token);
        QCOMPARE(answer(token, ids.at(0), true), 2);
        QCOMPARE(answer(token, ids.at(1), true), 2);
        QCOMPARE(due(token).json.value(u"total"_s).toInt(), 18);

        // Saving the same settings again keeps the boxes.
        QJsonObject user = service.get(u"api/auth/user"_s, token).data();
        // The user object goes back exactly as it was read, method included, so this save must not
        // count as a change of method.
        QCOMPARE(service.post(u"api/auth/user"_s, user, token).status, 200);
        QCOMPARE(due(token).json.value(u"total"_s).toInt(), 18);

        // A custom method of two boxes with a 24-hour wait starts everything over.
        QJsonObject settings = user.value(u"settings"_s).toObject();
        // Two boxes have a single wait between them, so g1Tog2 is the one interval this method
        // needs.
        settings.insert(u"algorithm"_s, QJsonObject{{u"groups"_s, 2}, {u"g1Tog2"_s, 24}});
        // toObject() returned a copy, so the edited settings must be put back into the user or the
        // old method would be posted.
        user.insert(u"settings"_s, settings);
        QCOMPARE(service.post(u"api/auth/user"_s, user, token).status, 200);
        QCOMPARE(due(token).json.value(u"total"_s).toInt(), 20);
        QCOMPARE(due(token).items().first().toObject().value(u"groupId"_s).toInt(), 1);

        // The ids read before the reset still name the same questions. The first right answer
        // moves one to box 2 for 24 hours, and the next right answer finishes it while its box
        // number stays 2.
        QCOMPARE(answer(token, ids.at(0), true), 2);
        service.advanceHours(24);
        QVERIFY(dueIds(token).contains(ids.at(0)));
        QCOMPARE(answer(token, ids.at(0), true), 2); // second box was the last one: finished
        service.advanceHours(1000);
        QVERIFY(!dueIds(token).contains(ids.at(0)));
    }

    // The same package must be listed, vanish and return, depending on nothing but whether it has
    // questions due at the time of the request.
    void dashboardListsPackagesWithDueQuestions()
    {
        const QString token = freshStudent(u"09360000005"_s);
        // Each call sends a new request, so the one lambda shows the list before the answers,
        // after them and after the wait.
        auto listed = [&]() {
            QStringList slugs;
            for (const QJsonValue &p : service
                                           .get(u"api/products"_s, token,
                                                query({{u"state"_s, u"leitner"_s},
                                                       {u"page"_s, u"1"_s},
                                                       {u"perPage"_s, u"10"_s},
                                                       {u"category"_s, u"1"_s}}))
                                           .items())
                slugs.append(p.toObject().value(u"slug"_s).toString());
            return slugs;
        };
        QCOMPARE(listed(), QStringList{u"civil-property"_s});
        // The ids are collected completely before the first answer is sent. Answering while paging
        // would shrink the due list and shift questions across the page limits.
        for (int id : dueIds(token))
            answer(token, id, true);
        QCOMPARE(listed(), QStringList{}); // all answered: the package leaves the list
        // All the questions went from box 1 to box 2, whose wait is 48 hours, so they are due
        // again together.
        service.advanceHours(48);
        QCOMPARE(listed(), QStringList{u"civil-property"_s});
    }

    // Goes through the sources other than the boxes: bookmarks, a topic and a legal text. The ids
    // come from the due list first, so each later source can be checked against known questions.
    void browsingSources()
    {
        const QString token = freshStudent(u"09360000006"_s);
        const QList<int> ids = dueIds(token);

        // Bookmarks flip and feed the "favorite" source and the bookmark list.
        for (int id : {ids.at(0), ids.at(3)})
            QCOMPARE(service.post(u"api/favorites"_s, {{u"type"_s, u"test"_s}, {u"objectId"_s, id}}, token)
                         .data()
                         .value(u"favorite"_s)
                         .toBool(),
                     true);
        const ApiReply favorites = service.get(
            u"api/tests"_s, token,
            query(
                {{u"page"_s, u"1"_s}, {u"state"_s, u"favorite"_s}, {u"productSlug"_s, u"civil-property"_s}}));
        QCOMPARE(favorites.json.value(u"total"_s).toInt(), 2);
        for (const QJsonValue &t : favorites.items())
            QVERIFY(t.toObject().value(u"favorite"_s).toBool());
        const ApiReply packages = service.get(u"api/favorites"_s, token,
                                              query({{u"page"_s, u"1"_s},
                                                     {u"perPage"_s, u"10"_s},
                                                     {u"type"_s, u"test"_s},
                                                     {u"category"_s, u"1"_s}}));
        // Both bookmarks belong to one package, so the list has one row with a count of 2 and not
        // a row per question.
        QCOMPARE(packages.items().size(), 1);
        QCOMPARE(packages.items().first().toObject().value(u"favorites"_s).toInt(), 2);
        // The reply carries the state after the flip, so the second post for the same question
        // answers false.
        QCOMPARE(service.post(u"api/favorites"_s, {{u"type"_s, u"test"_s}, {u"objectId"_s, ids.at(3)}}, token)
                     .data()
                     .value(u"favorite"_s)
                     .toBool(),
                 false);

        // A topic and a legal text each list their own questions; answering there moves no box.
        const int topic =
            due(token).items().first().toObject().value(u"topic"_s).toObject().value(u"id"_s).toInt();
        // The topic id is taken from a due question, which guarantees that the topic has at least
        // one question to list.
        const ApiReply byTopic = service.get(
            u"api/tests"_s, token,
            query({{u"page"_s, u"1"_s}, {u"state"_s, u"topic"_s}, {u"objectId"_s, QString::number(topic)}}));
        QCOMPARE(byTopic.json.value(u"total"_s).toInt(), 10);
        // A right answer in box 1 would give 2 under the "leitner" state; the 1 shows that the
        // question has stayed where it was.
        QCOMPARE(answer(token, byTopic.items().first().toObject().value(u"id"_s).toInt(), true, u"topic"_s),
                 1);

        // Depends on the first due question having both an explanation and at least one linked
        // legal text in the demo data.
        const QJsonObject details = service.get(u"api/tests/%1"_s.arg(ids.at(0)), token).data();
        QVERIFY(!details.value(u"answer"_s).toObject().value(u"description"_s).toString().isEmpty());
        const QJsonArray laws = details.value(u"laws"_s).toArray();
        QVERIFY(!laws.isEmpty());
        const ApiReply byLaw = service.get(
            u"api/tests"_s, token,
            query({{u"page"_s, u"1"_s},
                   {u"state"_s, u"law"_s},
                   {u"objectId"_s, QString::number(laws.first().toObject().value(u"id"_s).toInt())}}));
        // Other questions may cite the same text, so the total has only a lower limit, and the
        // search below proves that the link also works backwards.
        QVERIFY(byLaw.json.value(u"total"_s).toInt() >= 1);
        bool found = false;
        for (const QJsonValue &t : byLaw.items())
            found |= t.toObject().value(u"id"_s).toInt() == ids.at(0);
        QVERIFY(found);
    }

    // Compares the ranking before and after a student's first answers. Before them the student has
    // no rank at all, which is null and not a last place.
    void answersCountOnTheRanking()
    {
        const QString token = freshStudent(u"09360000007"_s);
        const QJsonObject before = service.get(u"api/ranks"_s, token, query({{u"type"_s, u"app"_s}})).data();
        QVERIFY(!before.value(u"ranks"_s).toArray().isEmpty()); // demo students practise every day
        QVERIFY(before.value(u"userRank"_s).isNull());
        const QList<int> ids = dueIds(token);
        // Takes exactly the 20 questions of the package, and the clock is not advanced in between,
        // so all the answers count for the same day.
        for (int i = 0; i < 20; ++i)
            answer(token, ids.at(i), true);
        const QJsonObject after = service.get(u"api/ranks"_s, token, query({{u"type"_s, u"app"_s}})).data();
        QVERIFY(after.value(u"userRank"_s).toInt() >= 1);
        QCOMPARE(after.value(u"todaySuccess"_s).toInt(), 20);
        // Starting at INT_MAX lets the first row pass whatever its count; after that no row may
        // exceed the one before it, while equal counts are allowed.
        int previous = INT_MAX;
        for (const QJsonValue &row : after.value(u"ranks"_s).toArray()) {
            QVERIFY(row.toObject().value(u"todaySuccess"_s).toInt() <= previous);
            previous = row.toObject().value(u"todaySuccess"_s).toInt();
        }
    }

    // Each row breaks one thing. The last one has a well-formed body, so its 404 can come only
    // from the question id.
    void invalidAnswersAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("no correct flag")
            << u"api/tests/1"_s << QJsonObject{{u"state"_s, u"leitner"_s}} << 422;
        QTest::newRow("unknown state")
            << u"api/tests/1"_s << QJsonObject{{u"correct"_s, true}, {u"state"_s, u"x"_s}} << 422;
        QTest::newRow("unknown question")
            << u"api/tests/99999"_s << QJsonObject{{u"correct"_s, true}, {u"state"_s, u"leitner"_s}} << 404;
    }

    // Calls put() directly because answer() always sends a correct flag and so cannot form the
    // first row. A demo account is enough, as no box is meant to move.
    void invalidAnswersAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QString token = service.login(u"09120000000"_s, u"demo1234"_s);
        QCOMPARE(service.put(path, body, token).status, status);
    }
};

// Sets up a QCoreApplication without a GUI, which the network requests and their event loop need.
// The moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PracticeTest)
#include "practice_test.moc"
