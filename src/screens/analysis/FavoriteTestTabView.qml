import QtQuick
import Tavirel

// One category of the bookmarked-question screen: the packages holding bookmarked questions; a
// package starts a run of those questions.
StudyTabView {
    id: root

    model: tabModel
    cellHeight: 96
    emptyTitle: "تستی یافت نشد!"
    emptyText: "درحال حاضر تستی را برای نمایش نشان نکردید"

    FavoriteTestTabModel {
        id: tabModel
        categoryId: root.category ? root.category.id : 0
    }

    delegate: FavTestCard {
        required property var item
        required property int index
        product: item
        position: index
        onActivated: tabModel.openFavorites(item.slug)
    }
}
