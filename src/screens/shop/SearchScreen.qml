import QtQuick
import QtQuick.Controls
import Tavirel

// "/search": an empty page with its top bar; nothing in the app searches yet.
Page {
    id: page

    property var route

    objectName: "searchScreen"
    background: Rectangle { color: Theme.background }

    header: AppBarSimple {
        showBack: true
        onBackTapped: {
            if (page.StackView.view && page.StackView.view.depth > 1)
                Router.back()
            else
                Router.go("/dashboard")
        }
    }
}
