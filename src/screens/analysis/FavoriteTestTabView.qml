import QtQuick
import Tavirel

// One category of the bookmarked-question screen: the packages holding bookmarked questions; a
// package starts a run of those questions.
StudyTabView {
    id: root

    model: tabModel
    emptyTitle: "تستی یافت نشد!"
    emptyText: "درحال حاضر تستی را برای نمایش نشان نکردید"

    FavoriteTestTabModel {
        id: tabModel
        categoryId: root.category ? root.category.id : 0
    }

    delegate: FavTestCard {
        required property var modelData
        product: modelData
        onActivated: tabModel.openFavorites(modelData.slug)
    }
}
