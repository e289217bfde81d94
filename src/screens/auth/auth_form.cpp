/*
 * Implements the field checks of the account forms and the submit logic their controllers share. A
 * check returns a message or an empty text; applyChecks() stores those messages in the
 * controller's fields and reports whether the form may be sent. completeSignIn() then holds the
 * busy flag for the length of the request and ends in the dashboard or a toast, taking into
 * account that the form may be destroyed while it waits.
 */
#include "screens/auth/auth_form.h"

#include "helpers/common_helper.h"
#include "helpers/validators.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using common_helper::changeDigit;

namespace auth_form {

QString phoneError(const QString &number)
{
    const QString digits = changeDigit(number.trimmed());
    if (digits.isEmpty())
        return u"لطفا شماره موبایل را وارد نمایید"_s;
    // isPhone also lets through eleven digits that begin with 9, which with the leading 0 the
    // number is sent with would make twelve: no mobile number has that form.
    if (!validators::isPhone(digits) || (digits.size() == 11 && !digits.startsWith(u'0')))
        return u"شماره موبایل نامعتبر می باشد"_s;
    return {};
}

namespace {
// The password is not trimmed, so spaces count towards the length; the caller supplies the wording
// for a short one.
QString passwordError(const QString &password, const QString &tooShort)
{
    if (password.isEmpty())
        return u"لطفا رمز عبور را وارد نمایید"_s;
    if (password.size() < kMinPasswordLength)
        return tooShort;
    return {};
}
} // namespace

QString signInPasswordError(const QString &password)
{
    return passwordError(password, u"رمز عبور کوتاه می باشد"_s);
}

QString newPasswordError(const QString &password)
{
    return passwordError(password, u"رمز عبور باید حداقل ۵ کاراکتر داشته باشد"_s);
}

QString repeatPasswordError(const QString &password, const QString &repeat)
{
    // An empty password passes here, so its own check has to report it; otherwise both fields
    // would complain.
    if (password.isEmpty())
        return {};
    if (repeat.isEmpty())
        return u"لطفا تکرار رمز عبور را وارد نمایید"_s;
    // Both are sent with Latin digits, so a repeat typed in another keyboard's digits matches.
    if (changeDigit(repeat) != changeDigit(password))
        return u"تکرار رمز با رمز عبور همخوانی ندارد"_s;
    return {};
}

QString nameError(const QString &name)
{
    return name.trimmed().isEmpty() ? u"نام بسیار کوتاه است"_s : QString();
}

QString lastNameError(const QString &lastName)
{
    return lastName.trimmed().isEmpty() ? u"نام خانوادگی بسیار کوتاه است"_s : QString();
}

QString codeError(const QString &code)
{
    const QString digits = changeDigit(code.trimmed());
    if (digits.isEmpty())
        return u"لطفا کد یکبار مصرف را وارد نمایید"_s;
    // Only the minimum length is checked: three characters fail, four pass whatever they are.
    if (digits.size() < kMinCodeLength)
        return u"کد وارد شده اشتباه می باشد"_s;
    return {};
}

} // namespace auth_form

void AuthFormController::cancel()
{
    ApiClient::instance().cancelWaiting();
}

void AuthFormController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

bool AuthFormController::applyChecks(std::initializer_list<Check> checks)
{
    // -1 means no failure, since 0 is a valid field value. The loop goes on after a failure so
    // that each message is refreshed and outdated ones are cleared; the order of the list decides
    // which field gets the focus.
    int firstFailure = -1;
    bool changed = false;
    for (const Check &check : checks) {
        if (*check.error != check.message) {
            *check.error = check.message;
            changed = true;
        }
        if (!check.message.isEmpty() && firstFailure < 0)
            firstFailure = check.field;
    }
    if (changed)
        emit errorsChanged();
    // Asked for even when no message changed, so submitting the same mistake again still moves the
    // focus.
    if (firstFailure >= 0)
        emit focusRequested(firstFailure);
    return firstFailure < 0;
}

void AuthFormController::setField(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit fieldsChanged();
}

QCoro::Task<> AuthFormController::completeSignIn(QCoro::Task<User> request)
{
    // Becomes null if the form is destroyed during the wait; after co_await no member may be
    // touched before it is checked.
    QPointer<AuthFormController> self(this);
    setBusy(true);
    try {
        const User user = co_await std::move(request);
        UserBloc::instance().updated(user);
        if (!self)
            co_return;
        setBusy(false);
        Router::instance().go(QStringLiteral("/dashboard"));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled request leaves this empty, so no toast appears, but the form is still
        // released below.
        const QString failure = cancelledByUser(error) ? QString() : errorText(error);
        if (!self)
            co_return;
        if (!failure.isEmpty())
            toast::showToastFail(failure);
        setBusy(false);
    }
}
