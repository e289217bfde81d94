#pragma once

#include <QString>

// Text helpers shared by the screens: digits, prices and file sizes.
namespace common_helper {

// Replaces Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits with Latin ones.
QString changeDigit(const QString &text);

// The number with its integer part grouped by thousands with ",", e.g. 1234567 -> "1,234,567".
QString formatCurrency(qint64 number);
// The same for a real number written in its shortest exact form: 1234.5 -> "1,234.5",
// 1234.0 -> "1,234".
QString formatCurrency(double number);

// A size such as "1.5 MB" (at most one decimal, no trailing zero); "0" for zero or less.
QString readableFileSize(qint64 bytes);

} // namespace common_helper
