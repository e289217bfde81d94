#pragma once

#include <QString>

// Shortcuts to the static pages, opened on top of the current screen.
namespace pages {
void pushToPage(const QString &slug);
void openTermsPage();
void openPrivacyPage();
} // namespace pages
