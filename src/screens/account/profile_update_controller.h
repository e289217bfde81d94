#pragma once

#include "modules/account/user.h"
#include "screens/auth/auth_form.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The checks of the profile form. Each returns the message to show under its field, or an empty
// text when the value passes. Names and the mobile number follow the sign-in forms.
namespace profile_form {

QString validatorName(const QString &text);
QString validatorLastName(const QString &text);
QString validatorUsername(const QString &text);
// Optional: empty passes.
QString validatorEmail(const QString &text);
// Optional: empty passes; otherwise ten digits (Persian digits count).
QString validatorNationalCode(const QString &text);

// The record to save: `current` with the five personal fields of the form. An e-mail or national
// code that `current` lacks and whose field was never touched stays absent.
struct Fields
{
    QString name;
    QString lastName;
    QString username;
    QString email;
    QString nationalCode;
    bool emailTouched = false;
    bool nationalCodeTouched = false;
};
User buildRecord(const User &current, const Fields &fields);

// What reaches the user state once the service has accepted a save: the user as it is by then,
// with the personal fields of the service's answer. Preferences changed while the save was on its
// way are kept.
User applySaved(const User &current, const User &saved);

} // namespace profile_form

// Profile editing ("/settings/profile"): first and last name, mobile number, e-mail and national
// code, taken from the signed-in user when the screen opens.
//
// A save the service accepted always reaches the user state and the local store, even when the
// screen has been closed meanwhile; otherwise the next preference change would send the old
// profile back. The record sent is built from the user as it is at the moment of saving, so a
// preference changed while the screen was open is not undone.
class ProfileUpdateController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString nationalCode READ nationalCode WRITE setNationalCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString nationalCodeError READ nationalCodeError NOTIFY errorsChanged)

public:
    enum Field { Name, LastName, Username, Email, NationalCode };
    Q_ENUM(Field)

    // The request that saves the user; auth_repository::updateUser unless a test says otherwise.
    using Save = std::function<QCoro::Task<User>(User)>;

    explicit ProfileUpdateController(QObject *parent = nullptr);
    ProfileUpdateController(Save save, QObject *parent);

    const QString &name() const { return m_fields.name; }
    void setName(const QString &text) { setField(m_fields.name, text); }
    const QString &lastName() const { return m_fields.lastName; }
    void setLastName(const QString &text) { setField(m_fields.lastName, text); }
    const QString &username() const { return m_fields.username; }
    void setUsername(const QString &text) { setField(m_fields.username, text); }
    const QString &email() const { return m_fields.email; }
    void setEmail(const QString &text);
    const QString &nationalCode() const { return m_fields.nationalCode; }
    void setNationalCode(const QString &text);
    const QString &nameError() const { return m_nameError; }
    const QString &lastNameError() const { return m_lastNameError; }
    const QString &usernameError() const { return m_usernameError; }
    const QString &emailError() const { return m_emailError; }
    const QString &nationalCodeError() const { return m_nationalCodeError; }

    // The "ذخیره" button.
    Q_INVOKABLE void onUpdateTap();
    // Checks the form and saves; nothing while a save runs.
    QCoro::Task<> save();

signals:
    // The save went through: the view closes.
    void saved();

private:
    bool validate();

    Save m_save;
    profile_form::Fields m_fields;
    QString m_nameError;
    QString m_lastNameError;
    QString m_usernameError;
    QString m_emailError;
    QString m_nationalCodeError;
};
