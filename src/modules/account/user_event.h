/*
 * Describes requests as plain values: a small struct per kind, held in one variant inside
 * UserEvent. A caller builds an event with a named constructor, UserBloc::add() visits kind() to
 * choose the handler, and toString() visits it for the text. The events check nothing themselves;
 * ranges and repeated values are dealt with by the handlers.
 */
#pragma once

#include "modules/account/user.h"

#include <QString>

#include <optional>
#include <variant>

// What screens ask UserBloc to do. A closed family: one alternative per kind, built with the
// named constructors (UserEvent::toggleDarkMode(), UserEvent::updated(user)…).
namespace user_events {
// clang-format off
struct Started { bool operator==(const Started &) const = default; };
// Carries a whole user, which replaces the current one rather than being merged into it.
struct Updated { User user; bool operator==(const Updated &) const = default; };
// Carries no user: the one current when the event is handled is sent.
struct Synced { bool operator==(const Synced &) const = default; };
struct Logout { bool operator==(const Logout &) const = default; };
// Names no target theme, so two in a row end where they began.
struct ToggleDarkMode { bool operator==(const ToggleDarkMode &) const = default; };
// Can hold any number; the handler refuses 0 and below.
struct FontSizeUpdated { int value = 0; bool operator==(const FontSizeUpdated &) const = default; };
struct HeightUpdated { double value = 0; bool operator==(const HeightUpdated &) const = default; };
struct WordSpaceUpdated { double value = 0; bool operator==(const WordSpaceUpdated &) const = default; };
struct LetterSpaceUpdated { double value = 0; bool operator==(const LetterSpaceUpdated &) const = default; };
struct ResetTextStyle { bool operator==(const ResetTextStyle &) const = default; };
// The handler accepts 1000 to 3600000, both included, and ignores the rest.
struct TestTimerUpdated { int milliseconds = 0; bool operator==(const TestTimerUpdated &) const = default; };
// An absent algorithm selects the Leitner method.
struct AlgorithmUpdated { std::optional<Algorithm> algorithm; bool operator==(const AlgorithmUpdated &) const = default; };
struct ToggleTestRandom { bool operator==(const ToggleTestRandom &) const = default; };
struct PlanUpdated { bool operator==(const PlanUpdated &) const = default; };
struct ToggleUserMode { bool operator==(const ToggleUserMode &) const = default; };
// clang-format on
} // namespace user_events

// A value type around the variant. The constructor is private, so an event starts from one of the
// named constructors. A new kind needs a struct, an entry in Kind, a named constructor, and a
// branch in both visits, in UserBloc::add() and toString().
class UserEvent
{
public:
    using Kind =
        std::variant<user_events::Started, user_events::Updated, user_events::Synced, user_events::Logout,
                     user_events::ToggleDarkMode, user_events::FontSizeUpdated, user_events::HeightUpdated,
                     user_events::WordSpaceUpdated, user_events::LetterSpaceUpdated,
                     user_events::ResetTextStyle, user_events::TestTimerUpdated,
                     user_events::AlgorithmUpdated, user_events::ToggleTestRandom, user_events::PlanUpdated,
                     user_events::ToggleUserMode>;

    static UserEvent started() { return {user_events::Started{}}; }
    // Taken by value and moved on, so a temporary user is not copied.
    static UserEvent updated(User user) { return {user_events::Updated{std::move(user)}}; }
    static UserEvent synced() { return {user_events::Synced{}}; }
    static UserEvent logout() { return {user_events::Logout{}}; }
    static UserEvent toggleDarkMode() { return {user_events::ToggleDarkMode{}}; }
    static UserEvent fontSizeUpdated(int value) { return {user_events::FontSizeUpdated{value}}; }
    static UserEvent heightUpdated(double value) { return {user_events::HeightUpdated{value}}; }
    static UserEvent wordSpaceUpdated(double value) { return {user_events::WordSpaceUpdated{value}}; }
    static UserEvent letterSpaceUpdated(double value) { return {user_events::LetterSpaceUpdated{value}}; }
    static UserEvent resetTextStyle() { return {user_events::ResetTextStyle{}}; }
    static UserEvent testTimerUpdated(int milliseconds)
    {
        return {user_events::TestTimerUpdated{milliseconds}};
    }
    static UserEvent algorithmUpdated(std::optional<Algorithm> algorithm)
    {
        return {user_events::AlgorithmUpdated{algorithm}};
    }
    static UserEvent toggleTestRandom() { return {user_events::ToggleTestRandom{}}; }
    static UserEvent planUpdated() { return {user_events::PlanUpdated{}}; }
    static UserEvent toggleUserMode() { return {user_events::ToggleUserMode{}}; }

    // The reference is valid only as long as the event itself.
    const Kind &kind() const { return m_kind; }
    // Compares the kind first and then its data: font sizes 18 and 20 differ, and so do a height
    // and a word space of the same value.
    bool operator==(const UserEvent &) const = default;
    // "UserEvent.fontSizeUpdated(value: 18)" and the like.
    QString toString() const;

private:
    // Must stay non-explicit, because the named constructors return a braced struct that is
    // converted through it.
    UserEvent(Kind kind) : m_kind(std::move(kind)) {}
    Kind m_kind;
};
