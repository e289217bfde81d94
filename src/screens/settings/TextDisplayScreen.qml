import QtQuick
import QtQuick.Controls
import Tavirel

// The text settings page ("/settings/display"): a sample heading and paragraph drawn with the
// user's text settings, the display toolbar below them, and the text-style dialog, which opens by
// itself after the first frame.
Page {
    id: page

    property var route
    property bool _dialogAsked: false

    readonly property string sampleHeading: "لورم ایپسوم متن ساختگی با تولید سادگی"
    readonly property string sampleParagraph: "لورم ایپسوم متن ساختگی با تولید سادگی نامفهوم از صنعت چاپ، و با استفاده از طراحان گرافیک است، چاپگرها و متون بلکه روزنامه و مجله در ستون و سطرآنچنان که لازم است، و برای شرایط فعلی تکنولوژی مورد نیاز، و کاربردهای متنوع با هدف بهبود ابزارهای کاربردی می باشد، کتابهای زیادی در شصت و سه درصد گذشته حال و آینده، شناخت فراوان جامعه و متخصصان را می طلبد، تا با نرم افزارها شناخت بیشتری را برای طراحان رایانه ای علی الخصوص طراحان خلاقی، و فرهنگ پیشرو در زبان فارسی ایجاد کرد، در این صورت می توان امید داشت که تمام و دشواری موجود در ارائه راهکارها، و شرایط سخت تایپ به پایان رسد و زمان مورد نیاز شامل حروفچینی دستاوردهای اصلی، و جوابگوی سوالات پیوسته اهل دنیای موجود طراحی اساسا مورد استفاده قرار گیرد."

    objectName: "textDisplayScreen"
    background: Rectangle { color: Theme.background }

    Component.onCompleted: StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")

    // After the first frame of this page, once.
    Connections {
        target: page.Window.window
        enabled: !page._dialogAsked

        function onFrameSwapped() {
            page._dialogAsked = true
            DisplayDialogs.showChangeTextStyle()
        }
    }

    // Back closes the page, or leads to the profile when there is nothing under it.
    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.push("/profile")
    }

    header: AppBarSimple {
        title: "تنظیمات متن"
        showBack: true
        onBackTapped: page.close()
    }

    Flickable {
        id: flick

        objectName: "textDisplayBody"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        contentWidth: width
        contentHeight: sample.height + 24
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: sample

            x: 12
            y: 12
            width: flick.width - 24
            spacing: 8

            HtmlTextView {
                objectName: "sampleHeading"
                width: parent.width
                height: implicitHeight
                text: page.sampleHeading
                applySettings: true
                style: Typography.boldTypographyStyle()
            }
            HtmlTextView {
                objectName: "sampleParagraph"
                width: parent.width
                height: implicitHeight
                text: page.sampleParagraph
                applySettings: true
                style: Typography.secondaryTypographyStyle()
            }
        }
    }


    footer: Item {
        implicitHeight: toolbar.height + 8

        DisplayToolbarView {
            id: toolbar

            anchors.centerIn: parent
            barWidth: Math.min(page.width, 900) - 24
        }
    }
}
