#include "ui/html_text.h"

#include "routing/router.h"
#include "services/api_client.h"
#include "services/desktop_opener.h"

#include <QHash>
#include <QHostAddress>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace html_text {

namespace {

const QString kAppScheme = u"tavirel://"_s;

// QUrl lower-cases the scheme, so "HTTPS" passes as well. The host test turns away addresses that
// have a scheme and a path only.
bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == "http"_L1 || url.scheme() == "https"_L1) &&
           !url.host().isEmpty();
}

// Elements kept as they are (with their allowed attributes); any other element is dropped but
// its content is kept.
const QSet<QString> kKept{
    u"p"_s,          u"br"_s,    u"h1"_s,     u"h2"_s,   u"h3"_s,  u"h4"_s,  u"h5"_s,  u"h6"_s,
    u"a"_s,          u"span"_s,  u"strong"_s, u"b"_s,    u"em"_s,  u"i"_s,   u"u"_s,   u"s"_s,
    u"del"_s,        u"ins"_s,   u"ul"_s,     u"ol"_s,   u"li"_s,  u"div"_s, u"hr"_s,  u"table"_s,
    u"thead"_s,      u"tbody"_s, u"tfoot"_s,  u"tr"_s,   u"td"_s,  u"th"_s,  u"img"_s, u"sub"_s,
    u"sup"_s,        u"small"_s, u"big"_s,    u"code"_s, u"pre"_s, u"dl"_s,  u"dt"_s,  u"dd"_s,
    u"blockquote"_s, u"font"_s,  u"center"_s, u"cite"_s, u"q"_s,   u"tt"_s};
// Elements dropped together with everything inside them.
const QSet<QString> kDroppedWithContent{u"script"_s,   u"style"_s,    u"head"_s,  u"title"_s,
                                        u"object"_s,   u"iframe"_s,   u"svg"_s,   u"math"_s,
                                        u"template"_s, u"textarea"_s, u"select"_s};
// Elements without content: rebuild() drops a closing tag for these, such as "</br>".
const QSet<QString> kVoid{u"br"_s, u"hr"_s, u"img"_s};
// Elements that get the caller's line height in startTag().
const QSet<QString> kBlocks{u"p"_s,  u"h1"_s, u"h2"_s,  u"h3"_s,    u"h4"_s, u"h5"_s,
                            u"h6"_s, u"li"_s, u"div"_s, u"dt"_s,    u"dd"_s, u"blockquote"_s,
                            u"td"_s, u"th"_s, u"pre"_s, u"center"_s};
// Factors on the caller's pixel size: at 16 px an h2 becomes 24 px and an h3 18.72, rounded to 19.
const QHash<QString, qreal> kHeadingScale{{u"h1"_s, 2.0}, {u"h2"_s, 1.5},  {u"h3"_s, 1.17},
                                          {u"h4"_s, 1.0}, {u"h5"_s, 0.83}, {u"h6"_s, 0.67}};

// How an attribute's value is checked: the first three kinds must match a pattern in valueFits(),
// the last two are taken as they come.
enum class ValueKind { Word, Number, Colour, Text, Link };

// Attributes kept per element ("*": on every kept element). Anything that names a resource
// (background, src of anything but img, …) is not listed.
std::optional<ValueKind> attributeKind(const QString &tag, const QString &name)
{
    // These two are accepted on every kept element, hence the test before any that looks at the
    // tag.
    if (name == "dir"_L1 || name == "align"_L1)
        return ValueKind::Word;
    if (tag == "a"_L1 && name == "href"_L1)
        return ValueKind::Link;
    if (tag == "img"_L1 && (name == "width"_L1 || name == "height"_L1))
        return ValueKind::Number;
    if (tag == "img"_L1 && name == "alt"_L1)
        return ValueKind::Text;
    if ((tag == "td"_L1 || tag == "th"_L1) &&
        (name == "colspan"_L1 || name == "rowspan"_L1 || name == "width"_L1))
        return ValueKind::Number;
    if ((tag == "td"_L1 || tag == "th"_L1 || tag == "tr"_L1) && name == "valign"_L1)
        return ValueKind::Word;
    if (tag == "table"_L1 &&
        (name == "border"_L1 || name == "cellspacing"_L1 || name == "cellpadding"_L1 || name == "width"_L1))
        return ValueKind::Number;
    if ((tag == "table"_L1 || tag == "tr"_L1 || tag == "td"_L1 || tag == "th"_L1) && name == "bgcolor"_L1)
        return ValueKind::Colour;
    if (tag == "ol"_L1 && name == "start"_L1)
        return ValueKind::Number;
    if ((tag == "ol"_L1 || tag == "ul"_L1) && name == "type"_L1)
        return ValueKind::Word;
    if (tag == "font"_L1 && name == "color"_L1)
        return ValueKind::Colour;
    if (tag == "font"_L1 && name == "size"_L1)
        return ValueKind::Number;
    // An attribute that gets this far is dropped by startTag(), event handlers and class names
    // among them.
    return std::nullopt;
}

