#pragma once

#include <QString>

// Checks for the values users type into forms.
namespace validators {

// Not empty and a finite real number as written (no surrounding spaces, Latin digits).
bool isNumeric(const QString &text);
// 11 digits starting with 0 or 9, or 10 digits starting with 9.
bool isPhone(const QString &text);
// The national code: a number exactly 10 characters long.
bool isPassport(const QString &text);
// Something@something.something with no spaces and a single "@".
bool isEmail(const QString &text);

} // namespace validators
