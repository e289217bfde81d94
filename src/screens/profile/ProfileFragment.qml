import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The profile tab: one scrolling column of cards in sections — the user's data (each opens the
// profile editor), practice and planning, personalisation, storage, other links with the static
// pages of the configuration, the version and sign-out. Tab moves from card to card and the
// column scrolls to the focused one.
Item {
    id: root

    // Room under the last card, so that the audio bar and toasts never cover it.
    readonly property real bottomInset: 80

    ProfileController {
        id: profile
    }

    function reveal(item) {
        const top = item.mapToItem(column, 0, 0).y
        const bottom = top + item.height
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 12)
        else if (bottom > flick.contentY + flick.height - root.bottomInset)
            flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height + root.bottomInset)
    }

    Flickable {
        id: flick

        objectName: "profileList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 12 + root.bottomInset
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column

            y: 12
            width: Math.min(flick.width - 16, 760)
            x: (flick.width - width) / 2
            spacing: 6

            ProfileSectionTitle {
                Layout.topMargin: 0
                text: "تنظیمات"
            }
            ProfileTile {
                objectName: "profileName"
                iconName: "person"
                text: profile.fullName
                trailing: "edit"
                Accessible.name: "ویرایش پروفایل: " + profile.fullName
                onClicked: profile.openProfileEditor()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "profileUsername"
                trailing: "edit"
                iconName: "phone_android"
                text: profile.username
                textLeftToRight: true
                Accessible.name: "ویرایش پروفایل: " + profile.username
                onClicked: profile.openProfileEditor()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "profileEmail"
                visible: profile.email !== ""
                trailing: "edit"
                iconName: "email"
                text: profile.email
                textLeftToRight: true
                Accessible.name: "ویرایش پروفایل: " + profile.email
                onClicked: profile.openProfileEditor()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "profileNationalCode"
                visible: profile.nationalCode !== ""
                trailing: "edit"
                iconName: "fingerprint"
                text: profile.nationalCode
                Accessible.name: "ویرایش پروفایل: " + profile.nationalCode
                onClicked: profile.openProfileEditor()
                onShown: item => root.reveal(item)
            }

            ProfileSectionTitle {
                text: "ابزارک ها"
            }
            ProfileTile {
                objectName: "testRandomCard"
                iconName: "shuffle"
                text: "تست زنی نامرتب"
                subtitle: " برای جلوگیری از تکرار ، تست ها به صورت تصادفی به شما نمایش داده می شود"
                trailing: "switch"
                switchOn: profile.testRandom
                onClicked: profile.toggleTestRandom()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "planModeCard"
                iconName: "schedule"
                text: "حالت برنامه ریزی"
                trailing: "switch"
                switchOn: profile.planMode
                onClicked: profile.togglePlanMode()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                iconName: "schedule"
                text: "تنظیمات برنامه ریزی"
                onClicked: profile.openPlanning()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "progressCard"
                iconName: "insights"
                text: "پیشرفت من"
                onClicked: Router.push("/progress")
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "analysisCard"
                iconName: "analytics"
                text: "تحلیل و بررسی"
                onClicked: profile.openAnalysis()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                iconName: "bookmarks"
                text: "نشانک ها"
                onClicked: profile.openBookmarks()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "myTestsCard"
                iconName: "library_books"
                text: "تست های من"
                onClicked: profile.openMyTests()
                onShown: item => root.reveal(item)
            }

            ProfileSectionTitle {
                text: "شخصی سازی"
            }
            ProfileTile {
                iconName: "memory"
                text: "شیوه یادگیری"
                trailing: "value"
                value: profile.algorithmText
                Accessible.name: text + ": " + value
                onClicked: profile.openAlgorithm()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "timerCard"
                iconName: "timer"
                text: "مدت زمان تست"
                trailing: "value"
                value: profile.timerText
                Accessible.name: text + ": " + value
                onClicked: profile.openTimer()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                iconName: "text_fields"
                text: "تنظیمات متن"
                subtitle: "شخصی سازی متن در بخش های تست زنی و خلاصه های طلایی"
                onClicked: profile.openTextDisplay()
                onShown: item => root.reveal(item)
            }
            ProfileTile {
                objectName: "darkModeCard"
                iconName: "dark_mode"
                text: "حالت شب"
                trailing: "switch"
                switchOn: profile.darkMode
                onClicked: profile.toggleDarkMode()
                onShown: item => root.reveal(item)
            }
            DesktopPreferenceCards {
                onShown: item => root.reveal(item)
            }

            ProfileSectionTitle {
                text: "ذخیره سازی"
            }
            ProfileTile {
                objectName: "cacheTile"
                iconName: "cached"
                text: "حافظه پنهان"
                trailing: profile.clearing ? "busy" : "delete"
                Accessible.name: profile.clearing ? "حافظه پنهان، در حال پاک کردن" : "پاک کردن حافظه پنهان"
                onClicked: profile.clearCache()
                onShown: item => root.reveal(item)
            }

            ProfileSectionTitle {
                text: "سایر"
            }
            ProfileTile {
                iconName: "support_agent"
                text: "پشتیبانی"
                onClicked: profile.openSupport()
                onShown: item => root.reveal(item)
            }
            Repeater {
                model: profile.pages
                ProfileTile {
                    required property var modelData
                    iconName: "info"
                    text: modelData.title
                    onClicked: profile.openPage(modelData.slug)
                    onShown: item => root.reveal(item)
                }
            }
            ProfileTile {
                objectName: "versionCard"
                iconName: profile.updateAvailable ? "system_update" : "info"
                text: "نسخه اپلیکیشن"
                subtitle: profile.updateText
                subtitleColor: "#90C02D"
                trailing: "value"
                value: profile.runningVersion
                valueLeftToRight: true
                valueColor: Theme.mutedText
                Accessible.name: profile.updateAvailable ? text + " " + value + "، " + subtitle : text + " " + value
                onClicked: profile.openUpdate()
                onShown: item => root.reveal(item)
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            ProfileTile {
                objectName: "logoutCard"
                iconName: "logout"
                text: "خروج از حساب کاربری"
                textColor: "#B92121"
                iconColor: "#B92121"
                onClicked: profile.logout()
                onShown: item => root.reveal(item)
            }
        }
    }
}
