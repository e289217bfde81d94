/*
 * Holds the profile form's state and saves it through a replaceable request. The fields are filled
 * once from the user state; a save checks them, lays them over the user as it is at that moment,
 * and merges the service's answer back into the user state. Since the screen may close while the
 * request runs, the merge works without the controller, and the controller's own members are
 * touched afterwards only if it still exists.
 */
#include "screens/account/profile_update_controller.h"

#include "helpers/common_helper.h"
#include "helpers/validators.h"
#include "modules/account/auth_repository.h"
#include "modules/account/user_bloc.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using common_helper::changeDigit;

namespace profile_form {

QString validatorName(const QString &text)
{
    return auth_form::nameError(text);
}

QString validatorLastName(const QString &text)
{
    return auth_form::lastNameError(text);
}

QString validatorUsername(const QString &text)
{
    return auth_form::phoneError(text);
}

QString validatorEmail(const QString &text)
{
    if (text.isEmpty() || validators::isEmail(text))
        return {};
    return u"آدرس ایمیل اشتباه می باشد"_s;
}

QString validatorNationalCode(const QString &text)
{
    // Digits are converted before the check just as buildRecord() converts them for sending, so
    // the value checked is the value sent.
    if (text.isEmpty() || validators::isPassport(changeDigit(text)))
        return {};
    return u"کد ملی اشتباه می باشد"_s;
}

User buildRecord(const User &current, const Fields &fields)
{
    User user = current;
    user.name = fields.name.trimmed();
    user.lastName = fields.lastName.trimmed();
    user.username = auth_repository::phoneForm(changeDigit(fields.username.trimmed()));
    // A field that was cleared is sent as an empty text, not as absent, because either condition
    // is enough to set it.
    if (current.email || fields.emailTouched)
        user.email = fields.email.trimmed();
    if (current.nationalCode || fields.nationalCodeTouched)
        user.nationalCode = changeDigit(fields.nationalCode);
    return user;
}

// The base has to be the user state at delivery time; starting from the saved answer would
// overwrite settings changed during the request.
User applySaved(const User &current, const User &saved)
{
    User user = current;
    user.name = saved.name;
    user.lastName = saved.lastName;
    user.username = saved.username;
    user.email = saved.email;
    user.nationalCode = saved.nationalCode;
    user.avatar = saved.avatar;
    return user;
}

} // namespace profile_form

namespace {

// Hands an accepted save to the user state, which stores it. Runs whether or not the screen is
// still there; a user who signed out meanwhile is not brought back.
void deliverSaved(const User &saved)
{
    UserBloc &bloc = UserBloc::instance();
    // The initial user stands for nobody signed in.
    if (bloc.user() == User::initial())
        return;
    bloc.updated(profile_form::applySaved(bloc.user(), saved));
}

} // namespace

ProfileUpdateController::ProfileUpdateController(QObject *parent)
    : ProfileUpdateController([](User user) { return auth_repository::updateUser(std::move(user)); }, parent)
{}

ProfileUpdateController::ProfileUpdateController(Save save, QObject *parent)
    : AuthFormController(parent), m_save(std::move(save))
{
    const User &user = UserBloc::instance().user();
    // Written directly rather than through the setters, which would mark the e-mail and national
    // code as touched.
    m_fields.name = user.name;
    m_fields.lastName = user.lastName;
    m_fields.username = user.username;
    m_fields.email = user.email.value_or(QString());
    m_fields.nationalCode = user.nationalCode.value_or(QString());
}

void ProfileUpdateController::setEmail(const QString &text)
{
    // Setting the same text again must not count as an edit, or an absent e-mail would be sent as
    // an empty one.
    if (text == m_fields.email)
        return;
    m_fields.emailTouched = true;
    setField(m_fields.email, text);
}

void ProfileUpdateController::setNationalCode(const QString &text)
{
    if (text == m_fields.nationalCode)
        return;
    m_fields.nationalCodeTouched = true;
    setField(m_fields.nationalCode, text);
}

bool ProfileUpdateController::validate()
{
    using namespace profile_form;
    // All five validators run before applyChecks() is called, so one failing field does not hide
    // the messages of the others.
    return applyChecks({{Name, &m_nameError, validatorName(m_fields.name)},
                        {LastName, &m_lastNameError, validatorLastName(m_fields.lastName)},
                        {Username, &m_usernameError, validatorUsername(m_fields.username)},
                        {Email, &m_emailError, validatorEmail(m_fields.email)},
                        {NationalCode, &m_nationalCodeError, validatorNationalCode(m_fields.nationalCode)}});
}

void ProfileUpdateController::onUpdateTap()
{
    startDetached(save(), "profile save");
}

QCoro::Task<> ProfileUpdateController::save()
{
    if (busy() || !validate())
        co_return;
    // The record is a copy, so typing during the request does not alter what is sent.
    const User record = profile_form::buildRecord(UserBloc::instance().user(), m_fields);
    QPointer<ProfileUpdateController> self(this);
    setBusy(true);
    try {
        const User saved = co_await m_save(record);
        // Comes before the check on the controller: it uses only the answer and the shared user
        // state, so an accepted save is kept even when the screen is gone.
        deliverSaved(saved);
        if (!self)
            co_return;
        setBusy(false);
        emit self->saved();
    } catch (...) {
        const QString failure = errorText(std::current_exception());
        qCDebug(lcTavirel) << "profile save failed:" << failure;
        if (!self)
            co_return;
        toast::showToastFail(failure);
        setBusy(false);
    }
}
