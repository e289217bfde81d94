#pragma once

// Steps of the practice screen that several journeys take: its controller, the card on screen,
// waiting until that card takes an answer, and where its right option is.
#include "driver.h"
#include "modules/test/test_card.h"
#include "screens/test/test_screen_controller.h"

#include <QQuickItem>
#include <QTest>

namespace practice_steps {

inline TestScreenController *controller(const AppDriver &app)
{
    QQuickItem *screen = app.currentScreen();
    return screen ? screen->findChild<TestScreenController *>() : nullptr;
}

inline TestCard *card(const AppDriver &app)
{
    QQuickItem *view = app.findNamed(QStringLiteral("questionPager"));
    QQuickItem *item = view ? view->property("currentItem").value<QQuickItem *>() : nullptr;
    return item ? item->property("card").value<TestCard *>() : nullptr;
}

// The card on screen has settled and its question takes an answer.
inline bool waitForOpenQuestion(const AppDriver &app, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            TestScreenController *c = controller(app);
            QQuickItem *view = app.findNamed(QStringLiteral("questionPager"));
            TestCard *shown = card(app);
            return c && view && c->current() && c->questionOpen() && view->property("takesAnswer").toBool() &&
                   shown && shown->test().id == c->current()->id;
        },
        timeoutMs);
}

// The position of the right option among those shown, or -1.
inline int rightPosition(const TestCard *card)
{
    const QList<TestOption> options = card ? card->shownOptions() : QList<TestOption>();
    for (int i = 0; i < options.size(); ++i)
        if (options[i].correct)
            return i;
    return -1;
}

} // namespace practice_steps
