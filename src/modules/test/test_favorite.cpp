#include "modules/test/test_favorite.h"

#include "modules/favorite/favorite_repository.h"
#include "modules/outbox/test_outbox.h"
#include "services/detached_task.h"

#include <QQmlEngine>

TestFavorite &TestFavorite::instance()
{
    static auto *favorite = new TestFavorite; // lives as long as the application
    return *favorite;
}

TestFavorite *TestFavorite::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool TestFavorite::toggle(const Test &test, Control control)
{
    const bool favorite = test.isFavorite();
    // Kept in the signed-in user's outbox until the service has it.
    if (TestOutbox::instance().add(
            {OutboxEntry::Action::favorite, test.id, false, TestState::leitner, test.groupId, favorite}))
        return !favorite;
    // Nobody to keep it for: sent once. The label prefixes what the detached task logs when the request
    // fails.
    startDetached(favorite_repository::toggleTestFavorite(test),
                  control == Tile ? "_TestFavTile" : "_TestFavButtonState");
    return !favorite;
}
