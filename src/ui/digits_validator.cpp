#include "ui/digits_validator.h"

#include "helpers/common_helper.h"

#include <algorithm>

QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos) // every digit is one UTF-16 unit in each script, so the cursor stays put
    fixup(input);
    const bool digitsOnly =
        std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digitsOnly ? Acceptable : Invalid;
}

void DigitsValidator::fixup(QString &input) const
{
    input = common_helper::changeDigit(input);
}
