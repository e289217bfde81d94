#include "screens/auth/register_controller.h"

#include "modules/account/auth_repository.h"
#include "modules/account/user_bloc.h"
#include "routing/pages.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

bool RegisterController::validate()
{
    return applyChecks({{Name, &m_nameError, auth_form::nameError(m_name)},
                        {LastName, &m_lastNameError, auth_form::lastNameError(m_lastName)},
                        {Username, &m_usernameError, auth_form::phoneError(m_username)},
                        {Password, &m_passwordError, auth_form::newPasswordError(m_password)},
                        {RepeatPassword, &m_repeatPasswordError,
                         auth_form::repeatPasswordError(m_password, m_repeatPassword)}});
}

QCoro::Task<> RegisterController::signup()
{
    if (busy() || !validate())
        co_return;
    QPointer<RegisterController> self(this);
    setBusy(true);
    try {
        const User user = co_await auth_repository::registerUser(m_name.trimmed(), m_lastName.trimmed(),
                                                                 m_username.trimmed(), m_password);
        // The new account's token is stored by now: UserBloc must hold its user whatever this
        // screen does meanwhile.
        UserBloc::instance().updated(user);
        if (!self)
            co_return;
        setBusy(false);
        Router::instance().go(u"/dashboard"_s);
    } catch (...) {
        const QString failure = errorText(std::current_exception());
        if (!self)
            co_return;
        toast::showToastFail(failure);
        setBusy(false);
    }
}

void RegisterController::openLogin()
{
    Router::instance().go(u"/login"_s);
}

void RegisterController::openTerms()
{
    pages::openTermsPage();
}

void RegisterController::openPrivacy()
{
    pages::openPrivacyPage();
}
