import QtQuick
import Tavirel

// "/bookmarks/test": per category, the packages holding questions the student bookmarked; a
// package starts a practice run of those questions.
StudyTabsPage {
    objectName: "favoriteTestScreen"
    title: "تست های من"
    tabView: Component {
        FavoriteTestTabView {}
    }
}
