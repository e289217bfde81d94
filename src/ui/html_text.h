#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// HTML from the service, made safe to hand to a rich-text Text, and what a tapped link in it does.
namespace html_text {

enum class LinkAction {
    Ignore,       // anything we do not know to be safe
    Navigate,     // an in-application "tavirel://" link: a location for the router
    OpenExternal, // an absolute http(s) address: the desktop's browser
};

struct LinkDecision
{
    LinkAction action = LinkAction::Ignore;
    QString target; // the location or the address; empty when ignored

    bool operator==(const LinkDecision &) const = default;
};

// "tavirel://x" and "tavirel:///x" lead to "/x"; http(s) links with a host go out; the rest
// (file:, javascript:, data:, relative links, other schemes, http without a host) do nothing.
LinkDecision decideLink(const QString &link);

// The canonical form of an image address that may be loaded, or empty when the image must be
// dropped. Images come from the service itself (its own scheme, host and port, whatever they are:
// in development that is the local service on loopback) or over https from the service's host or
// a content host; never from a loopback, private, link-local or otherwise local address, nor from
// a host written as a number.
QString remoteImageSource(const QString &src);

// The hosts besides the service's own that may serve images over https. By default the
// comma-separated list in TAVIREL_CONTENT_HOSTS.
void setContentHosts(const QStringList &hosts);
QStringList contentHosts();

struct Style
{
    QString fontFamily;        // given to every element, so the service cannot pick another
    qreal pixelSize = 0;       // when > 0, headings are sized relative to it
    qreal lineHeightRatio = 0; // when > 0, every block's line height as a multiple of the font size
    QColor linkColor;          // when valid, the colour of links (rich text takes it only from CSS)
    int focusedLink = -1;      // the followable link (see links()) drawn as focused, or none
    QColor focusColor;         // the background of the focused link
};

// Rebuilds the HTML from a list of allowed elements and attributes. Images whose address is not
// http(s) are dropped, as are stylesheets, scripts, comments and any attribute or inline style
// that could make the rich-text engine read a file or a resource. Links lose their underline;
// every text element gets the style's font family.
// No text can hold the window: nesting is bounded (tables deeper than three levels are
// flattened), and sanitizePieces() splits a long text into pieces that each lay out in the time
// kPieceBudget characters of plain text take (text and cells in tables counting for more).
// Pieces end between top-level blocks where they can; a block too long for one piece ends where
// it fits (at a block inside it, a line break, a space) and goes on in the next piece, which
// opens the same elements again. Each piece is well-formed on its own; nothing is left out.
QStringList sanitizePieces(const QString &html, const Style &style = {});
// The space, in pixels, to leave above each piece of sanitizePieces(html): a Text drops the margin
// above its first block and below its last, which a piece ending between two blocks would lose.
QList<int> pieceGaps(const QString &html);
// The pieces joined: the whole text in one string.
QString sanitize(const QString &html, const Style &style = {});
// About thirty pages of text, which a rich-text Text lays out in about 40 ms.
inline constexpr qsizetype kPieceBudget = 60000;

// The text of the HTML without markup, e.g. for accessibility.
QString plainText(const QString &html);

// The links of the HTML that the link policy follows, in reading order: what the keyboard moves
// through. Style::focusedLink counts in this list.
QStringList links(const QString &html);

} // namespace html_text

// The QML face of the above, used by HtmlTextView.
class HtmlText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static HtmlText &instance();
    static HtmlText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString prepare(const QString &html, const QString &fontFamily, qreal pixelSize = 0,
                                       qreal lineHeightRatio = 0, const QColor &linkColor = {},
                                       int focusedLink = -1, const QColor &focusColor = {});
    // The same, as pieces to lay out one after another (see sanitizePieces).
    Q_INVOKABLE static QStringList preparePieces(const QString &html, const QString &fontFamily,
                                                 qreal pixelSize = 0, qreal lineHeightRatio = 0,
                                                 const QColor &linkColor = {}, int focusedLink = -1,
                                                 const QColor &focusColor = {});
    Q_INVOKABLE static QVariantList pieceGaps(const QString &html);
    Q_INVOKABLE static QString plainText(const QString &html);
    Q_INVOKABLE static QStringList links(const QString &html);
    // Applies the link policy to a tapped link; returns whether anything was done.
    Q_INVOKABLE static bool activateLink(const QString &link);

private:
    explicit HtmlText(QObject *parent = nullptr) : QObject(parent) {}
};