bool valueFits(ValueKind kind, const QString &value)
{
    static const QRegularExpression word(u"^[A-Za-z-]{1,20}$"_s);
    // "50%", "+1" and "120" fit; "12px" and "12345" do not, and the attribute is then left out as
    // a whole.
    static const QRegularExpression number(u"^[+-]?[0-9]{1,4}%?$"_s);
    static const QRegularExpression colour(u"^#?[0-9A-Za-z]{1,20}$"_s);
    switch (kind) {
    case ValueKind::Word:
        return word.match(value).hasMatch();
    case ValueKind::Number:
        return number.match(value).hasMatch();
    case ValueKind::Colour:
        return colour.match(value).hasMatch();
    // An href is not judged here: decideLink() does that when links are listed and when one is
    // activated.
    case ValueKind::Text:
    case ValueKind::Link:
        return true;
    }
    return false;
}

// An inline style is kept only when it cannot name a resource: no url(), no @import, no CSS
// escapes and no entities that could spell either once decoded.
bool styleIsHarmless(const QString &style)
{
    const QString lower = style.toLower();
    // Plain substring tests that lean towards refusing: "background-image:none" contains "image",
    // and the whole style goes, not just that declaration.
    for (const QLatin1StringView bad :
         {"url"_L1, "@"_L1, "\\"_L1, "&"_L1, "image"_L1, "expression"_L1, "import"_L1})
        if (lower.contains(bad))
            return false;
    return true;
}

// Leaves '&' alone on purpose: the values come undecoded from the source, and escaping it would
// turn "&amp;" into "&amp;amp;".
QString escapeAttribute(const QString &value)
{
    QString out = value;
    out.replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return out;
}

// Decodes the character references an attribute value may hold, so that the address we check is
// the one a parser would see.
QString decodeEntities(const QString &value)
{
    // The semicolon is optional, as parsers tolerate its absence: "https&#58" and "https&colon;"
    // both give "https:".
    static const QRegularExpression reference(u"&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);?"_s);
    QString out;
    qsizetype last = 0;
    auto it = reference.globalMatch(value);
    // A single pass over the original text, so decoded output is not decoded again: "&amp;lt;"
    // becomes "&lt;", not "<".
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(u"#x"_s, Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else if (name == "amp"_L1)
            code = '&';
        else if (name == "lt"_L1)
            code = '<';
        else if (name == "gt"_L1)
            code = '>';
        else if (name == "quot"_L1)
            code = '"';
        else if (name == "apos"_L1)
            code = '\'';
        else if (name == "colon"_L1)
            code = ':';
        else if (name == "sol"_L1)
            code = '/';
        // Unknown names leave code at 0, and so do numbers too large for toUInt(). These, and
        // values past the last Unicode code point, stay as written.
        if (code != 0 && code < 0x110000)
            out += QString::fromUcs4(&code, 1);
        else
            out += m.captured(0);
        last = m.capturedEnd();
    }
    out += value.mid(last);
    return out;
}

