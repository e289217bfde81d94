import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The Jalali date-range picker: one month at a time, Saturday-first weeks laid out right to left.
// openWith() sets the bounds and the initial range; accepted(start, end) reports a confirmed
// range; closing it any other way changes nothing. The grid takes the keyboard: arrows move by
// day and week, Page Up/Down by month, Enter picks.
Popup {
    id: root

    PopupName {
        popup: root
        name: root.picker.rangeText
    }

    readonly property alias picker: picker

    // The confirmed range is read from picker (confirmedStart/End) by whoever opened it.
    signal accepted

    // Call after the picker was opened on its bounds and range (from C++, where dates stay days).
    function show() {
        root.open()
        grid.forceActiveFocus()
    }

    modal: true
    Overlay.modal: Rectangle { color: Theme.scrim }
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 24 : 360, 380)
    padding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: Theme.dialogRadius; color: Theme.dialog }

    // A popup takes the window's input until its exit transition has ended, and an item of
    // opacity 0 still takes presses. The style's exit shrinks for 70 ms after it has faded out,
    // and a tap that looked as if it reached the form was taken by the gone picker. Both
    // animations end together here, so the picker holds the input only while it can be seen.
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 1; to: 0.9; duration: 150; easing.type: Easing.OutQuint }
    }

    JalaliRangePicker {
        id: picker

        onAccepted: {
            root.close()
            root.accepted()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8

        BoldText {
            objectName: "pickerRange"
            Layout.fillWidth: true
            text: picker.rangeText
            size: 15
            color: Theme.primaryText
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true

            ToolButton {
                objectName: "previousMonth"
                enabled: picker.canGoPrevious
                Accessible.name: "ماه قبل"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "chevron_right"; color: parent.enabled ? Theme.bodyText : Theme.hint }
                onClicked: picker.previousMonth()
            }
            BoldText {
                objectName: "pickerTitle"
                Layout.fillWidth: true
                text: picker.title
                size: 15
                horizontalAlignment: Text.AlignHCenter
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: picker.canGoNext
                Accessible.name: "ماه بعد"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "chevron_left"; color: parent.enabled ? Theme.bodyText : Theme.hint }
                onClicked: picker.nextMonth()
            }
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 7
            columnSpacing: 0
            rowSpacing: 0
            Repeater {
                model: ["ش", "ی", "د", "س", "چ", "پ", "ج"]
                SecondaryText {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: modelData
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
        GridLayout {
            id: grid

            objectName: "pickerGrid"
            Layout.fillWidth: true
            columns: 7
            columnSpacing: 0
            rowSpacing: 2
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: picker.title + "، " + picker.focusText

            Keys.onPressed: event => {
                if (picker.handleKey(event.key))
                    event.accepted = true
            }

            Repeater {
                model: picker.cells
                Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 40
                    color: modelData.start || modelData.end ? Theme.primary
                         : modelData.inRange ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
                         : "transparent"
                    radius: modelData.start || modelData.end ? 20 : 0
                    border.width: modelData.focused && grid.activeFocus ? 2 : (modelData.today ? 1 : 0)
                    border.color: modelData.focused && grid.activeFocus ? Theme.focusRing : Theme.primary
                    Accessible.role: Accessible.Cell
                    Accessible.name: modelData.name
                    Accessible.selected: modelData.inRange

                    PrimaryText {
                        anchors.centerIn: parent
                        text: modelData.text
                        size: 14
                        color: modelData.start || modelData.end ? Theme.onPrimary
                             : modelData.enabled ? Theme.bodyText : Theme.hint
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: modelData.enabled
                        onClicked: {
                            picker.tapDay(modelData.julianDay)
                            grid.forceActiveFocus()
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "pickerCancel"
                flat: true
                text: "لغو"
                font: Typography.primaryTypographyStyle(14)
                onClicked: root.close()
            }
            Button {
                objectName: "pickerConfirm"
                flat: true
                text: "تایید"
                enabled: picker.canConfirm
                font: Typography.primaryTypographyStyle(14)
                Material.foreground: Theme.primaryText
                onClicked: picker.confirm()
            }
        }
    }
}
