import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// Shows the newest confirmation dialog that Dialogs holds: the title, then the negative and
// the positive option. Tapping outside or Escape dismisses it without a value.
Dialog {
    id: root

    PopupName {
        popup: root
        name: root.request ? root.request.title : ""
    }

    readonly property ConfirmDialogRequest request: Dialogs.current
    // The dialog lives in the window's overlay, outside the screens' mirroring: it follows the
    // window's or the application's direction itself.
    readonly property bool rightToLeft: mirrored || Qt.application.layoutDirection === Qt.RightToLeft

    parent: Overlay.overlay
    z: 10
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 420)
    padding: 24
    bottomPadding: 16

    Overlay.modal: Rectangle {
        color: Theme.scrim
    }
    background: Rectangle {
        color: Theme.dialog
        radius: Theme.dialogRadius
        border.width: Theme.dark ? 1 : 0
        border.color: Theme.divider
    }

    contentItem: PrimaryText {
        objectName: "dialogTitle"
        LayoutMirroring.enabled: root.rightToLeft
        text: root.request ? root.request.title : ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    footer: Item {
        implicitHeight: actions.implicitHeight + 8
        LayoutMirroring.enabled: root.rightToLeft
        LayoutMirroring.childrenInherit: true

        // At the end of the line, in reading order: the negative option, then the positive.
        Row {
            id: actions

            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 8

            Button {
                objectName: "negativeButton"
                flat: true
                Accessible.name: root.request ? root.request.negativeText : ""
                contentItem: SecondaryText {
                    text: root.request ? root.request.negativeText : ""
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: if (root.request)
                    root.request.reject()
            }
            Button {
                objectName: "positiveButton"
                flat: true
                Accessible.name: root.request ? root.request.positiveText : ""
                contentItem: SecondaryText {
                    text: root.request ? root.request.positiveText : ""
                    // The dark theme's primary blue is too deep to read on the dark dialog.
                    color: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: if (root.request)
                    root.request.accept()
            }
        }
    }

    function sync() {
        if (request)
            open();
        else
            close();
    }

    // The keyboard focus goes back where it was once the dialog has gone; the popup itself
    // would leave it on the window's root, so typing would go nowhere.
    property Item returnFocus: null

    onRequestChanged: sync()
    Component.onCompleted: sync()
    onAboutToShow: returnFocus = parent.Window.activeFocusItem
    onClosed: {
        // Closed by the popup itself (outside tap, Escape) while a request is still open.
        if (request)
            request.dismiss();
        if (returnFocus && returnFocus.visible)
            returnFocus.forceActiveFocus();
        returnFocus = null;
    }
}
