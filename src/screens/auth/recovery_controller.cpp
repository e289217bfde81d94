#include "screens/auth/recovery_controller.h"

#include "modules/account/auth_repository.h"
#include "routing/router.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// Recovery shows its own texts: the service's reasons for refusing are not shown.
const QString kUnknownNumber = u"شماره موبایل وارد شده وجود ندارد"_s;
const QString kWrongCode = u"کد یکبار مصرف اشتباه می باشد"_s;
} // namespace

void RecoveryController::setUsername(const QString &text)
{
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
        [[maybe_unused]] auto task = checkUsername();
    } else {
        [[maybe_unused]] auto task = resetPassword();
    }
}

QCoro::Task<> RecoveryController::checkUsername()
{
    if (busy() || m_step != 0)
        co_return;
    if (!applyChecks({{Username, &m_usernameError, auth_form::phoneError(m_username)}}))
        co_return;
    QPointer<RecoveryController> self(this);
    setBusy(true);
    QString message;
    try {
        message = co_await auth_repository::recovery(m_username.trimmed());
    } catch (...) {
        message.clear();
    }
    if (!self)
        co_return;
    if (message.trimmed().isEmpty()) {
        toast::showToastFail(kUnknownNumber);
    } else {
        toast::showToastSuccess(message);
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
    try {
        changed =
            co_await auth_repository::recoveryConfirm(m_username.trimmed(), m_code.trimmed(), m_password);
    } catch (...) {
        changed = false;
    }
    if (!self)
        co_return;
    if (changed) {
        toast::showToastSuccess(u"رمز عبور با موفقیت تغییر یافت. لطفا وارد حساب خود شوید"_s);
        // The screen leaves now; the busy indicator stays until it has gone.
        openLogin();
        co_return;
    }
    toast::showToastFail(kWrongCode);
    setBusy(false);
}

void RecoveryController::openLogin()
{
    Router::instance().go(u"/login"_s);
}
