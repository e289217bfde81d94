/*
 * Answers, for a given field type, which error to show, which keyboard hints to set and which
 * Enter key to offer. The methods keep no state: each result depends on the arguments alone, and
 * the shared object exists to make them callable from QML. validate leans on isUrl and the
 * validators helper for the formats.
 */
#include "ui/text_field_rules.h"

#include "helpers/validators.h"

#include <QQmlEngine>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

TextFieldRules &TextFieldRules::instance()
{
    static TextFieldRules *rules = new TextFieldRules;
    return *rules;
}

TextFieldRules *TextFieldRules::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString TextFieldRules::validate(TextFieldType::Value type, const QString &text)
{
    const QString value = text.trimmed();
    QString required = u"This field is required"_s; // not const: returned by move
    switch (type) {
    case TextFieldType::EMAIL:
        if (value.isEmpty())
            return required;
        return validators::isEmail(value) ? QString() : u"Email is invalid"_s;
    case TextFieldType::PASSWORD:
        if (value.isEmpty())
            return required;
        // Counts the trimmed text, so spaces at the ends do not help: five characters between two
        // spaces still fail.
        if (value.size() < kMinPasswordLength)
            return u"Minimum password length should be "_s + QString::number(kMinPasswordLength);
        return {};
    case TextFieldType::NAME:
    case TextFieldType::PHONE:
        return value.isEmpty() ? required : QString();
    case TextFieldType::URL:
        if (value.isEmpty())
            return required;
        return isUrl(value) ? QString() : u"Invalid URL"_s;
    case TextFieldType::USERNAME:
        if (value.isEmpty())
            return required;
        // Spaces at the ends are already trimmed away, so only one inside the name fails.
        return value.contains(u' ') ? u"Username should not contain space"_s : QString();
    case TextFieldType::MULTILINE:
    case TextFieldType::OTHER:
        return {};
    }
    return {};
}

int TextFieldRules::inputMethodHints(TextFieldType::Value type, int callerHints)
{
    // Flags are only ever added, so a hint set by the caller is never lost.
    int hints = callerHints;
    // Names are capitalised by word and longer texts by sentence; the rest not at all. Input
    // methods capitalise sentences unless told otherwise and have no hint for words.
    if (type != TextFieldType::NAME && type != TextFieldType::MULTILINE)
        hints |= Qt::ImhNoAutoUppercase;
    if (type == TextFieldType::PASSWORD)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (type == TextFieldType::MULTILINE)
        hints |= Qt::ImhMultiLine;
    return hints;
}

int TextFieldRules::enterKeyType(TextFieldType::Value type, bool hasNextFocus)
{
    // Tested before hasNextFocus, so Enter breaks the line even when another field follows.
    if (type == TextFieldType::MULTILINE)
        return Qt::EnterKeyReturn;
    return hasNextFocus ? Qt::EnterKeyNext : Qt::EnterKeyDone;
}

QString TextFieldRules::visibilityIcon(bool textShown)
{
    return textShown ? u"visibility"_s : u"visibility_off"_s;
}

bool TextFieldRules::isUrl(const QString &text)
{
    // Anchored, so the whole text must match, and compiled once. a.bc:80/x passes without a
    // scheme; a.b fails because the last label needs two characters.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"(https?://)?([\\w-]+\\.)+[\\w-]{2,}(:\\d{1,5})?([/?#]\\S*)?"_s),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}
