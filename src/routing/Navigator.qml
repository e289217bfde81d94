import QtQuick
import QtQuick.Controls
import Tavirel

// Shows the router's locations as a stack of pages. "go" replaces the stack, "push" adds a page.
// The five home locations share one page: moving between them updates the shown shell.
// Back (Esc, the Back key or the mouse's back button) first asks the shown screen: a screen that
// defines handleBack() and returns true from it keeps the page.
StackView {
    id: stack

    focus: true

    // What the shown screen is called: its own screenTitle where it has one, else its app bar's.
    readonly property string screenTitle: {
        const top = stack.currentItem
        if (!top)
            return ""
        if (top.screenTitle !== undefined)
            return top.screenTitle
        return top.header && top.header.title !== undefined ? top.header.title : ""
    }

    function show(route, replace) {
        const top = stack.currentItem
        if (route.isHome && top && top.route && top.route.isHome && replace) {
            top.route = route
            return
        }
        const properties = { route: route }
        if (replace)
            stack.replace(null, route.screenUrl, properties)
        else
            stack.push(route.screenUrl, properties)
    }

    function goBack() {
        const top = stack.currentItem
        if (top && typeof top.handleBack === "function" && top.handleBack())
            return
        if (stack.depth > 1)
            stack.pop()
    }

    Component.onCompleted: show(Router.resolve(Router.initialLocation), true)

    Connections {
        target: Router
        function onGoRequested(route) { stack.show(route, true) }
        function onPushRequested(route) { stack.show(route, false) }
        function onBackRequested() { stack.goBack() }
    }

    // The in-app PDF viewer has no location of its own: openLinkFile pushes it as a page.
    Connections {
        target: LinkOpener
        function onPdfRequested(link, title) {
            stack.push(Qt.resolvedUrl("../screens/pdf/PdfViewerScreen.qml"), { link: link, title: title })
        }
    }

    Shortcut {
        sequences: [StandardKey.Back, "Esc"]
        onActivated: stack.goBack()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: stack.goBack()
    }

    // Pages open upwards: the new one rises a little and fades in.
    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "y"; from: stack.height * 0.25; to: 0; duration: 250; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
    }
    pushExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 250 }
    }
    popEnter: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 200 }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "y"; from: 0; to: stack.height * 0.25; duration: 200; easing.type: Easing.InCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
        }
    }
    replaceEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
    }
    replaceExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
    }
}
