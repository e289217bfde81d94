import QtQuick
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 200

    TextScroll {
        id: fitting

        width: 400
        text: "عنوان کوتاه"
    }
    TextScroll {
        id: wide

        y: 60
        width: 120
        text: ""
    }
    SignalSpy {
        id: checks

        target: fitting.engine
        signalName: "checked"
    }

    TestCase {
        readonly property string wideText: "فایل صوتی جلسه اول: مقدمه‌ای بر آیین دادرسی مدنی"

        name: "TextScroll"
        when: windowShown

        function init() {
            wide.text = wideText;
        }

        function test_textThatFitsDoesNotMove() {
            const startX = fitting.children[0].x;
            checks.clear();
            // Text that fits has nothing to start: no check wakes for it.
            wait(6 * 50);
            compare(checks.count, 0);
            compare(fitting.running, false);
            compare(fitting.offset, 0);
            compare(fitting.displayText, "عنوان کوتاه");
            compare(fitting.children[0].x, startX);
            // Right to left: the text stands at the right edge.
            fuzzyCompare(fitting.children[0].x + fitting.children[0].width, fitting.width, 0.5);
        }

        function test_textTooWideScrollsEndlessly() {
            tryCompare(wide, "running", true);
            compare(wide.displayText, wide.text + " " + wide.text);
            tryVerify(() => wide.offset > 0);
        }

        function test_newTextStartsOver() {
            tryCompare(wide, "running", true);
            wide.text = "متن دیگر";
            compare(wide.running, false);
            compare(wide.offset, 0);
            compare(wide.displayText, "متن دیگر");
        }
    }
}
