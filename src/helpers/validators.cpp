#include "helpers/validators.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace validators {

bool isNumeric(const QString &text)
{
    // QString::toDouble skips surrounding whitespace and accepts "nan" and "inf"; neither is a
    // number a user can mean in a form field.
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool isPhone(const QString &text)
{
    // \d without Unicode properties means ASCII digits only; anchoredPattern ends at the very end
    // of the text, where "$" would also allow a trailing newline.
    static const QRegularExpression elevenDigits(QRegularExpression::anchoredPattern(u"[09]\\d{10}"_s));
    static const QRegularExpression tenDigits(QRegularExpression::anchoredPattern(u"[9]\\d{9}"_s));
    return !text.isEmpty() && isNumeric(text) &&
           (elevenDigits.match(text).hasMatch() || tenDigits.match(text).hasMatch());
}

bool isPassport(const QString &text)
{
    return !text.isEmpty() && isNumeric(text) && text.size() == 10;
}

bool isEmail(const QString &text)
{
    // Unicode properties make \s cover every space character (no-break space included).
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[^\\s@]+@[^\\s@]+\\.[^\\s@]+"_s),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

} // namespace validators
