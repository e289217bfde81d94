/*
 * Checks a shown window for text that is clipped, too faint or drawn over other text, and for
 * icon-only buttons without a tooltip, then compares findings with faults already written down.
 * Walk flattens the item tree into a list in paint order, and lintWindow() derives its findings
 * from that one snapshot, using the order to work out what lies behind or over a text.
 * Descriptions fold digits and shorten text, so they can serve as keys that stay the same between
 * runs. Baseline reads its file first, collects findings through unexpected() and settles the
 * result in finish(), which relies on what those calls recorded. LayoutExceptions holds a separate
 * list of rules that excuse a finding by kind, screen and item.
 */
#include "layout_lint.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// How far a drawn glyph may stray before it counts: antialiasing and rounding, not layout.
constexpr qreal kSlack = 1.5;
// An overlap smaller than this each way is two glyph boxes touching, not one drawn over another.
constexpr qreal kMinOverlap = 3.0;
// The lowest contrast ratios that pass: a value equal to the limit is accepted. Text of exactly
// kLargeTextPx already counts as large.
constexpr double kNormalText = 4.5;
constexpr double kLargeTextOrIcon = 3.0;
constexpr qreal kLargeTextPx = 18.0;
constexpr int kElideNone = 3; // Text.ElideNone
const QString kIconFont = u"Material Icons"_s;

// A snapshot of one visible item, filled in by Walk::gather(). The item is borrowed from the
// scene, so a node must not outlive it, and the stored boxes go stale as soon as the layout moves.
struct Node
{
    QQuickItem *item = nullptr;
    QRectF rect;           // the item's box in the window
    QRectF clip;           // what clipping ancestors (and the window) leave of the scene
    QRectF hardClip;       // the same, leaving out scrolling views (what they hide is scrolled away)
    qreal opacity = 1;     // effective
    int order = 0;         // paint order
    bool scrolled = false; // inside a Flickable
    bool inOverlay = false;
};

// How a node hides what is under it. Unknown means there is something drawn whose colour cannot be
// told, which stops a contrast check instead of guessing.
enum class Fill { None, Solid, Translucent, Unknown };

QString typeName(const QObject *object)
{
    QString name = QString::fromUtf8(object->metaObject()->className());
    // Types declared in QML carry a generated suffix that can differ between runs.
    // "QQuickRectangle_QML_12" becomes "QQuickRectangle" here and "Rectangle" below, while
    // "Card_QMLTYPE_3" becomes "Card".
    name = name.section(u"_QML"_s, 0, 0);
    if (name.startsWith(u"QQuick"_s))
        name = name.mid(6);
    return name;
}

QString textOf(const QQuickItem *item)
{
    return item->property("text").toString();
}

bool isText(const QQuickItem *item)
{
    // Labels pass too, as they derive from QQuickText. An icon with a glyph name is also a text
    // here, so callers that care must ask isIcon() as well.
    return item->inherits("QQuickText") && !textOf(item).trimmed().isEmpty();
}

bool isIcon(const QQuickItem *item)
{
    // Only the font family decides, so an empty icon item passes this test; pair it with isText()
    // to leave that out.
    return item->inherits("QQuickText") && item->property("font").value<QFont>().family() == kIconFont;
}

// Folds digits (Persian or Latin) so a count or a date does not make a finding new.
QString fold(QString text)
{
    text.replace(u'\n', u' ');
    text = text.simplified();
    // Digits are replaced one for one: "3 items" and "7 items" both give "# items", but "12 items"
    // gives "## items" and so a different key.
    for (QChar &c : text)
        if (c.isDigit())
            c = u'#';
    // A text of 48 characters stays whole; one of 49 becomes its first 45 and an ellipsis. Texts
    // that differ only after that point share a description.
    if (text.size() > 48)
        text = text.left(45) + u"…"_s;
    return text;
}

