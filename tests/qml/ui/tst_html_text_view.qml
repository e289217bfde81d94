import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 400

    Column {
        width: parent.width

        TextField {
            id: before
            width: 200
        }
        HtmlTextView {
            id: view
            width: 500
            text: "<p>متن <a href=\"javascript:x()\">بد</a> <a href=\"https://example.com/a\">یک</a>"
                  + " و <a href=\"tavirel://leaderboard\">دو</a></p>"
        }
        HtmlTextView {
            id: noLinks
            width: 500
            text: "<p>بدون پیوند</p>"
        }
        Button {
            id: after
            text: "بعدی"
        }
    }

    TestCase {
        name: "HtmlTextView"
        when: windowShown

        function test_tabMovesThroughFollowableLinksThenLeaves() {
            compare(view.links, ["https://example.com/a", "tavirel://leaderboard"])
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(view.activeFocus)
            compare(view.focusedLink, 0)
            keyClick(Qt.Key_Tab)
            compare(view.focusedLink, 1)
            keyClick(Qt.Key_Backtab)
            compare(view.focusedLink, 0)
            keyClick(Qt.Key_Tab)
            // Past the last link the focus goes on, over a text without links.
            keyClick(Qt.Key_Tab)
            verify(after.activeFocus)
            verify(!noLinks.activeFocus)
            compare(view.focusedLink, -1)
        }
    }
}