// One parsed tag. Names are in lower case; values are raw, with character references still
// undecoded, and attributes keep their source order, repeats included.
struct Tag
{
    bool closing = false;
    QString name;
    QList<std::pair<QString, QString>> attributes;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// Reads a tag starting at html[pos] == '<'; returns the position after its '>', or -1 when the
// tag never ends.
qsizetype readTag(const QString &html, qsizetype pos, Tag &tag)
{
    const qsizetype n = html.size();
    qsizetype i = pos + 1;
    if (i < n && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && isNameChar(html[i]))
        ++i;
    // May be empty, as for "</>"; rebuild() then drops the tag because no kept element has that
    // name.
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    while (i < n) {
        // A slash counts as a separator, so "<br/>" reads the same as "<br>".
        while (i < n && (html[i].isSpace() || html[i] == u'/'))
            ++i;
        if (i >= n)
            return -1;
        if (html[i] == u'>')
            return i + 1;
        const qsizetype attrStart = i;
        while (i < n && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>' && html[i] != u'/')
            ++i;
        const QString name = html.mid(attrStart, i - attrStart).toLower();
        while (i < n && html[i].isSpace())
            ++i;
        QString value;
        if (i < n && html[i] == u'=') {
            ++i;
            while (i < n && html[i].isSpace())
                ++i;
            // A quoted value may contain '>', which is why the end of a tag cannot be found by
            // searching for that character alone.
            if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i++];
                const qsizetype end = html.indexOf(quote, i);
                // Without its closing quote the value has no end, and neither does the tag.
                if (end < 0)
                    return -1;
                value = html.mid(i, end - i);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value runs through slashes, so href=a/b is read whole.
                while (i < n && !html[i].isSpace() && html[i] != u'>')
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        // The name is empty when a stray '=' comes first, as in <p ="x">. Its value has been
        // consumed by now, so the loop still moves forward.
        if (!name.isEmpty())
            tag.attributes.append({name, value});
    }
    return -1;
}

QString cssFamily(const QString &family)
{
    QString clean = family;
    static const QRegularExpression unsafe(u"[^A-Za-z0-9 _-]"_s);
    clean.remove(unsafe);
    return clean;
}

// Builds the start tag without its closing '>', so that rebuild() can still add the src of an
// image.
QString startTag(const Tag &tag, const Style &style, bool focused = false)
{
    QString out = u'<' + tag.name;
    QString css;
    for (const auto &[name, rawValue] : tag.attributes) {
        if (name == "style"_L1) {
            if (styleIsHarmless(rawValue)) {
                css = rawValue.trimmed();
                // The caller's declarations are appended to this text; without the semicolon
                // "color:red" would run into the next one.
                if (!css.isEmpty() && !css.endsWith(u';'))
                    css += u';';
            }
            continue;
        }
        if (tag.name == "img"_L1 && name == "src"_L1)
            continue; // written by the caller
        const std::optional<ValueKind> kind = attributeKind(tag.name, name);
        if (!kind || !valueFits(*kind, rawValue.trimmed()))
            continue;
        out += u' ' + name + u"=\""_s + escapeAttribute(rawValue.trimmed()) + u'"';
    }
    // Returns before css is written, so an image loses its own style attribute as well.
    if (tag.name == "img"_L1)
        return out; // no text styles on images
    if (tag.name == "a"_L1) {
        // Added after the document's own style, because in CSS the later of two equal declarations
        // wins. The underline for a focused link below relies on the same rule.
        css += u"text-decoration:none;"_s;
        if (style.linkColor.isValid())
            css += u"color:"_s + style.linkColor.name(QColor::HexRgb) + u';';
        if (focused) {
            css += u"text-decoration:underline;"_s;
            if (style.focusColor.isValid())
                css += u"background-color:"_s + style.focusColor.name(QColor::HexRgb) + u';';
        }
    }
    if (!style.fontFamily.isEmpty() && tag.name != "br"_L1 && tag.name != "hr"_L1)
        css += u"font-family:'"_s + cssFamily(style.fontFamily) + u"';"_s;
    // A pixel size of zero or less leaves headings at the renderer's own sizes.
    if (style.pixelSize > 0 && kHeadingScale.contains(tag.name))
        css += u"font-size:"_s + QString::number(qRound(style.pixelSize * kHeadingScale.value(tag.name))) +
               u"px;"_s;
    // A ratio of 1.5 is written as 150%.
    if (style.lineHeightRatio > 0 && kBlocks.contains(tag.name))
        css += u"line-height:"_s + QString::number(qRound(style.lineHeightRatio * 100)) + u"%;"_s;
    if (!css.isEmpty())
        out += u" style=\""_s + escapeAttribute(css) + u'"';
    return out;
}

} // namespace

LinkDecision decideLink(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.startsWith(kAppScheme, Qt::CaseInsensitive)) {
        QString rest = trimmed.mid(kAppScheme.size());
        // "tavirel:///x" and "tavirel://x" are the same place; more slashes would read as a host.
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        if (rest.isEmpty())
            return {};
        return {LinkAction::Navigate, u'/' + rest};
    }
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // repair it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (isWebUrl(url))
        return {LinkAction::OpenExternal, url.toString(QUrl::FullyEncoded)};
    return {};
}

namespace {

std::optional<QStringList> &configuredContentHosts()
{
    static std::optional<QStringList> hosts;
    return hosts;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == "https"_L1 ? 443 : 80) == b.port(b.scheme() == "https"_L1 ? 443 : 80);
}