// Builds the name under which a finding is reported, made unique and looked up in the baseline,
// e.g. Text "Save" #saveLabel in #loginPage. Changing its format makes the existing baseline keys
// stop matching.
QString describe(const QQuickItem *item)
{
    QString out = typeName(item);
    const QString text = item->inherits("QQuickText") ? textOf(item) : QString();
    if (!text.trimmed().isEmpty())
        out += u" \""_s + fold(text) + u'"';
    if (!item->objectName().isEmpty())
        out += u" #"_s + item->objectName();
    // The accessible name is a fallback for items with neither a text nor an objectName, such as
    // an unnamed button. The cast is needed because the query takes a non-const object; nothing is
    // changed through it.
    if (text.trimmed().isEmpty() && item->objectName().isEmpty()) {
        if (QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(item))) {
            const QString name = accessible->text(QAccessible::Name);
            if (!name.trimmed().isEmpty())
                out += u" \""_s + fold(name) + u'"';
        }
    }
    // Where it is: the nearest ancestor with a name of its own.
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty()) {
            out += u" in #"_s + up->objectName();
            break;
        }
    return out;
}

class Walk
{
public:
    // The whole walk happens in the constructor, starting with the window's rectangle as both
    // clips, so nodes is complete once the object exists.
    explicit Walk(QQuickWindow *window) : m_window(window)
    {
        const QRectF scene(0, 0, window->width(), window->height());
        gather(window->contentItem(), 1.0, scene, scene, false, false);
    }

    std::vector<Node> nodes;

