/*
 * Sends a content item's note to the service, through one path that first skips unchanged text and
 * one that sends regardless.
 */
#include "modules/note/note_repository.h"

#include "services/api_client.h"
#include "services/event_bus.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace note_repository {

namespace {

QJsonObject noteBody(qint64 contentId, const std::optional<QString> &note)
{
    QJsonObject body{{"type"_L1, u"content"_s}, {"objectId"_L1, contentId}};
    // An empty note is still sent as ""; only an absent one leaves the key out.
    if (note)
        body.insert("note"_L1, *note);
    return body;
}

} // namespace

QCoro::Task<bool> updateContentNote(Content content, std::optional<QString> note)
{
    if (note == content.note)
        co_return false;
    co_await sendContentNote(content.id, std::move(note));
    co_return true;
}

QCoro::Task<> sendContentNote(qint64 contentId, std::optional<QString> note)
{
    // Nothing is read from the answer, but it must be the service's: an object.
    json_read::asObject((co_await apiPost(u"notes"_s, noteBody(contentId, note))).data, "answer"_L1);
    // A failed request throws at the co_await above, so no event is posted for it.
    eventBus().post<FavoriteUpdatedEvent>();
}

} // namespace note_repository