bool isLocalIpv4(quint32 ip)
{
    const auto in = [ip](quint32 net, int bits) { return (ip >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x00000000, 8)     // "this" network
           || in(0x0A000000, 8)  // private
           || in(0x64400000, 10) // carrier-grade NAT
           || in(0x7F000000, 8)  // loopback
           || in(0xA9FE0000, 16) // link-local
           || in(0xAC100000, 12) // private
           || in(0xC0A80000, 16) // private
           || in(0xE0000000, 3); // multicast, reserved, broadcast
}

// A host an image must never come from (unless it is the service's own origin): local names,
// addresses that are not global, and numbers the resolver would still read as an address.
bool isLocalHost(const QString &host)
{
    if (host == "localhost"_L1 || host.endsWith(".localhost"_L1) || host.endsWith(".local"_L1))
        return true;
    QHostAddress address;
    if (address.setAddress(host)) {
        bool isV4 = false; // IPv4, or IPv4 mapped into IPv6
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4)
            return isLocalIpv4(v4);
        return address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() ||
               address.isUniqueLocalUnicast() || address.isMulticast() || !address.isGlobal();
    }
    // "2130706433", "0x7f.1", "127.1": not names, and getaddrinfo reads them as addresses.
    const QString last = host.section(u'.', -1);
    static const QRegularExpression numeric(u"^(0x[0-9a-f]*|[0-9]+)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return last.isEmpty() || numeric.match(last).hasMatch();
}

} // namespace

void setContentHosts(const QStringList &hosts)
{
    QStringList clean;
    for (const QString &host : hosts) {
        const QString trimmed = host.trimmed().toLower();
        if (!trimmed.isEmpty())
            clean.append(trimmed);
    }
    configuredContentHosts() = clean;
}

QStringList contentHosts()
{
    if (!configuredContentHosts())
        setContentHosts(qEnvironmentVariable("TAVIREL_CONTENT_HOSTS").split(u','));
    return *configuredContentHosts();
}

QString remoteImageSource(const QString &src)
{
    const QUrl url(decodeEntities(src).trimmed(), QUrl::StrictMode);
    if (!isWebUrl(url) || !url.userInfo().isEmpty())
        return {};
    const QUrl service = ApiClient::instance().baseUrl();
    const bool allowed =
        sameOrigin(url, service) || (url.scheme() == "https"_L1 && !isLocalHost(url.host()) &&
                                     (url.host() == service.host() || contentHosts().contains(url.host())));
    return allowed ? url.toString(QUrl::FullyEncoded) : QString();
}

namespace {

// The href of an anchor the link policy follows, or empty.
QString followableHref(const Tag &tag)
{
    if (tag.name != "a"_L1 || tag.closing)
        return {};
    // The first href that can be followed counts, and it is returned decoded and trimmed, ready
    // for decideLink().
    for (const auto &[name, value] : tag.attributes)
        if (name == "href"_L1 && decideLink(decodeEntities(value)).action != LinkAction::Ignore)
            return decodeEntities(value).trimmed();
    return {};
}

// The elements still open while the HTML is rebuilt. Nesting is bounded: the rich-text engine
// lays a table out again for each table around it, so tables inside tables cost a power of their
// depth (twenty levels froze the window for over a minute). Tables deeper than kMaxTableDepth are
// flattened (their cells' text stays, a row per line), and any element deeper than kMaxDepth or
// past kMaxElements in a piece is dropped with its content kept. It also ends a piece where the
// text would go past the budget (endPiece) and opens the same elements again in the next.
class OpenElements
{
public:
    explicit OpenElements(QString &out) : m_out(out) {}

    // Closes what a new start tag of `name` ends without saying so (a <li> after an open <li>, a
    // <td> after an open cell, …), then says whether the new element is kept, and remembers it.
    // A kept element's start tag is then given to written().
    bool open(const QString &name)
    {
        closeImplied(name);
        if (m_stack.size() >= kMaxOpen)
            return false; // past any depth that is kept: nothing to remember, its end tag is dropped
        const bool tablePart = kTableParts.contains(name);
        bool kept = true;
        if (m_flattened > 0 && tablePart) {
            kept = false;
            if (name == "tr"_L1) {
                m_out += u"<br>"_s;
                addElement();
            } else if (name == "td"_L1 || name == "th"_L1) {
                m_out += u' ';
                addText(1);
            }
        } else {
            const bool tooDeepATable = name == "table"_L1 && m_tableDepth >= kMaxTableDepth;
            kept = !tooDeepATable && m_keptDepth < kMaxDepth && m_keptCount < kMaxElements;
        }
        m_stack.append({name, kept, {}, 1, 0});
        if (kept) {
            m_cost += kElementCost * weight();
            m_pieceHasContent = true;
            ++m_keptDepth;
            ++m_keptCount;
            if (name == "li"_L1) {
                for (qsizetype i = m_stack.size() - 2; i >= 0; --i) {
                    if (m_stack[i].kept) {
                        if (m_stack[i].name == "ol"_L1)
                            ++m_stack[i].items;
                        break;
                    }
                }
            }
            if (name == "table"_L1)
                ++m_tableDepth;
        } else if (name == "table"_L1) {
            ++m_flattened;
        }
        return kept;
    }

