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
    // The list's own move has a curve of its own; slides are moved by slideMove instead.
    Binding {
        target: slides.contentItem
        property: "highlightMoveDuration"
        value: 0
    }

    // Shows slide `index`: the label and the dots follow at once, the slide moves over 400 ms,
    // starting slowly.
    function goTo(index) {
        if (index < 0 || index >= slides.count || index === slides.currentIndex)
            return
        const view = slides.contentItem
        slideMove.stop()
        const from = view.contentX
        slides.currentIndex = index
        const to = view.contentX
        if (Math.abs(to - from) < 1)
            return
        view.contentX = from
        slideMove.from = from
        slideMove.to = to
        slideMove.start()
    }

    NumberAnimation {
        id: slideMove

        objectName: "slideMove"
        target: slides.contentItem
        property: "contentX"
        duration: 400
        easing.type: Easing.InQuad
    }


    SwipeView {
        id: slides
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: nextButton.clicked()
        Keys.onEnterPressed: nextButton.clicked()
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

    AbstractButton {
        id: skipButton

        objectName: "skipButton"
        text: "رد کردن"
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        anchors.top: parent.top
        anchors.topMargin: 40 - topPadding
        anchors.right: parent.right
        anchors.rightMargin: 16 - rightPadding
        padding: 8
        hoverEnabled: true
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: controller.skip()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Label {
            text: skipButton.text
            textFormat: Text.PlainText
            color: Theme.brand
            font.pixelSize: 15
        }
        background: Rectangle {
            radius: 6
            color: skipButton.hovered || skipButton.pressed ? Qt.rgba(0.07, 0.34, 0.98, 0.08) : "transparent"
            border.width: skipButton.visualFocus ? 2 : 0
            border.color: Theme.brand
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
            spacing: 0
            Repeater {
                model: slides.count
                delegate: AbstractButton {
                    id: dot

                    required property int index
                    readonly property bool current: index === slides.currentIndex

                    objectName: "pageDot" + index
                    focusPolicy: Qt.StrongFocus
                    // A target larger than the dot itself, for the mouse and the finger.
                    implicitWidth: dotShape.width + 8
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.name: "صفحه " + (index + 1) + " از " + slides.count
                    Accessible.selected: current
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: page.goTo(index)
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: dot.visualFocus ? 2 : 0
                        border.color: Theme.brand
                    }
                    contentItem: Item {
                        Rectangle {
                            id: dotShape

                            anchors.centerIn: parent
                            width: dot.current ? 22 : 8
                            height: 8
                            radius: 4
                            color: dot.current ? Theme.brand : "#C5CAE9"
                            Behavior on width { NumberAnimation { duration: 200 } }
                        }
                    }
                }
            }
        }
        Button {
            id: nextButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: controller.buttonLabel(slides.currentIndex)
            Accessible.role: Accessible.Button
            Accessible.name: text
            Material.background: Theme.brand
            Material.foreground: Theme.onPrimary
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                const next = controller.next(slides.currentIndex)
                if (next >= 0)
                    page.goTo(next)
            }
        }
    }
}
