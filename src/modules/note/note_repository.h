#pragma once

#include "modules/shop/content.h"

#include <QCoroTask>

#include <optional>

// The note endpoint: one request through the service client; failures pass up unchanged.
namespace note_repository {

// Saves the user's note on a content item. False, without a request, when the text is the item's
// current note (both absent counts as equal); otherwise true once the service accepted it, after
// posting FavoriteUpdatedEvent. An absent note removes it.
QCoro::Task<bool> updateContentNote(Content content, std::optional<QString> note);

// Sends the note of the content item with that id, whatever the item showed; posts
// FavoriteUpdatedEvent once the service accepted it.
QCoro::Task<> sendContentNote(qint64 contentId, std::optional<QString> note);

} // namespace note_repository