    // The start tag just written for the element open() kept, to write again when a piece
    // ends inside it; `start` is a list's first number.
    void written(const QString &startTag, int start = 1)
    {
        m_stack.last().startTag = startTag;
        m_stack.last().start = start;
    }

    // Counts text about to be written inside the open elements: text (and cells) in a table are
    // laid out again for each table around them, so they count for more.
    void addText(qsizetype characters, bool blank = false)
    {
        m_cost += characters * weight();
        m_pieceHasContent = m_pieceHasContent || !blank;
    }
    // An element without content (a line break, a rule, an image).
    void addElement()
    {
        m_cost += kElementCost * weight();
        m_pieceHasContent = true;
    }
    // How much of a piece's layout budget (in time, or in elements) is used, from 0 to 1.
    double fullness() const
    {
        return std::max(double(m_cost) / double(kLayoutBudget), double(m_keptCount) / kMaxElements);
    }
    bool pieceHasContent() const { return m_pieceHasContent; }
    int keptDepth() const { return m_keptDepth; }
    // Whether a table cell is open: a piece ending there splits a row in two.
    bool inCell() const
    {
        return std::any_of(m_stack.cbegin(), m_stack.cend(), [](const Entry &entry) {
            return entry.kept && (entry.name == "td"_L1 || entry.name == "th"_L1);
        });
    }

    // Ends the piece here: closes what is open, hands the piece over, and opens the same elements
    // again at the start of the next one (a numbered list going on from the number it was at).
    void endPiece(QStringList &pieces)
    {
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i)
            if (m_stack[i].kept)
                m_out += u"</"_s + m_stack[i].name + u'>';
        pieces.append(m_out);
        m_out.clear();
        m_cost = 0;
        m_keptCount = 0;
        m_pieceHasContent = false;
        int tableDepth = 0;
        for (qsizetype i = 0; i < m_stack.size(); ++i) {
            const Entry &entry = m_stack[i];
            if (!entry.kept)
                continue;
            if (entry.name == "ol"_L1) {
                const bool itemOpen = std::any_of(m_stack.cbegin() + i + 1, m_stack.cend(),
                                                  [](const Entry &e) { return e.kept && e.name == "li"_L1; });
                static const QRegularExpression startAttribute(u" start=\"[^\"]*\""_s);
                QString tag = entry.startTag;
                tag.remove(startAttribute);
                tag.insert(3, u" start=\""_s +
                                  QString::number(entry.start + entry.items - (itemOpen ? 1 : 0)) + u'"');
                m_out += tag;
            } else {
                m_out += entry.startTag;
            }
            m_cost += kElementCost * weightAt(tableDepth);
            ++m_keptCount;
            if (entry.name == "table"_L1)
                ++tableDepth;
        }
    }

    // Closes the nearest open element of that name and whatever is open inside it; an end tag
    // with no open element is dropped.
    void close(const QString &name)
    {
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
            if (m_stack[i].name == name) {
                popTo(i);
                return;
            }
        }
    }

    void closeAll() { popTo(0); }

private:
    struct Entry
    {
        QString name;
        bool kept;
        QString startTag; // as written, when kept
        int start;        // a numbered list's first number
        int items;        // and how many items it has had
    };

    void popTo(qsizetype index)
    {
        while (m_stack.size() > index) {
            const Entry entry = m_stack.takeLast();
            if (entry.kept) {
                --m_keptDepth;
                if (entry.name == "table"_L1)
                    --m_tableDepth;
                m_out += u"</"_s + entry.name + u'>';
            } else if (entry.name == "table"_L1) {
                --m_flattened;
            }
        }
    }

    static qsizetype weightAt(int tableDepth)
    {
        static constexpr std::array<qsizetype, kMaxTableDepth + 1> kWeight{1, 3, 6, 16};
        return kWeight[std::min<std::size_t>(tableDepth, kMaxTableDepth)];
    }
    qsizetype weight() const { return weightAt(m_tableDepth); }

