import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The text-style dialog: font size, line height, word and letter spacing, each applied at once
// so the text behind the dialog changes while the user moves a slider. While a slider is dragged
// the other rows and the labels fade out, the buttons hide and the dialog turns transparent, so
// the text underneath shows. "تنظیم مجدد" brings back the defaults and keeps the dialog open;
// "تایید", Escape or a tap outside closes it, and every close syncs the user with the service.
Popup {
    id: root

    PopupName {
        popup: root
        name: "تنظیمات متن"
    }

    // The slider being dragged: 0 font size, 1 line height, 2 word spacing, 3 letter spacing;
    // -1 when none is.
    property int activeSlider: -1
    readonly property bool dragging: activeSlider >= 0
    readonly property var _state: UserBloc.state
    readonly property bool _rightToLeft: mirrored || Qt.application.layoutDirection === Qt.RightToLeft

    function _drag(index, active) {
        if (active)
            activeSlider = index
        else if (activeSlider === index)
            activeSlider = -1
    }

    objectName: "dialogFontSize"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 150 * DesignScale.scaleWidth)
    padding: 16
    modal: true
    focus: true
    Material.accent: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onClosed: {
        activeSlider = -1
        UserBloc.synced()
    }

    Overlay.modal: Rectangle {
        color: root.dragging ? "transparent" : Theme.scrim
        Behavior on color { ColorAnimation { duration: 100 } }
    }

    background: Rectangle {
        objectName: "dialogFontSizeBackground"
        radius: 12
        color: root.dragging ? "transparent" : Theme.background
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root._rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8

        TextStyleRow {
            objectName: "fontSizeRow"
            Layout.fillWidth: true
            label: "اندازه فونت متن"
            icon: "text_fields"
            from: 14
            to: 24
            stepSize: 1
            showValue: true
            storedValue: root._state.fontSize
            faded: root.dragging
            fadeSlider: root.activeSlider !== 0
            onMoved: value => UserBloc.fontSizeUpdated(Math.round(value))
            onDragging: active => root._drag(0, active)
        }
        TextStyleRow {
            objectName: "lineHeightRow"
            Layout.fillWidth: true
            label: "ارتفاع بین خطوط"
            icon: "height"
            from: 1
            to: 4
            storedValue: root._state.lineHeight
            faded: root.dragging
            fadeSlider: root.activeSlider !== 1
            onMoved: value => UserBloc.heightUpdated(value)
            onDragging: active => root._drag(1, active)
        }
        TextStyleRow {
            objectName: "wordSpaceRow"
            Layout.fillWidth: true
            label: "فاصله بین کلمات"
            icon: "space_bar"
            from: 0.04
            to: 10
            storedValue: root._state.wordSpace
            faded: root.dragging
            fadeSlider: root.activeSlider !== 2
            onMoved: value => UserBloc.wordSpaceUpdated(value)
            onDragging: active => root._drag(2, active)
        }
        TextStyleRow {
            objectName: "letterSpaceRow"
            Layout.fillWidth: true
            label: "فاصله بین حروف"
            icon: "space_bar"
            from: 0
            to: 3
            storedValue: root._state.letterSpacing
            faded: root.dragging
            fadeSlider: root.activeSlider !== 3
            onMoved: value => UserBloc.letterSpaceUpdated(value)
            onDragging: active => root._drag(3, active)
        }

        RowLayout {
            objectName: "fontSizeButtons"
            Layout.fillWidth: true
            visible: !root.dragging

            Button {
                objectName: "resetTextStyle"
                flat: true
                text: "تنظیم مجدد"
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: PrimaryText {
                    size: 14
                    text: parent.text
                    color: "#B92121"
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: UserBloc.resetTextStyle()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "confirmTextStyle"
                flat: true
                text: "تایید"
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: PrimaryText {
                    size: 14
                    text: parent.text
                    color: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: root.close()
            }
        }
    }
}