    // Appends the item and its visible descendants to nodes in the order they are painted. A
    // parent P with children A (z 0), B (z -1) and C (z 0) gives B, P, A, C. The clips, opacity
    // and flags passed in are those the ancestors have built up.
    void gather(QQuickItem *item, qreal opacity, QRectF clip, QRectF hardClip, bool scrolled, bool inOverlay)
    {
        if (!item->isVisible())
            return;
        // Opacity multiplies down the tree: 0.5 inside 0.5 is 0.25. Once it falls under 0.05 the
        // whole subtree can be dropped, since a child cannot be more opaque than its parent.
        opacity *= item->opacity();
        if (opacity < 0.05)
            return;
        inOverlay = inOverlay || item->inherits("QQuickOverlay");
        Node node;
        node.item = item;
        // For a rotated or scaled item this is the upright rectangle around it in window
        // coordinates.
        node.rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        node.clip = clip;
        node.hardClip = hardClip;
        node.opacity = opacity;
        node.scrolled = scrolled;
        node.inOverlay = inOverlay;
        // The item's own clip narrows only what its children get. The node itself keeps the clip
        // of its ancestors.
        QRectF childClip = clip;
        QRectF childHardClip = hardClip;
        if (item->clip())
            childClip &= node.rect;
        // What scrolls may be cut by the view and by anything around it (a scroll view, the
        // window); only a clip inside the scrolled content cuts a text short.
        if (item->inherits("QQuickFlickable"))
            childHardClip = QRectF(-1e6, -1e6, 2e6, 2e6);
        else if (item->clip())
            childHardClip &= node.rect;
        const bool childScrolled = scrolled || item->inherits("QQuickFlickable");
        // Children with a negative z are drawn under their parent, the rest over it, each group
        // in z order and then in the order they were declared.
        QList<QQuickItem *> children = item->childItems();
        // The sort has to be stable, because siblings of equal z are painted in declaration order.
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *child : children)
            if (child->z() < 0)
                gather(child, opacity, childClip, childHardClip, childScrolled, inOverlay);
        // The order is the node's index in the list, which lets background() and covered() step
        // through neighbours by number. It must be taken right before the node is appended, after
        // the children with a negative z.
        node.order = int(nodes.size());
        nodes.push_back(node);
        for (QQuickItem *child : children)
            if (child->z() >= 0)
                gather(child, opacity, childClip, childHardClip, childScrolled, inOverlay);
    }

    // Classifies what a node paints. The colour is set only for a Rectangle without a gradient,
    // with the effective opacity worked into its alpha, so an opaque Rectangle inside a
    // half-transparent parent comes back as Translucent.
    static Fill fillOf(const Node &node, QColor *colour)
    {
        QQuickItem *item = node.item;
        if (item->inherits("QQuickRectangle")) {
            // A gradient is given as a Gradient object or a preset (a QJSValue either way).
            const QVariant gradient = item->property("gradient");
            const QJSValue js = gradient.value<QJSValue>();
            if (gradient.value<QObject *>() != nullptr || js.isQObject() || js.isNumber() || js.isString())
                return Fill::Unknown;
            QColor c = item->property("color").value<QColor>();
            c.setAlphaF(float(c.alphaF() * node.opacity));
            *colour = c;
            // The margins at both ends absorb rounding: under 0.02 nothing is seen, over 0.98
            // nothing shows through.
            if (c.alphaF() < 0.02F)
                return Fill::None;
            return c.alphaF() > 0.98F ? Fill::Solid : Fill::Translucent;
        }
        // A picture (not an icon) under a text: its colours are not known here.
        if (item->inherits("QQuickImage") && !item->inherits("QQuickIconImage") && node.opacity > 0.5 &&
            item->property("status").toInt() == 1 /* Ready */)
            return Fill::Unknown;
        return Fill::None;
    }

    // The colour behind a point of the node, from what is drawn before it; false when a picture
    // or a gradient is behind it.
    bool background(const Node &text, QPointF at, QColor *out, QString *from = nullptr) const
    {
        // The loop meets the surfaces from the top down, but they must be blended from the bottom
        // up. Prepending puts the lowest layer first.
        QList<QColor> translucent;
        QColor base = m_window->color();
        QString source = u"the window"_s;
        for (int i = text.order - 1; i >= 0; --i) {
            const Node &under = nodes[size_t(i)];
            // Plain containers around the text paint nothing of interest, but a Rectangle that is
            // an ancestor is often the very background being looked for.
            if (under.item->isAncestorOf(text.item) && !under.item->inherits("QQuickRectangle"))
                continue;
            if (!(under.rect & under.clip).contains(at))
                continue;
            QColor colour;
            const Fill fill = fillOf(under, &colour);
            // Reached only while no solid surface has been found above it, so a picture hidden
            // behind an opaque card does not stop the check.
            if (fill == Fill::Unknown)
                return false;
            if (fill == Fill::Translucent) {
                translucent.prepend(colour);
                source += u" + "_s + describe(under.item) + u' ' + colour.name(QColor::HexArgb);
            }
            if (fill == Fill::Solid) {
                base = colour;
                // The text begins with "the window" as the base; once a solid surface is found,
                // its description takes that place and the translucent layers already listed stay
                // behind it.
                source.replace(u"the window"_s, describe(under.item));
                break;
            }
        }
        if (from)
            *from = source;
        // The base must be opaque before blending, as a window's colour may itself have an alpha.
        base.setAlphaF(1);
        for (const QColor &over : std::as_const(translucent))
            base = blend(over, base);
        *out = base;
        return true;
    }

    // Whether an opaque surface drawn after `from` and before `to` covers the whole rectangle.
    bool covered(int from, int to, const QRectF &area) const
    {
        // One surface has to cover the area alone; two that cover half each do not count. Pictures
        // and gradients count as covering, and both ends of the range are left out.
        for (int i = from + 1; i < to; ++i) {
            const Node &over = nodes[size_t(i)];
            QColor colour;
            if (fillOf(over, &colour) != Fill::Solid && fillOf(over, &colour) != Fill::Unknown)
                continue;
            if ((over.rect & over.clip).contains(area))
                return true;
        }
        return false;
    }

    static QColor blend(const QColor &over, const QColor &under)
    {
        // Ordinary source-over mixing with an opaque result: black at alpha 0.5 over white gives
        // 0.5 in each channel. The alpha of the lower colour is ignored, so it has to be opaque
        // already.
        const double a = over.alphaF();
        return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                                float(over.greenF() * a + under.greenF() * (1 - a)),
                                float(over.blueF() * a + under.blueF() * (1 - a)));
    }

private:
    QQuickWindow *m_window;
};

