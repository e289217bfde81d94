#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What a form field holds; decides its default validation, capitalisation and Enter key.
namespace TextFieldType {
Q_NAMESPACE
QML_ELEMENT
enum Value { EMAIL, PASSWORD, NAME, PHONE, URL, USERNAME, MULTILINE, OTHER };
Q_ENUM_NS(Value)
} // namespace TextFieldType

// The behaviour of CustomTextField that depends on its field type.
class TextFieldRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kMinPasswordLength = 6;

    static TextFieldRules &instance();
    static TextFieldRules *create(QQmlEngine *, QJSEngine *);

    // The default check of a field without its own validator: the failure message, or an empty
    // text when the (trimmed) text passes.
    Q_INVOKABLE static QString validate(TextFieldType::Value type, const QString &text);
    // Input method hints for the field type, added to the caller's own.
    Q_INVOKABLE static int inputMethodHints(TextFieldType::Value type, int callerHints = 0);
    // Qt::EnterKeyType: a new line for MULTILINE, "next" when there is a field to move on to,
    // else "done".
    Q_INVOKABLE static int enterKeyType(TextFieldType::Value type, bool hasNextFocus);
    Q_INVOKABLE static bool isMultiline(TextFieldType::Value type)
    {
        return type == TextFieldType::MULTILINE;
    }
    // The icon of the password visibility switch: an open eye while the text shows.
    Q_INVOKABLE static QString visibilityIcon(bool textShown);

    // A web address with a host name that has a dot, with or without http(s)://.
    static bool isUrl(const QString &text);

private:
    explicit TextFieldRules(QObject *parent = nullptr) : QObject(parent) {}
};
