/*
 * Renders an event as one line of text, made of the name of its named constructor and its
 * argument, if it has one. It visits the variant inside the event and changes nothing.
 */
#include "modules/account/user_event.h"

#include "services/record_util.h"

using namespace Qt::StringLiterals;
using record_util::Overloaded;
using record_util::text;

QString UserEvent::toString() const
{
    using namespace user_events;
    // There is one lambda per alternative, so a new event kind does not compile until it is given
    // a text here. The return types are spelled out because a visit needs the same type from every
    // lambda, while joining strings with + can yield a builder type instead of QString.
    const QString body = std::visit(
        Overloaded{
            [](const Started &) -> QString { return u"started()"_s; },
            [](const Updated &e) -> QString { return u"updated(user: "_s + e.user.toString() + u')'; },
            [](const Synced &) -> QString { return u"synced()"_s; },
            [](const Logout &) -> QString { return u"logout()"_s; },
            [](const ToggleDarkMode &) -> QString { return u"toggleDarkMode()"_s; },
            [](const FontSizeUpdated &e) -> QString {
                return u"fontSizeUpdated(value: "_s + text(e.value) + u')';
            },
            [](const HeightUpdated &e) -> QString {
                return u"heightUpdated(value: "_s + text(e.value) + u')';
            },
            [](const WordSpaceUpdated &e) -> QString {
                return u"wordSpaceUpdated(value: "_s + text(e.value) + u')';
            },
            [](const LetterSpaceUpdated &e) -> QString {
                return u"letterSpaceUpdated(value: "_s + text(e.value) + u')';
            },
            [](const ResetTextStyle &) -> QString { return u"resetTextStyle()"_s; },
            [](const TestTimerUpdated &e) -> QString {
                return u"testTimerUpdated(milliseconds: "_s + text(e.milliseconds) + u')';
            },
            [](const AlgorithmUpdated &e) -> QString {
                return u"algorithmUpdated(algorithm: "_s + text(e.algorithm) + u')';
            },
            [](const ToggleTestRandom &) -> QString { return u"toggleTestRandom()"_s; },
            [](const PlanUpdated &) -> QString { return u"planUpdated()"_s; },
            [](const ToggleUserMode &) -> QString { return u"toggleUserMode()"_s; },
        },
        m_kind);
    // For example, a timer event of 30000 gives the body "testTimerUpdated(milliseconds: 30000)",
    // and the prefix makes it "UserEvent.testTimerUpdated(milliseconds: 30000)".
    return u"UserEvent."_s + body;
}
