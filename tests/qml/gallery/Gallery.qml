import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

ApplicationWindow {
    id: window

    property string page: "views"

    visible: true
    title: "Tavirel UI gallery"
    color: Theme.background
    font.family: Theme.fontFamily
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.bodyText

    Component.onCompleted: {
        if (page === "dialog")
            Dialogs.confirm("آیا می خواهید از حساب کاربری خود خارج شوید؟");
        if (page === "overlay")
            busy.show();
        if (page === "toast") {
            Toasts.displayTime = 600000;
            Toasts.showToastFail("ارتباط با سرور برقرار نشد");
        }
    }

    LoadingOverlay {
        id: busy
    }

    header: AppBarSimple {
        title: "المان های مشترک: " + window.page
        showBack: true

        ToolButton {
            contentItem: MaterialIcon {
                text: "search"
                color: Theme.onAppBar
            }
        }
        ToolButton {
            contentItem: MaterialIcon {
                text: "shopping_cart"
                color: Theme.onAppBar
            }
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: ({
                "views": views,
                "error": errorPage,
                "form": form,
                "dialog": form,
                "overlay": form,
                "toast": form,
                "art": art,
                "placeholders": placeholders,
                "longtext": longText,
                "longtextseam": longText
            })[window.page] || views
    }

    // A long legal text as the page screen shows it ("longtextseam": scrolled to where its first
    // piece meets the second).
    Component {
        id: longText

        Flickable {
            id: longFlick

            contentHeight: longBody.height + 28
            clip: true

            HtmlTextView {
                id: longBody

                x: (longFlick.width - width) / 2
                y: 14
                width: Math.min(longFlick.width, 900) - 28
                height: implicitHeight
                text: {
                    let html = "<h1>قوانین و مقررات</h1>"
                    for (let i = 1; html.length < 500000; ++i)
                        html += "<h3>ماده " + i + "</h3><p>متن ماده " + i + " با <strong>واژه های مهم</strong> و "
                                + "<a href=\"tavirel://support\">پیوند</a>، سطری پس از سطر دیگر و بندی پس از بند "
                                + "دیگر تا پایان ماده که باز هم ادامه دارد.</p>"
                    return html
                }
            }
            Timer {
                interval: 800
                running: window.page === "longtextseam"
                onTriggered: {
                    let seam = -1
                    for (let i = 0; i < longBody.children.length; ++i) {
                        const piece = longBody.children[i]
                        if (piece.objectName === "htmlText" && piece.y > 0 && (seam < 0 || piece.y < seam))
                            seam = piece.y
                    }
                    longFlick.contentY = Math.max(0, 14 + seam - longFlick.height / 2)
                }
            }
        }
    }

    Component {
        id: views

        Flickable {
            contentHeight: viewsColumn.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: viewsColumn

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                BoldText {
                    text: "متن پررنگ: آزمون وکالت ۱۴۰۳"
                }
                PrimaryText {
                    text: "متن اصلی: حقوق مدنی، جلد اول"
                }
                SecondaryText {
                    text: "متن فرعی: ۲۵ سوال باقی مانده"
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    LabelView {
                        text: "بسته شده"
                    }
                    LabelView {
                        text: "۱۲۰ سوال"
                        color: Theme.brand
                    }
                    LabelView {
                        text: "پاسخ داده شده"
                        color: "#2E7D32"
                    }
                    LabelView {
                        text: "۳"
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 48
                    color: Theme.card
                    radius: 8

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 8

                        MaterialIcon {
                            text: "play_arrow"
                            color: Theme.primary
                        }
                        TextScroll {
                            Layout.fillWidth: true
                            text: "جلسه دوم: قواعد عمومی قراردادها و شرایط اساسی صحت معامله (ماده ۱۹۰ قانون مدنی)"
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 48
                    color: Theme.card
                    radius: 8

                    TextScroll {
                        anchors.fill: parent
                        anchors.margins: 12
                        text: "عنوان کوتاه"
                    }
                }
                LoadMoreView {
                    Layout.fillWidth: true
                }
                LoadMoreView {
                    Layout.fillWidth: true
                    loading: true
                }
                EmptyTestsView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                }
            }
        }
    }

    Component {
        id: errorPage

        ErrorView {
            showRetry: true
        }
    }

    Component {
        id: form

        Flickable {
            contentHeight: formColumn.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: formColumn

                x: 16
                y: 16
                width: Math.min(parent.width - 32, 480)
                spacing: 12

                CustomTextField {
                    id: phone

                    Layout.fillWidth: true
                    textFieldType: TextFieldType.PHONE
                    nextFocus: password
                    decoration: InputDecoration {
                        hint: "شماره موبایل"
                        icon: "phone_iphone"
                    }
                }
                CustomTextField {
                    id: password

                    Layout.fillWidth: true
                    textFieldType: TextFieldType.PASSWORD
                    text: "12345"
                    decoration: InputDecoration {
                        hint: "رمز عبور"
                        icon: "lock"
                    }
                    Component.onCompleted: validate()
                }
                CustomTextField {
                    Layout.fillWidth: true
                    textFieldType: TextFieldType.PASSWORD
                    text: "secret-pass"
                    passwordShown: true
                    decoration: InputDecoration {
                        hint: "تکرار رمز عبور"
                        icon: "lock"
                    }
                }
                CustomTextField {
                    Layout.fillWidth: true
                    textFieldType: TextFieldType.EMAIL
                    text: "ali@mail"
                    decoration: InputDecoration {
                        hint: "ایمیل"
                        icon: "email"
                    }
                    Component.onCompleted: validate()
                }
                CustomTextField {
                    Layout.fillWidth: true
                    textFieldType: TextFieldType.MULTILINE
                    minLines: 3
                    text: "متن پیام پشتیبانی که در چند خط نوشته می شود.\nخط دوم پیام."
                    decoration: InputDecoration {
                        hint: "متن پیام"
                    }
                }
                CustomTextField {
                    Layout.fillWidth: true
                    textFieldType: TextFieldType.NAME
                    enabled: false
                    text: "زهرا احمدی"
                    decoration: InputDecoration {
                        hint: "نام"
                        icon: "person"
                    }
                }
                Button {
                    Layout.fillWidth: true
                    highlighted: true
                    text: "ورود"
                    onClicked: {
                        phone.validate();
                        password.validate();
                    }
                }
            }
        }
    }

    Component {
        id: art

        Flickable {
            contentHeight: grid.implicitHeight + 32
            clip: true

            GridLayout {
                id: grid

                x: 16
                y: 16
                width: parent.width - 32
                columns: Math.max(1, Math.floor(width / 220))
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: ["logo", "error", "box", "task_done", "empty_cart", "placeholder", "bg_login", "", "http://127.0.0.1:9/missing.png"]

                    ColumnLayout {
                        required property string modelData

                        spacing: 4

                        Rectangle {
                            Layout.preferredWidth: 200
                            Layout.preferredHeight: 150
                            color: Theme.card
                            radius: 8

                            CachedNetworkImage {
                                anchors.fill: parent
                                anchors.margins: 4
                                path: modelData === "" || modelData.startsWith("http") ? modelData : "assets/images/" + modelData + ".png"
                            }
                        }
                        SecondaryText {
                            text: modelData === "" ? "(بدون آدرس)" : modelData
                            elide: Text.ElideMiddle
                            Layout.maximumWidth: 200
                        }
                    }
                }
            }
        }
    }

    Component {
        id: placeholders

        Shimmer {
            Column {
                width: parent.width

                PlaceholderAppBar {
                    width: parent.width
                }
                PlaceholderSlider {
                    width: parent.width
                }
                PlaceholderLine {
                    width: parent.width
                    lineWidth: 140
                }
                Repeater {
                    model: 3

                    PlaceholderCard {
                        width: parent.width
                    }
                }
                PlaceholderLine {
                    width: parent.width
                }
                PlaceholderCard {
                    width: parent.width
                    cardHeight: 100
                }
            }
        }
    }

    ToastHost {}
    DialogHost {}
    OverlayHost {}
}
