import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The cards of this computer's own preferences (kept on this computer, never sent to the
// service): the daily reminder with its time, running in the background, and start at login.
ColumnLayout {
    id: root

    signal shown(Item item)

    Layout.fillWidth: true
    spacing: 6

    ProfileTile {
        objectName: "reminderCard"
        iconName: "notifications"
        text: "یادآوری روزانه"
        subtitle: DailyReminder.statusText
        subtitleColor: Theme.error
        trailing: "switch"
        switchOn: DailyReminder.enabled
        Accessible.description: DailyReminder.statusText
        onClicked: DailyReminder.toggle()
        onShown: item => root.shown(item)
    }
    ReminderTimeCard {
        objectName: "reminderTimeCard"
        visible: DailyReminder.enabled
        onShown: item => root.shown(item)
    }
    ProfileTile {
        objectName: "backgroundCard"
        iconName: "layers"
        text: "اجرا در پس زمینه"
        subtitle: BackgroundMode.statusText !== "" ? BackgroundMode.statusText
                                                   : "با بستن پنجره، برنامه در سینی سیستم می ماند"
        subtitleColor: BackgroundMode.statusText !== "" ? Theme.error : Theme.mutedText
        trailing: "switch"
        switchOn: BackgroundMode.enabled
        Accessible.description: subtitle
        onClicked: BackgroundMode.toggle()
        onShown: item => root.shown(item)
    }
    ProfileTile {
        objectName: "startAtLoginCard"
        iconName: "login"
        text: "اجرا هنگام ورود به سیستم"
        subtitle: "برنامه پنهان در سینی سیستم باز می شود"
        trailing: "switch"
        switchOn: StartAtLogin.enabled
        Accessible.description: subtitle
        onClicked: StartAtLogin.toggle()
        onShown: item => root.shown(item)
    }
}
