/*
 * Opens the static pages by slug through the shared Router, percent-encoding the slug so it stays
 * one path segment.
 */
#include "routing/pages.h"

#include "routing/router.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace pages {

void pushToPage(const QString &slug)
{
    Router::instance().push(u"/page/"_s + QString::fromLatin1(QUrl::toPercentEncoding(slug)));
}

void openTermsPage()
{
    pushToPage(u"terms"_s);
}

void openPrivacyPage()
{
    pushToPage(u"privacy"_s);
}

} // namespace pages
