import QtQuick
import QtQuick.Controls
import Tavirel

// One question and its options, as a list that bounces at its ends: the question first, then one
// card per option in an order shuffled once for this card. It takes one answer (answered() with
// the option's position in the shown order and whether it is right) and then shows the right
// option in green and a wrong choice in red; when time is up the right option shows and nothing
// can be chosen.
ListView {
    id: root

    // The question (a Test value).
    property var test
    property bool timeUp: false
    // Whether a tap or key on an option chooses it now.
    property bool takesAnswer: true
    // The card's logic, for the screen that places it.
    readonly property TestCard card: testCard

    signal answered(int position, bool correct)

    objectName: "testPageView"
    clip: true
    spacing: 8
    boundsBehavior: Flickable.DragAndOvershootBounds
    activeFocusOnTab: false
    keyNavigationEnabled: false
    ScrollBar.vertical: AppScrollBar {}

    TestCard {
        id: testCard

        test: root.test
        timeUp: root.timeUp
        onAnswered: (position, correct) => root.answered(position, correct)
    }

    model: testCard

    header: Item {
        width: ListView.view.width
        height: question.height + 20

        HtmlTextView {
            id: question

            objectName: "questionText"
            x: 4
            y: 8
            width: parent.width - 8
            height: implicitHeight
            text: root.test ? root.test.title : ""
            applySettings: true
            style: Typography.boldTypographyStyle()
        }
    }

    delegate: TestOptionCard {
        required property int index
        required property var model

        objectName: "option" + index
        width: ListView.view.width
        title: model.title
        look: model.look
        onClicked: if (root.takesAnswer) testCard.choose(index)
    }
}
