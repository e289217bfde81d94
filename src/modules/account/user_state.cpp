/*
 * Answers questions about the user's settings, filling gaps in two steps. getSettings() supplies
 * the default settings when the user has none, and most getters built on it then replace a single
 * absent field with their own fallback. Nothing is cached, so a change to `user` shows at the next
 * call.
 */
#include "modules/account/user_state.h"

#include "modules/config/app_config.h"
#include "services/record_util.h"

using namespace Qt::StringLiterals;

Settings UserState::getSettings() const
{
    return user.settings.value_or(Settings::defaults());
}

bool UserState::isDarkMode() const
{
    return getSettings().isDarkMode();
}

QString UserState::getUserMode() const
{
    return getSettings().userMode.value_or(u"normal"_s);
}

bool UserState::isPlanMode() const
{
    return getUserMode() == "plan"_L1;
}

bool UserState::isPlanActivated() const
{
    return getSettings().plan.value_or(false);
}

bool UserState::getTestRandom() const
{
    return getSettings().random.value_or(false);
}

int UserState::getTestTimer() const
{
    return getSettings().testTimer.value_or(60000);
}

Algorithm UserState::getAlgorithm() const
{
    // An absent algorithm is looked up in the app configuration at call time, so the result
    // follows that configuration.
    return getSettings().algorithm.value_or(app_config::app().algorithm);
}

QString UserState::getAlgorithmType() const
{
    // Presence alone decides: a stored algorithm equal to the configured default still counts as
    // custom. getAlgorithmTypeText() must keep the same test.
    return getSettings().algorithm ? u"custom"_s : u"leitner"_s;
}

QString UserState::getAlgorithmTypeText() const
{
    return getSettings().algorithm ? u"سفارشی"_s : u"لایتنر"_s;
}

QString UserState::getFullName() const
{
    return user.name + u' ' + user.lastName;
}

int UserState::getFontSize() const
{
    return getSettings().fontSize.value_or(15);
}

double UserState::getLineHeight() const
{
    return getSettings().lineHeight.value_or(1.708);
}

double UserState::getWordSpace() const
{
    return getSettings().wordSpace.value_or(0.05);
}

double UserState::getLetterSpacing() const
{
    return getSettings().letterSpacing.value_or(0.0);
}

QString UserState::toString() const
{
    return u"UserState(user: %1, loading: %2)"_s.arg(user.toString(), record_util::text(loading));
}

size_t qHash(const UserState &value, size_t seed)
{
    return record_util::hashAll(seed, value.user, value.loading);
}
