#include "helpers/common_helper.h"

#include <QLocale>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace common_helper {

namespace {

// Groups the digits of a number's text form: the integer part in threes from the right, the
// fractional part (after ".") as it was. A sign stays in front of the groups.
QString groupThousands(const QString &numberText)
{
    const qsizetype point = numberText.indexOf(u'.');
    QString integerPart = point < 0 ? numberText : numberText.left(point);
    integerPart.remove(u',');

    QString sign;
    if (integerPart.startsWith(u'-') || integerPart.startsWith(u'+')) {
        sign = integerPart.left(1);
        integerPart.remove(0, 1);
    }
    for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
        integerPart.insert(i, u',');

    QString result = sign + integerPart;
    if (point >= 0)
        result += numberText.mid(point);
    return result;
}

} // namespace

QString changeDigit(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t code = c.unicode();
        if (code >= 0x06F0 && code <= 0x06F9)
            c = QChar(u'0' + (code - 0x06F0));
        else if (code >= 0x0660 && code <= 0x0669)
            c = QChar(u'0' + (code - 0x0660));
    }
    return result;
}

QString formatCurrency(qint64 number)
{
    return groupThousands(QString::number(number));
}

QString formatCurrency(double number)
{
    // Fixed notation keeps large amounts out of exponent form; "shortest" gives the fewest
    // digits that read back as the same double, so 0.1 stays "0.1".
    return groupThousands(QString::number(number, 'f', QLocale::FloatingPointShortest));
}

QString readableFileSize(qint64 bytes)
{
    if (bytes <= 0)
        return u"0"_s;

    static const std::array<QString, 5> units = {u"B"_s, u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s};
    // The unit is log1024(bytes) rounded half away from zero, so unit g starts at 1024^(g - 0.5),
    // that is at 2^(10g - 5) bytes. Comparing with those powers of two keeps the exact boundaries
    // (32 bytes is already 0.03 KB) free of floating-point rounding.
    std::size_t unit = 0;
    while (unit + 1 < units.size() && bytes >= (qint64(1) << (10 * (unit + 1) - 5)))
        ++unit;
    const double value = double(bytes) / std::pow(1024.0, double(unit));

    // "#,##0.#": grouped thousands, one decimal at most, no trailing zero. QLocale::c() omits
    // group separators unless asked, so switch them back on.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    QString text = c.toString(value, 'f', 1);
    if (text.endsWith(u".0"))
        text.chop(2);
    return text + u' ' + units[unit];
}

} // namespace common_helper
