/*
 * Turns what is typed in the question-timer field into a stored time, and gives QML the one object
 * through which the display dialogs are requested. The form takes UserBloc's time in milliseconds,
 * shows it in seconds and reads the text back on submit. A number goes to UserBloc, while a
 * refusal becomes a toast.
 */
#include "screens/settings/display_settings.h"

#include "helpers/common_helper.h"
#include "modules/account/user_bloc.h"
#include "ui/toasts.h"

#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

DisplayDialogs &DisplayDialogs::instance()
{
    static auto *dialogs = new DisplayDialogs; // lives as long as the application
    return *dialogs;
}

DisplayDialogs *DisplayDialogs::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the object that create() returns and could delete it,
    // while instance() goes on handing it out.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

namespace test_timer {

std::variant<int, QString> readSeconds(const QString &text)
{
    const QString digits = common_helper::changeDigit(text).trimmed();
    if (digits.isEmpty())
        return u"مدت زمان نمی تواند صفر یا کمتر از صفر باشد"_s;
    const bool plainDigits =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!plainDigits)
        return u"مدت زمان را به ثانیه و با رقم وارد نمایید"_s;
    // Long runs of digits overflow any integer: they are simply too many seconds.
    bool ok = false;
    // With more than 12 digits the conversion is skipped and ok stays false, so the text passes
    // the zero check and gets the upper-limit message. "0" converts and is refused as zero.
    const qint64 seconds = digits.size() > 12 ? -1 : digits.toLongLong(&ok);
    if (ok && seconds < 1)
        return u"مدت زمان نمی تواند صفر یا کمتر از صفر باشد"_s;
    if (!ok || seconds > UserBloc::kMaxTestTimer / 1000)
        return u"مدت زمان نمی تواند بیشتر از ۳۶۰۰ ثانیه باشد"_s;
    return int(seconds);
}

QString initialText(int milliseconds)
{
    return QString::number(milliseconds / 1000);
}

} // namespace test_timer

TestTimerForm::TestTimerForm(QObject *parent) : QObject(parent)
{
    reset();
}

void TestTimerForm::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void TestTimerForm::reset()
{
    setText(test_timer::initialText(UserBloc::instance().testTimer()));
}

bool TestTimerForm::submit()
{
    const std::variant<int, QString> read = test_timer::readSeconds(m_text);
    if (const QString *refusal = std::get_if<QString>(&read)) {
        toast::showToastFail(*refusal);
        return false;
    }
    // UserBloc takes milliseconds: "45" is passed on as 45000.
    UserBloc::instance().testTimerUpdated(std::get<int>(read) * 1000);
    return true;
}