public:
    // The elements whose end tag HTML lets one leave out, and where looking for an open one stops.
    void closeImplied(const QString &name)
    {
        static const QHash<QString, QSet<QString>> same{{u"li"_s, {u"li"_s}},
                                                        {u"dt"_s, {u"dt"_s, u"dd"_s}},
                                                        {u"dd"_s, {u"dt"_s, u"dd"_s}},
                                                        {u"td"_s, {u"td"_s, u"th"_s}},
                                                        {u"th"_s, {u"td"_s, u"th"_s}},
                                                        {u"tr"_s, {u"tr"_s}},
                                                        {u"p"_s, {u"p"_s}}};
        static const QHash<QString, QSet<QString>> scope{
            {u"li"_s, {u"ul"_s, u"ol"_s}},
            {u"dt"_s, {u"dl"_s}},
            {u"dd"_s, {u"dl"_s}},
            {u"td"_s, {u"tr"_s, u"table"_s}},
            {u"th"_s, {u"tr"_s, u"table"_s}},
            {u"tr"_s, {u"table"_s, u"thead"_s, u"tbody"_s, u"tfoot"_s}},
            {u"p"_s,
             {u"div"_s, u"blockquote"_s, u"li"_s, u"td"_s, u"th"_s, u"table"_s, u"dd"_s, u"center"_s}}};
        const auto names = same.constFind(name);
        if (names == same.cend())
            return;
        const QSet<QString> &stops = scope[name];
        for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
            if (names->contains(m_stack[i].name)) {
                popTo(i);
                return;
            }
            if (stops.contains(m_stack[i].name))
                return;
        }
    }

private:
    static constexpr int kMaxDepth = 24;
    // Elements open at once, kept or not (past this, end tags are matched no more).
    static constexpr qsizetype kMaxOpen = 256;
    // Past this many elements in a piece the rest is kept as text in the last one: layout time
    // grows with the number of blocks and cells (five thousand list items took 300 ms).
    static constexpr int kMaxElements = 600;
    // A piece's, in characters of plain text outside tables, which lay out at about 0.7 ms a
    // thousand in a rich-text Text; an element costs about as much as kElementCost characters.
    static constexpr qsizetype kLayoutBudget = kPieceBudget;
    static constexpr qsizetype kElementCost = 28;
    static constexpr int kMaxTableDepth = 3;
    inline static const QSet<QString> kTableParts{u"table"_s, u"thead"_s, u"tbody"_s, u"tfoot"_s,
                                                  u"tr"_s,    u"td"_s,    u"th"_s};

    QString &m_out;
    QList<Entry> m_stack;
    int m_keptDepth = 0;
    int m_keptCount = 0;
    qsizetype m_cost = 0;
    int m_tableDepth = 0;
    int m_flattened = 0; // open tables that are not kept
    bool m_pieceHasContent = false;
};

// Where a piece may end, from best to worst, and how full it must be to end there: pieces end
// between top-level blocks where they can, and inside a block only when it would not fit.
enum class Boundary { TopLevelBlock, InnerBlock, LineBreak, Space, Anywhere }; // best first

double fullnessToEndAt(Boundary boundary)
{
    switch (boundary) {
    case Boundary::TopLevelBlock:
        return 0.5;
    case Boundary::InnerBlock:
        return 0.75;
    case Boundary::LineBreak:
        return 0.9;
    case Boundary::Space:
        return 0.96;
    case Boundary::Anywhere:
        break;
    }
    return 0.99; // nothing written at once (a character, an entity, a tag) costs 1 %
}

// Elements that begin a block of their own: a piece may end before them.
bool beginsBlock(const QString &name)
{
    static const QSet<QString> blocks{u"p"_s,          u"h1"_s,  u"h2"_s,    u"h3"_s,  u"h4"_s,
                                      u"h5"_s,         u"h6"_s,  u"li"_s,    u"div"_s, u"dt"_s,
                                      u"dd"_s,         u"pre"_s, u"ul"_s,    u"ol"_s,  u"dl"_s,
                                      u"blockquote"_s, u"hr"_s,  u"table"_s, u"tr"_s,  u"center"_s};
    return blocks.contains(name);
}