// Where the glyphs of a text are drawn, in the window: its content box placed by its alignment
// and padding inside the item's box.
QRectF glyphs(const Node &node)
{
    const QQuickItem *item = node.item;
    const qreal width = item->property("contentWidth").toReal();
    const qreal height = item->property("contentHeight").toReal();
    const qreal left = item->property("leftPadding").toReal();
    const qreal right = item->property("rightPadding").toReal();
    const qreal top = item->property("topPadding").toReal();
    const qreal bottom = item->property("bottomPadding").toReal();
    // The effective alignment is the one after mirroring, so right-to-left layouts are placed
    // where they are drawn. With a width of 200, paddings of 10 and content 100 wide, x is 10 when
    // left-aligned, 50 when centred and 90 when right-aligned.
    const int h = item->property("effectiveHorizontalAlignment").toInt();
    const int v = item->property("verticalAlignment").toInt();
    qreal x = left;
    if (h & Qt::AlignRight)
        x = item->width() - right - width;
    else if (h & Qt::AlignHCenter)
        x = left + (item->width() - left - right - width) / 2;
    qreal y = top;
    if (v & Qt::AlignBottom)
        y = item->height() - bottom - height;
    else if (v & Qt::AlignVCenter)
        y = top + (item->height() - top - bottom - height) / 2;
    return item->mapRectToScene(QRectF(x, y, width, height));
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. The channels are made
// linear before they are weighted, and alpha plays no part.
double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Symmetric, so the order of the colours does not matter. Equal colours give 1, and black on white
// gives (1 + 0.05) / (0 + 0.05) = 21.
double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

qreal pixelSize(const QFont &font)
{
    // A font set in points reports a pixel size of -1. It is converted at 96 dots per inch: 13.5
    // pt is 18 px.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
}

// Looks through the button's object children, not its child items, because the attached tooltip is
// a plain object and not part of the visual tree. A tooltip with a blank text does not count.
bool hasToolTip(const QQuickItem *button)
{
    for (const QObject *child : button->children()) {
        const QByteArray type = child->metaObject()->className();
        if ((type == "QQuickToolTipAttached" || child->inherits("QQuickToolTip")) &&
            !child->property("text").toString().trimmed().isEmpty())
            return true;
    }
    return false;
}

// An item under a disabled ancestor reports itself disabled too, so the label inside a disabled
// button is exempt.
bool enabledControl(const QQuickItem *item)
{
    return item->isEnabled();
}
} // namespace

// Takes colours as 0xRRGGBB and ignores the alpha byte.
double contrastRatio(unsigned rgbA, unsigned rgbB)
{
    return ratio(QColor::fromRgb(rgbA), QColor::fromRgb(rgbB));
}

