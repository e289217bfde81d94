import QtQuick
import QtQuick.Controls
import Tavirel

// One question card per entry of the run, side by side, moved by the controller: a move slides
// over 300 ms, a new list jumps. Only the settled card on screen takes an answer, and only while
// its question is open; every card takes the pointer for scrolling and links.
ListView {
    id: pager

    required property TestScreenController controller
    readonly property bool settled: !slide.running
    readonly property bool takesAnswer: settled && controller.questionOpen

    objectName: "questionPager"
    orientation: ListView.Horizontal
    interactive: false
    clip: true
    highlightFollowsCurrentItem: false
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    model: controller.questions
    currentIndex: -1

    // Chooses the option shown at `position` on the card on screen.
    function choose(position) {
        if (!takesAnswer || !currentItem)
            return false;
        return currentItem.card.choose(position);
    }

    function follow() {
        const index = controller.currentIndex;
        if (index < 0 || index >= count) {
            currentIndex = -1;
            return;
        }
        slide.stop();
        const from = contentX;
        currentIndex = index;
        positionViewAtIndex(index, ListView.Beginning);
        if (!controller.animateMove)
            return;
        const to = contentX;
        if (Math.abs(to - from) < 1)
            return;
        contentX = from;
        slide.from = from;
        slide.to = to;
        slide.start();
    }

    NumberAnimation {
        id: slide

        target: pager
        property: "contentX"
        duration: 300
        easing.type: Easing.InQuad
    }

    Connections {
        target: pager.controller

        function onCurrentChanged() {
            pager.follow();
        }
    }
    onCountChanged: if (currentIndex !== controller.currentIndex) Qt.callLater(follow)
    // A new width puts the card on screen in place at once, once the cards have taken that width:
    // a slide under way was aimed with the old width and ended on a neighbour.
    onWidthChanged: if (currentIndex >= 0) Qt.callLater(keepPlace)
    function keepPlace() {
        if (currentIndex < 0)
            return;
        slide.stop();
        forceLayout();
        positionViewAtIndex(currentIndex, ListView.Beginning);
    }
    Component.onCompleted: follow()

    delegate: Item {
        id: cell

        required property int index
        required property var test
        readonly property bool isCurrent: index === pager.controller.currentIndex
        readonly property TestCard card: page.card

        width: pager.width
        height: pager.height

        TestPageView {
            id: page

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            test: cell.test
            timeUp: cell.isCurrent && pager.controller.countdown.timeUp
            // A card that is sliding, or whose question is closed, still scrolls and follows its
            // links; only a choice is refused.
            takesAnswer: cell.isCurrent && pager.takesAnswer
            onAnswered: (position, correct) => pager.controller.answer(cell.index, correct)
        }
    }

    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: if (!active) pager.controller.swiped(centroid.velocity.x)
    }
}
