import QtQuick
import QtQuick.Templates as T

// Names a popup for screen readers. A Popup has no accessible name of its own: the name belongs to
// its popup item (the content's parent), which is what a screen reader announces as the dialog.
QtObject {
    id: holder

    required property T.Popup popup
    property string name

    Component.onCompleted: {
        if (popup.contentItem && popup.contentItem.parent)
            popup.contentItem.parent.Accessible.name = Qt.binding(() => holder.name)
    }
}
