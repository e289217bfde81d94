/*
 * Builds the fonts of the text styles from one shared helper that settles family, pixel size and
 * weight, after which each style adds its own decoration or spacing. The builders are static and
 * keep no state; the single instance gives QML an object to call them on.
 */
#include "ui/typography.h"

#include "app/theme.h"

#include <QQmlEngine>

namespace {
QFont styleFont(qreal size, const QString &family, QFont::Weight weight)
{
    QFont font(family.isEmpty() ? Theme::fontFamily() : family);
    // Qt rejects a pixel size of zero or less, so the rounded size is held at 1 or more: 13.5
    // becomes 14, 0.2 becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}
} // namespace

Typography &Typography::instance()
{
    static Typography *typography = new Typography;
    return *typography;
}

Typography *Typography::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QFont Typography::boldTypographyStyle(qreal size, const QString &fontFamily, qreal letterSpacing)
{
    QFont font = styleFont(size, fontFamily, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont Typography::primaryTypographyStyle(qreal size, const QString &fontFamily, bool italic)
{
    QFont font = styleFont(size, fontFamily, QFont::Normal);
    font.setItalic(italic);
    return font;
}

QFont Typography::secondaryTypographyStyle(qreal size, bool underline, bool lineThrough, qreal letterSpacing)
{
    QFont font = styleFont(size, {}, QFont::Normal);
    font.setUnderline(underline);
    font.setStrikeOut(lineThrough);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}
