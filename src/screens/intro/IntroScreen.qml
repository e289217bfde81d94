import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The configuration's intro slides, shown once per store lifetime.
Page {
    id: page

    property var route

    // The slides keep their light look in both modes.
    background: Rectangle { color: "white" }

    IntroController { id: controller }
    Component.onCompleted: Qt.callLater(controller.shown) // after the first frame

    // The swipe view's list keeps an unseen highlight the size of a slide; at the list's default
    // pace it took seconds to follow each change of width, drawing frames all the while.
    Binding {
        target: slides.contentItem
        property: "highlightResizeDuration"
        value: 0
    }

    SwipeView {
        id: slides
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: nextButton.clicked()
        // Qt 6.4's swipe view loses its place on resize when mirrored, so it runs left to right;
        // the slides themselves are centred and read right to left as usual.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Repeater {
            model: controller.slides
            delegate: Flickable {
                required property var modelData
                // The swipe view hands its focus to the slide shown.
                Accessible.role: Accessible.Pane
                Accessible.name: modelData.title
                contentHeight: Math.max(height, column.implicitHeight + 120)
                clip: true
                Column {
                    id: column
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width - 32, 700)
                    Item { width: 1; height: 40 }
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(500 * DesignScale.scaleHeight, parent.width)
                        height: Math.min(500 * DesignScale.scaleHeight * 0.7, page.height * 0.5)
                        source: ImageSources.resolve(modelData.imagePath)
                        // Drawn at the size shown: at a fixed 1000 wide each slide kept megabytes
                        // of pixels (and as many again in its texture).
                        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
                        fillMode: Image.PreserveAspectFit
                    }
                    Item { width: 1; height: 48 }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: 16 * DesignScale.scaleText
                        color: "black"
                    }
                    Item { width: 1; height: 16 }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: modelData.subtitle
                        textFormat: Text.PlainText
                        font.pixelSize: 14 * DesignScale.scaleText
                        lineHeight: 1.4
                        color: "#424242"
                    }
                }
            }
        }
    }

    Label {
        text: "رد کردن"
        textFormat: Text.PlainText
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: controller.skip()
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.right: parent.right
        anchors.rightMargin: 16
        color: Theme.brand
        font.pixelSize: 15
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            cursorShape: Qt.PointingHandCursor
            onClicked: controller.skip()
        }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 30
        height: nextButton.implicitHeight

        // Page dots; the first slide's dot is at the start of the line (the right).
        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Repeater {
                model: slides.count
                delegate: Rectangle {
                    required property int index
                    width: index === slides.currentIndex ? 22 : 8
                    height: 8
                    radius: 4
                    color: index === slides.currentIndex ? Theme.brand : "#C5CAE9"
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Accessible.role: Accessible.Button
                    Accessible.name: "صفحه " + (index + 1) + " از " + slides.count
                    Accessible.selected: index === slides.currentIndex
                    Accessible.onPressAction: slides.currentIndex = index
                    TapHandler { onTapped: slides.currentIndex = index }
                }
            }
        }
        Button {
            id: nextButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: controller.buttonLabel(slides.currentIndex)
            Material.background: Theme.brand
            Material.foreground: Theme.onPrimary
            onClicked: {
                const next = controller.next(slides.currentIndex)
                if (next >= 0 && next !== slides.currentIndex)
                    slides.currentIndex = next
            }
        }
    }
}
