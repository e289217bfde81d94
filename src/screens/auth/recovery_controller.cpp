/*
 * Takes the user through password recovery, with m_step deciding what the submit button does.
 * checkUsername requests a code and moves to step 1; resetPassword sends number, code and new
 * password, then goes to sign-in. Both store an exception first and handle it after checking that
 * the controller still exists. A failed request leaves the step as it was, so the user can try
 * again.
 */
#include "screens/auth/recovery_controller.h"

#include "modules/account/auth_repository.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// Recovery shows its own texts for the service's refusals, not the service's reasons.
const QString kUnknownNumber = u"شماره موبایل وارد شده وجود ندارد"_s;
const QString kWrongCode = u"کد یکبار مصرف اشتباه می باشد"_s;

// The text for a failed step: a failure to reach the service (no answer, a time-out, a 5xx) is
// shown as what it is; anything else is a refusal, shown with the step's own text.
QString failureText(std::exception_ptr error, const QString &refusal)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. A FetchDataException that
    // is not a communication failure leaves its handler and gets the refusal text too.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const FetchDataException &failure) {
        if (failure.isCommunicationFailure())
            return failure.toString();
    } catch (...) {
    }
    return refusal;
}
} // namespace

void RecoveryController::setUsername(const QString &text)
{
    // Later edits are dropped, so the reset is sent with the same number the code was requested
    // for.
    if (m_step == 0)
        setField(m_username, text);
}

QString RecoveryController::buttonText() const
{
    return m_step == 0 ? u"ارسال کد یکبار مصرف"_s : u"تایید"_s;
}

void RecoveryController::onSubmitTap()
{
    if (m_step == 0) {
        startDetached(checkUsername(), "password recovery");
    } else {
        startDetached(resetPassword(), "password reset");
    }
}

QCoro::Task<> RecoveryController::checkUsername()
{
    // The step is tested again here because the method is public and can be called without
    // onSubmitTap.
    if (busy() || m_step != 0)
        co_return;
    if (!applyChecks({{Username, &m_usernameError, auth_form::phoneError(m_username)}}))
        co_return;
    QPointer<RecoveryController> self(this);
    setBusy(true);
    QString message;
    std::exception_ptr failure;
    try {
        message = co_await auth_repository::recovery(m_username.trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A blank reply counts as a refusal even though nothing was thrown.
    if (failure || message.trimmed().isEmpty()) {
        toast::showToastFail(failure ? failureText(failure, kUnknownNumber) : kUnknownNumber);
    } else {
        toast::showToastSuccess(message);
        // The step changes before the focus request, so the view already knows of step 1 when
        // asked to focus the code field.
        m_step = 1;
        emit stepChanged();
        emit focusRequested(Code);
    }
    setBusy(false);
}

QCoro::Task<> RecoveryController::resetPassword()
{
    if (busy() || m_step != 1)
        co_return;
    if (!applyChecks({{Username, &m_usernameError, auth_form::phoneError(m_username)},
                      {Code, &m_codeError, auth_form::codeError(m_code)},
                      {Password, &m_passwordError, auth_form::newPasswordError(m_password)},
                      {RepeatPassword, &m_repeatPasswordError,
                       auth_form::repeatPasswordError(m_password, m_repeatPassword)}}))
        co_return;
    QPointer<RecoveryController> self(this);
    setBusy(true);
    bool changed = false;
    std::exception_ptr failure;
    try {
        changed =
            co_await auth_repository::recoveryConfirm(m_username.trimmed(), m_code.trimmed(), m_password);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A false result without an exception falls through to the wrong-code text below.
    if (changed) {
        toast::showToastSuccess(u"رمز عبور با موفقیت تغییر یافت. لطفا وارد حساب خود شوید"_s);
        // The screen leaves now; the busy indicator stays until it has gone.
        openLogin();
        // Returning with busy still set also makes a further submission stop at the check at the
        // top.
        co_return;
    }
    toast::showToastFail(failure ? failureText(failure, kWrongCode) : kWrongCode);
    setBusy(false);
}

void RecoveryController::openLogin()
{
    Router::instance().go(u"/login"_s);
}