// Lints the window as it stands at the moment of the call, so the caller has to let animations and
// layouts finish first. A null window gives an empty list.
QList<LayoutFinding> lintWindow(QQuickWindow *window)
{
    QList<LayoutFinding> out;
    if (!window || !window->contentItem())
        return out;
    const Walk walk(window);
    const QRectF scene(0, 0, window->width(), window->height());

    // A modal popup: a dimmer (a bare item of the overlay over the whole window) is showing.
    bool modal = false;
    // A dimmer is recognised by its shape: a direct child of the overlay, without children, that
    // fills the window to within 2 px. While one shows, texts and buttons outside the overlay are
    // skipped, as the user cannot reach them.
    for (const Node &node : walk.nodes)
        if (node.inOverlay && node.item->parentItem() && node.item->parentItem()->inherits("QQuickOverlay") &&
            node.rect.contains(scene.adjusted(2, 2, -2, -2)) && node.item->childItems().isEmpty())
            modal = true;

    struct Glyphs
    {
        // Points into walk.nodes, which is const and therefore does not reallocate while these
        // entries are in use.
        const Node *node;
        QRectF box;     // where the glyphs are drawn
        QRectF visible; // what clipping leaves of it
    };
    std::vector<Glyphs> texts;
    for (const Node &node : walk.nodes) {
        if (!isText(node.item) || (modal && !node.inOverlay))
            continue;
        const QRectF box = glyphs(node);
        // Texts scrolled out of view or clipped away entirely leave less than a pixel here and are
        // dropped before the checks below.
        const QRectF visible = box & node.clip;
        if (visible.width() < 1 || visible.height() < 1)
            continue;
        // Wholly under an opaque surface drawn later: not seen at all.
        if (walk.covered(node.order, int(walk.nodes.size()), visible))
            continue;
        texts.push_back({&node, box, visible});
    }

    for (const Glyphs &text : texts) {
        QQuickItem *item = text.node->item;
        const bool icon = isIcon(item);

        // Clipped or running out.
        const bool elides = item->property("elide").toInt() != kElideNone;
        // A text that elides shortens itself on purpose and is exempt. For the others the first
        // reason that fits is reported, so one text yields at most one "clipped" finding.
        if (!elides) {
            QString why;
            const qreal contentWidth = item->property("contentWidth").toReal();
            const qreal contentHeight = item->property("contentHeight").toReal();
            const qreal boxWidth = item->width() - item->property("leftPadding").toReal() -
                                   item->property("rightPadding").toReal();
            const qreal boxHeight = item->height() - item->property("topPadding").toReal() -
                                    item->property("bottomPadding").toReal();
            // Leaving the parent is judged sideways only. Texts directly in a Flickable or in its
            // content item are exempt, since that content may be wider than the view.
            QQuickItem *parent = item->parentItem();
            const QRectF parentBox =
                parent ? parent->mapRectToScene(QRectF(0, 0, parent->width(), parent->height())) : scene;
            if (item->property("truncated").toBool())
                why = u"cut to its line count without an ellipsis"_s;
            else if (contentWidth > boxWidth + kSlack)
                why = u"%1 px wide in a box of %2"_s.arg(qRound(contentWidth)).arg(qRound(boxWidth));
            else if (contentHeight > boxHeight + kSlack && (item->clip() || !text.node->scrolled))
                why = u"%1 px tall in a box of %2"_s.arg(qRound(contentHeight)).arg(qRound(boxHeight));
            else if (!(text.node->hardClip.adjusted(-kSlack, -kSlack, kSlack, kSlack)).contains(text.box))
                why = u"cut off by a clipping ancestor"_s;
            else if (!text.node->scrolled &&
                     !scene.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(text.box))
                why = u"runs out of the window"_s;
            else if (parent && parent->width() > 0 && !parent->inherits("QQuickFlickable") &&
                     !(parent->parentItem() && parent->parentItem()->inherits("QQuickFlickable")) &&
                     (text.box.left() < parentBox.left() - kSlack ||
                      text.box.right() > parentBox.right() + kSlack))
                why = u"runs %1 px out of its parent %2"_s
                          .arg(qRound(std::max(parentBox.left() - text.box.left(),
                                               text.box.right() - parentBox.right())))
                          .arg(typeName(parent));
            if (!why.isEmpty())
                out.append({u"clipped"_s, describe(item), why});
        }

        // Contrast, for what a user can operate or read (a disabled control is exempt).
        if (enabledControl(item)) {
            QColor behind;
            QString from;
            // The background is sampled at one point, the centre of the visible glyphs. Over a
            // picture or gradient there is no answer and the contrast check is skipped.
            if (walk.background(*text.node, text.visible.center(), &behind, &from)) {
                QColor colour = item->property("color").value<QColor>();
                colour.setAlphaF(float(colour.alphaF() * text.node->opacity));
                // A translucent text is judged by the colour it ends up with on its background,
                // not by its nominal one.
                const QColor drawn = Walk::blend(colour, behind);
                const double value = ratio(drawn, behind);
                const bool large = pixelSize(item->property("font").value<QFont>()) >= kLargeTextPx;
                // For example #777777 on white comes to about 4.48: a finding at 14 px, where 4.5
                // is needed, but fine at 18 px, where 3.0 is enough.
                const double needed = icon || large ? kLargeTextOrIcon : kNormalText;
                if (value < needed)
                    out.append({u"contrast"_s, describe(item),
                                u"%1:1 < %2:1 (%3 on %4 from %5)"_s.arg(value, 0, 'f', 2)
                                    .arg(needed, 0, 'f', 1)
                                    .arg(drawn.name(), behind.name(), from)});
            }
        }
    }

    // Overlaps: glyphs of two texts or icons drawn over one another (a badge on a chip of its own
    // over a title still hides part of the title).
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Glyphs &a = texts[i];
            const Glyphs &b = texts[j];
            const QRectF both = a.visible & b.visible;
            // Both sides must reach the minimum: boxes sharing a strip 40 px wide and 2 px high
            // merely touch.
            if (both.width() < kMinOverlap || both.height() < kMinOverlap)
                continue;
            // A box lying wholly within the other is taken as deliberate stacking, such as a
            // number centred on an icon.
            if (a.visible.contains(b.visible) || b.visible.contains(a.visible))
                continue;
            out.append(
                {u"overlap"_s, describe(a.node->item) + u" / "_s + describe(b.node->item),
                 u"%1×%2 px drawn over each other"_s.arg(qRound(both.width())).arg(qRound(both.height()))});
        }

    // Icon-only buttons without a tooltip.
    for (const Node &node : walk.nodes) {
        QQuickItem *item = node.item;
        if (!item->inherits("QQuickAbstractButton") || (modal && !node.inOverlay))
            continue;
        const QRectF visible = node.rect & node.clip;
        if (visible.width() < 1 || visible.height() < 1)
            continue;
        bool words = false;
        bool icon = false;
        // Hidden descendants are not in the list, so a button whose label is currently invisible
        // counts as icon-only.
        for (const Node &inner : walk.nodes) {
            if (inner.item == item || !item->isAncestorOf(inner.item) || !isText(inner.item))
                continue;
            (isIcon(inner.item) ? icon : words) = true;
        }
        if (icon && !words && !hasToolTip(item))
            out.append({u"tooltip"_s, describe(item), u"an icon-only button without a tooltip"_s});
    }

    // One line per fault: a list of equal cards finds the same fault on each.
    QList<LayoutFinding> unique;
    // The detail is not part of the key, so two cards whose texts fold to the same description but
    // differ in measured pixels give one finding, the first.
    QSet<QString> seen;
    for (const LayoutFinding &finding : std::as_const(out))
        if (!seen.contains(finding.kind + finding.item)) {
            seen.insert(finding.kind + finding.item);
            unique.append(finding);
        }
    return unique;
}