// A character reference at html[pos] == '&' ("&amp;", "&#1740;"), written as one unit; its length
// or 1.
qsizetype entityLength(const QString &html, qsizetype pos)
{
    static const QRegularExpression reference(
        u"&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});"_s);
    // Matched in a copy of the few characters a reference can take: matching in the whole text
    // checks all of it again each time.
    const QRegularExpressionMatch m = reference.match(html.mid(pos, 40), 0, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? m.capturedLength() : 1;
}

// The margins (in pixels) the rich-text engine gives a top-level block above and below it. A Text
// leaves out the margin above its first block and below its last, so where a piece ends between
// two blocks the view puts the larger of the two between the pieces.
int marginAbove(const QString &name)
{
    static const QHash<QString, int> margins{
        {u"h1"_s, 18}, {u"h2"_s, 16}, {u"h3"_s, 14}, {u"h4"_s, 12},  {u"h5"_s, 12},        {u"h6"_s, 12},
        {u"p"_s, 12},  {u"ul"_s, 12}, {u"ol"_s, 12}, {u"pre"_s, 12}, {u"blockquote"_s, 12}};
    return margins.value(name);
}
int marginBelow(const QString &name)
{
    static const QHash<QString, int> margins{
        {u"h1"_s, 12}, {u"h2"_s, 12}, {u"h3"_s, 12}, {u"h4"_s, 12},  {u"h5"_s, 4},         {u"h6"_s, 12},
        {u"p"_s, 12},  {u"ul"_s, 12}, {u"ol"_s, 12}, {u"pre"_s, 12}, {u"blockquote"_s, 12}};
    return margins.value(name);
}

// The sanitised pieces; `gaps` (when asked for) gets the space to leave above each piece.
QStringList rebuild(const QString &html, const Style &style, QStringList *links, QList<int> *gaps = nullptr)
{
    int linkIndex = 0;
    QStringList pieces;
    QList<int> spaces{0};
    QString out;
    OpenElements open(out);
    QString lastTopLevelBlock;
    bool gapPending = false; // the last piece ended after a top-level block: the next one decides
    const auto endPieceAt = [&](Boundary boundary) {
        if (!open.pieceHasContent() || open.fullness() < fullnessToEndAt(boundary))
            return;
        open.endPiece(pieces);
        gapPending = boundary == Boundary::TopLevelBlock;
        spaces.append(gapPending ? marginBelow(lastTopLevelBlock) : 0);
    };
    Boundary afterPrevious = Boundary::Anywhere; // how well a piece may end after what was written
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c != u'<') {
            qsizetype length = 1;
            if (c == u'&')
                length = entityLength(html, i);
            else if (c.isHighSurrogate() && i + 1 < n && html[i + 1].isLowSurrogate())
                length = 2;
            const bool blank = c.isSpace();
            endPieceAt(afterPrevious);
            open.addText(1, blank);
            if (c == u'>')
                out += u"&gt;"_s;
            else if (length == 1)
                out += c;
            else
                out += QStringView(html).mid(i, length);
            i += length;
            afterPrevious = blank ? std::min(afterPrevious, Boundary::Space) : Boundary::Anywhere;
            continue;
        }
        if (html.mid(i, 4) == "<!--"_L1) {
            const qsizetype end = html.indexOf(u"-->"_s, i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (html[i + 1] == u'!' || html[i + 1] == u'?')) {
            const qsizetype end = html.indexOf(u'>', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool looksLikeTag = i + 1 < n && (html[i + 1].isLetter() || html[i + 1] == u'/');
        if (!looksLikeTag) {
            endPieceAt(afterPrevious);
            open.addText(1);
            out += u"&lt;"_s;
            ++i;
            afterPrevious = Boundary::Anywhere;
            continue;
        }
        Tag tag;
        const qsizetype next = readTag(html, i, tag);
        if (next < 0)
            break; // an unfinished tag: nothing after it can be trusted
        i = next;
        if (!tag.closing && kDroppedWithContent.contains(tag.name)) {
            static const QString closeStart = u"</"_s;
            const qsizetype end = html.indexOf(closeStart + tag.name, i, Qt::CaseInsensitive);
            if (end < 0)
                break;
            const qsizetype close = html.indexOf(u'>', end);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (!kKept.contains(tag.name))
            continue;
        if (tag.closing) {
            if (!kVoid.contains(tag.name)) {
                open.close(tag.name);
                if (open.keptDepth() == 0 && beginsBlock(tag.name))
                    afterPrevious = Boundary::TopLevelBlock;
                else if (beginsBlock(tag.name) && !open.inCell())
                    afterPrevious = std::min(afterPrevious, Boundary::InnerBlock);
            }
            continue;
        }
        // Where the piece may end before this tag.
        Boundary here = afterPrevious;
        if (beginsBlock(tag.name)) {
            open.closeImplied(tag.name);
            if (open.keptDepth() == 0)
                here = Boundary::TopLevelBlock;
            else if (!open.inCell() || tag.name == "tr"_L1)
                here = std::min(here, Boundary::InnerBlock);
        }
        endPieceAt(here);
        afterPrevious = Boundary::Anywhere;
        if (beginsBlock(tag.name) && open.keptDepth() == 0) {
            if (gapPending)
                spaces.last() = std::max(spaces.last(), marginAbove(tag.name));
            gapPending = false;
            lastTopLevelBlock = tag.name;
        }
        if (tag.name == "img"_L1) {
            QString source;
            for (const auto &[name, value] : tag.attributes)
                if (name == "src"_L1)
                    source = remoteImageSource(value);
            if (source.isEmpty())
                continue;
            open.addElement();
            out += startTag(tag, style) + u" src=\""_s + source.toHtmlEscaped() + u"\">"_s;
            continue;
        }
        const bool isVoid = kVoid.contains(tag.name);
        if (isVoid)
            open.addElement();
        else if (!open.open(tag.name))
            continue;
        const QString href = followableHref(tag);
        const bool focused = !href.isEmpty() && linkIndex++ == style.focusedLink;
        if (!href.isEmpty() && links)
            links->append(href);
        const QString start = startTag(tag, style, focused) + u'>';
        out += start;
        if (tag.name == "br"_L1)
            afterPrevious = Boundary::LineBreak;
        else if (tag.name == "hr"_L1)
            afterPrevious = open.keptDepth() == 0 ? Boundary::TopLevelBlock : Boundary::InnerBlock;
        if (!isVoid) {
            int first = 1;
            if (tag.name == "ol"_L1)
                for (const auto &[name, value] : tag.attributes)
                    if (name == "start"_L1 && valueFits(ValueKind::Number, value.trimmed()))
                        first = value.trimmed().remove(u'%').toInt();
            open.written(start, first);
        }
    }
    open.closeAll();
    // A piece left with nothing to show (only the elements opened again) is dropped.
    if (pieces.isEmpty() || open.pieceHasContent())
        pieces.append(out);
    if (gaps) {
        spaces.resize(pieces.size());
        *gaps = spaces;
    }
    return pieces;
}

} // namespace

QStringList sanitizePieces(const QString &html, const Style &style)
{
    return rebuild(html, style, nullptr);
}

QList<int> pieceGaps(const QString &html)
{
    QList<int> gaps;
    rebuild(html, {}, nullptr, &gaps);
    return gaps;
}

QString sanitize(const QString &html, const Style &style)
{
    return rebuild(html, style, nullptr).join(QString());
}

// Runs the same walk as sanitize() and discards the markup; entry k is the anchor that focusedLink
// k highlights.
QStringList links(const QString &html)
{
    QStringList found;
    rebuild(html, {}, &found);
    return found;
}

// Sanitizing first keeps the contents of script and style elements from showing up as text.
QString plainText(const QString &html)
{
    // The fragment only parses; images would be fetched by a layout, and none is made here.
    return QTextDocumentFragment::fromHtml(sanitize(html)).toPlainText().trimmed();
}

} // namespace html_text

HtmlText &HtmlText::instance()
{
    static HtmlText *object = new HtmlText;
    return *object;
}

HtmlText *HtmlText::create(QQmlEngine *, QJSEngine *)
{
    // The static object also serves C++ callers, so the QML engine must not take it over.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString HtmlText::prepare(const QString &html, const QString &fontFamily, qreal pixelSize,
                          qreal lineHeightRatio, const QColor &linkColor, int focusedLink,
                          const QColor &focusColor)
{
    // The values fill Style by position, so their order must follow its declaration.
    return html_text::sanitize(html,
                               {fontFamily, pixelSize, lineHeightRatio, linkColor, focusedLink, focusColor});
}

QStringList HtmlText::preparePieces(const QString &html, const QString &fontFamily, qreal pixelSize,
                                    qreal lineHeightRatio, const QColor &linkColor, int focusedLink,
                                    const QColor &focusColor)
{
    return html_text::sanitizePieces(
        html, {fontFamily, pixelSize, lineHeightRatio, linkColor, focusedLink, focusColor});
}

QVariantList HtmlText::pieceGaps(const QString &html)
{
    QVariantList gaps;
    for (const int gap : html_text::pieceGaps(html))
        gaps.append(gap);
    return gaps;
}

QString HtmlText::plainText(const QString &html)
{
    return html_text::plainText(html);
}

QStringList HtmlText::links(const QString &html)
{
    return html_text::links(html);
}

// Judges the link afresh, since sanitized markup can still carry an href the policy ignores. The
// result tells whether it was acted on: true after a push to the router, the opener's own answer
// for a web address, false for an ignored link.
bool HtmlText::activateLink(const QString &link)
{
    const html_text::LinkDecision decision = html_text::decideLink(link);
    switch (decision.action) {
    case html_text::LinkAction::Navigate:
        Router::instance().push(decision.target);
        return true;
    case html_text::LinkAction::OpenExternal:
        return DesktopOpener::instance().openUrl(decision.target);
    case html_text::LinkAction::Ignore:
        break;
    }
    return false;
}
