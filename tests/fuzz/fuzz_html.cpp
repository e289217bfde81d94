// The rich-text link policy: HTML from the service through the sanitiser, read back and laid out
// by Qt's own rich-text engine, and the decision for a tapped link. The first byte picks the style (and the
// focused link); the rest is the HTML, or the link.

#include "fuzz_util.h"

#include "ui/html_text.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

using html_text::LinkAction;
using namespace Qt::StringLiterals;

namespace {

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http"_L1 || url.scheme() == "https"_L1) &&
           !url.host().isEmpty();
}

void checkDecision(const QString &link)
{
    const html_text::LinkDecision decision = html_text::decideLink(link);
    switch (decision.action) {
    case LinkAction::Ignore:
        if (!decision.target.isEmpty())
            fuzz::fail("an ignored link has a target");
        break;
    case LinkAction::Navigate:
        if (!decision.target.startsWith(u'/') || decision.target.startsWith(u"//"_s))
            fuzz::fail("an application link is not a location");
        break;
    case LinkAction::OpenExternal:
        if (!isWebAddress(decision.target))
            fuzz::fail("a link to open outside is not an http(s) address");
        break;
    }
    const QString image = html_text::remoteImageSource(link);
    if (!image.isEmpty() && !isWebAddress(image))
        fuzz::fail("an image source is not an http(s) address");
}

void checkHtml(const QString &html, quint8 variant)
{
    html_text::Style style;
    style.fontFamily = u"Vazirmatn"_s;
    style.pixelSize = variant & 1 ? 16 : 0;
    style.lineHeightRatio = variant & 2 ? 1.5 : 0;
    style.linkColor = QColor(Qt::blue);
    style.focusColor = QColor(Qt::yellow);
    style.focusedLink = (variant >> 2) % 4 - 1;
    const QString safe = html_text::sanitize(html, style);

    // What the rich-text engine makes of it: no image but over http(s), no background images.
    // It is laid out as the view would, so an input that makes layout hang (deeply nested tables
    // did) runs into the per-input time limit.
    QTextDocument document;
    document.setHtml(safe);
    document.setTextWidth(variant & 8 ? 320 : 900);
    (void)document.size();
    for (const QTextFormat &format : document.allFormats()) {
        if (format.isImageFormat() && !isWebAddress(format.toImageFormat().name()))
            fuzz::fail("the sanitised HTML loads an image that is not an http(s) address");
        if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            fuzz::fail("the sanitised HTML has a background image");
    }

    // The sanitiser keeps exactly the links the policy follows, and only those.
    const QStringList links = html_text::links(html);
    for (const QString &link : links) {
        if (html_text::decideLink(link).action == LinkAction::Ignore)
            fuzz::fail("a listed link is one the policy ignores");
    }
    if (html_text::links(safe) != links)
        fuzz::fail("sanitising changed the followable links");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The rich-text parser needs fonts, so a GUI application, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzz::startApp<QGuiApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    if (data[0] & 0x80)
        checkDecision(text);
    else
        checkHtml(text, data[0]);
    return 0;
}
