/*
 * Runs the sign-in form and the question asked before leaving the application. login checks the
 * fields, then leaves the request's outcome to completeSignIn; askToExit only emits exitRequested,
 * and the receiver does the leaving.
 */
#include "screens/auth/login_controller.h"

#include "modules/account/auth_repository.h"
#include "modules/account/user_bloc.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

bool LoginController::validate()
{
    // The number comes first, so it gets the focus when both fields fail.
    return applyChecks({{Username, &m_usernameError, auth_form::phoneError(m_username)},
                        {Password, &m_passwordError, auth_form::signInPasswordError(m_password)}});
}

QCoro::Task<> LoginController::login()
{
    // busy() is tested first, so a repeated tap during a request leaves the messages alone.
    if (busy() || !validate())
        co_return;
    co_await completeSignIn(auth_repository::login(m_username.trimmed(), m_password));
}

void LoginController::openRecovery()
{
    Router::instance().go(u"/recovery"_s);
}

void LoginController::openRegister()
{
    Router::instance().go(u"/register"_s);
}

void LoginController::requestExit()
{
    startDetached(askToExit(), "exit question");
}

QCoro::Task<> LoginController::askToExit()
{
    // Keeps a repeated back press from opening a second dialog.
    if (m_asking)
        co_return;
    m_asking = true;
    QPointer<LoginController> self(this);
    const std::optional<bool> answer =
        co_await dialog::showAppConfirmDialog(u"میخواهید از اپلیکیشن خارج شوید؟"_s);
    if (!self)
        co_return;
    m_asking = false;
    // A dialog closed without an answer counts as no.
    if (answer.value_or(false))
        emit exitRequested();
}
