import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

// What keeps frames cheap: a screen settled on the stack draws no background of its own (the
// window is cleared to that colour), and a busy indicator turns only while it can be seen.
Item {
    id: root

    width: 400
    height: 400

    Component {
        id: screen

        Page {
            background: ScreenBackground {}
        }
    }

    StackView {
        id: stack

        anchors.fill: parent
        initialItem: screen
    }

    Spinner {
        id: spinner

        running: true
    }

    TestCase {
        name: "FrameCost"
        when: windowShown

        function test_settledScreenDrawsNoBackground() {
            const first = stack.currentItem;
            tryCompare(first.StackView, "status", StackView.Active);
            compare(first.background.visible, false);

            const second = stack.push(screen);
            // While the new screen moves in, both cover what lies under them.
            verify(stack.busy);
            compare(second.background.visible, true);
            compare(first.background.visible, true);
            tryCompare(stack, "busy", false);
            compare(second.background.visible, false);

            // A screen outside a stack keeps its background.
            const alone = screen.createObject(root);
            compare(alone.background.visible, true);
            alone.destroy();
            stack.pop(null, StackView.Immediate);
        }

        function test_spinnerTurnsOnlyWhileShownAndRunning() {
            const arc = spinner.contentItem;
            tryCompare(arc, "turning", true);
            spinner.visible = false;
            compare(arc.turning, false);
            spinner.visible = true;
            compare(arc.turning, true);
            spinner.running = false;
            compare(arc.turning, false);
            spinner.running = true;
            compare(arc.turning, true);
        }
    }
}
