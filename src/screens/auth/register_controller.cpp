/*
 * Checks the registration form and, once it passes, registers the user and passes the call's
 * outcome to completeSignIn. onSignupTap starts signup detached, and signup runs validate before
 * anything is sent; the remaining methods only navigate.
 */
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
    // Each row ties a field to its error text and the member meant for it; the repeat check needs
    // both passwords.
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
    // The names and the number are sent without surrounding blanks, while the password goes out
    // exactly as typed, so spaces in it count.
    co_await completeSignIn(auth_repository::registerUser(m_name.trimmed(), m_lastName.trimmed(),
                                                          m_username.trimmed(), m_password));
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