// ---------------------------------------------------------------------------------------------

namespace {
// "key # reason": the reason starts at the last " # ".
bool splitLine(const QString &line, QString *body, QString *reason)
{
    // The last separator is used because a folded key may contain one itself: in Text "Page # of
    // #" # known, only the final " # " starts the reason. It follows that a reason must not
    // contain " # ".
    const qsizetype hash = line.lastIndexOf(u" # "_s);
    if (hash < 0)
        return false;
    *body = line.left(hash).trimmed();
    *reason = line.mid(hash + 3).trimmed();
    return !body->isEmpty() && !reason->isEmpty();
}
} // namespace

// Reads entries of the form "key | @ variants # reason", where the variants are optional. The
// reason passed in is given to new entries when the file is rewritten.
Baseline::Baseline(const QString &path, const QString &reason) : m_path(path), m_reason(reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return; // no file: nothing known
    QTextStream in(&file);
    // Blank and comment lines before the first entry are kept as the header and survive a rewrite;
    // later ones are not stored.
    bool top = true;
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            if (top)
                m_header << line;
            continue;
        }
        top = false;
        QString body;
        QString why;
        if (!splitLine(line, &body, &why)) {
            m_error = u"%1:%2: a line without its reason (\" # reason\")"_s.arg(path).arg(number);
            continue;
        }
        Known known;
        known.reason = why;
        // Splits off the variants: Text "Save" | @ dark-600 light-600 leaves Text "Save" as the
        // key and two variants.
        const qsizetype at = body.lastIndexOf(u" | @ "_s);
        if (at >= 0) {
            known.variants = body.mid(at + 5).split(u' ', Qt::SkipEmptyParts);
            body.truncate(at);
        }
        m_known.insert(body, known);
    }
}

