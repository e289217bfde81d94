import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The reminder's time of day: hour and minute in Persian digits, written as a clock is, hour
// first from the left. Arrow keys, the wheel or typed digits change them.
Pane {
    id: root

    signal shown(Item item)

    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6

    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.card
    }

    component ClockField: SpinBox {
        id: field

        property int digits: 2

        editable: true
        focusPolicy: Qt.StrongFocus
        font.pixelSize: 16
        // In the window's Persian locale: "۰۵".
        textFromValue: function(value, locale) {
            const text = Number(value).toLocaleString(locale, "f", 0)
            return text.length < digits ? Number(0).toLocaleString(locale, "f", 0) + text : text
        }
        valueFromText: function(text, locale) {
            return Number.fromLocaleString(locale, text)
        }
        onActiveFocusChanged: if (activeFocus) root.shown(field)
    }

    contentItem: RowLayout {
        spacing: 12

        MaterialIcon {
            text: "schedule"
            color: Theme.secondary
            size: 24
        }
        PrimaryText {
            Layout.fillWidth: true
            size: 15
            text: "ساعت یادآوری"
            color: Theme.bodyText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            // A clock reads left to right even in right-to-left text.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 6

            ClockField {
                id: hourField
                objectName: "reminderHour"
                from: 0
                to: 23
                value: DailyReminder.hour
                Accessible.name: "ساعت یادآوری"
                onValueModified: DailyReminder.setTime(value, minuteField.value)
            }
            PrimaryText {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                text: ":"
                color: Theme.bodyText
            }
            ClockField {
                id: minuteField
                objectName: "reminderMinute"
                from: 0
                to: 59
                value: DailyReminder.minute
                Accessible.name: "دقیقه یادآوری"
                onValueModified: DailyReminder.setTime(hourField.value, value)
            }
        }
    }
}