bool Baseline::rewriting()
{
    return qEnvironmentVariable("TAVIREL_BASELINE") == "rewrite"_L1;
}

// Returns the findings that the baseline does not know, and records all of them, known or not, for
// finish(). It can be called repeatedly, for instance once per screen.
QStringList Baseline::unexpected(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &finding : findings) {
        // This test has to come before the lookup below, which inserts the key.
        if (!m_seen.contains(finding.key))
            m_order << finding.key;
        QStringList &variants = m_seen[finding.key];
        if (!finding.variant.isEmpty() && !variants.contains(finding.variant))
            variants << finding.variant;
        // A known fault is known in every variant: which widths and themes show a fault that sits
        // on a boundary (a contrast just under the limit, an overlap of a pixel or two) can change
        // with the run, and the fix is the same.
        auto known = m_known.find(finding.key);
        if (known != m_known.end()) {
            known->matched = true;
            continue;
        }
        out << (finding.variant.isEmpty() ? finding.key : finding.key + u" @ "_s + finding.variant);
    }
    return out;
}

// Call it after the last unexpected(). In rewrite mode it replaces the file with what was seen and
// returns nothing; in strict mode it returns the known keys that did not turn up; otherwise it
// returns an empty list.
QStringList Baseline::finish()
{
    if (rewriting()) {
        // The new content goes to a temporary file and takes the old one's place only on commit,
        // so a failed write leaves the baseline as it was.
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream outStream(&file);
            for (const QString &line : std::as_const(m_header))
                outStream << line << '\n';
            // Sorted so that the order in which screens were visited does not change the file.
            QStringList keys = m_order;
            std::sort(keys.begin(), keys.end());
            for (const QString &key : std::as_const(keys)) {
                QStringList variants = m_seen.value(key);
                std::sort(variants.begin(), variants.end());
                // A key that was already known keeps its written reason. Known keys not seen in
                // this run are left out of the new file.
                const QString reason = m_known.contains(key) ? m_known.value(key).reason : m_reason;
                outStream << key << (variants.isEmpty() ? QString() : u" | @ "_s + variants.join(u' '))
                          << " # " << reason << '\n';
            }
            // The stream buffers, so it must be flushed before the commit or the end of the file
            // would be missing.
            outStream.flush();
            if (!file.commit())
                qWarning("could not write %s", qPrintable(m_path));
        }
        return {};
    }
    if (qEnvironmentVariable("TAVIREL_BASELINE") != "strict"_L1)
        return {};
    QStringList stale;
    // Compared by key alone: an entry seen in fewer variants than it lists is not stale.
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        if (!m_seen.contains(it.key()))
            stale << it.key();
    std::sort(stale.begin(), stale.end());
    return stale;
}

// Unlike the baseline, the exceptions file must exist: failing to open it sets the error.
LayoutExceptions::LayoutExceptions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = u"cannot read "_s + path;
        return;
    }
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        QString body;
        QString reason;
        // A line without a reason yields no fields, so it fails the same count check as a line
        // with too few or too many parts.
        const QStringList fields = splitLine(line, &body, &reason) ? body.split(u" | "_s) : QStringList();
        if (fields.size() != 3) {
            m_error = u"%1:%2: not \"kind | screen | item # reason\""_s.arg(path).arg(number);
            continue;
        }
        m_rules.append({fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed()});
    }
}

bool LayoutExceptions::excused(const QString &kind, const QString &screen, const QString &item) const
{
    // Kind and screen must match exactly, with "*" standing for any screen, but the item only has
    // to contain the rule's text. For an overlap, described as "A / B", naming one of the two is
    // therefore enough.
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [&](const Rule &rule) {
        return rule.kind == kind && (rule.screen == "*"_L1 || rule.screen == screen) &&
               item.contains(rule.item);
    });
}
