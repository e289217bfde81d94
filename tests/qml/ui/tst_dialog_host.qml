import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 500
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TextField {
        id: editor

        width: 200
    }

    DialogHost {
        id: host
    }

    TestCase {
        name: "DialogHost"
        when: windowShown

        function cleanup() {
            Dialogs.dismissAll();
            tryCompare(host, "visible", false);
        }

        function openDialog(title) {
            const outcome = {
                "called": false,
                "result": "unset"
            };
            Dialogs.confirm(title, "بله", "خیر", function (result) {
                outcome.called = true;
                outcome.result = result;
            });
            tryCompare(host, "opened", true);
            return outcome;
        }

        function test_choice_data() {
            return [
                {
                    "tag": "positive option",
                    "button": "positiveButton",
                    "expected": true
                },
                {
                    "tag": "negative option",
                    "button": "negativeButton",
                    "expected": false
                },
                {
                    "tag": "tap outside",
                    "outside": true,
                    "expected": undefined
                },
                {
                    "tag": "escape",
                    "key": Qt.Key_Escape,
                    "expected": undefined
                }
            ];
        }

        function test_choice(data) {
            const outcome = openDialog("این بسته حذف شود؟");
            compare(host.contentItem.text, "این بسته حذف شود؟");
            if (data.button)
                mouseClick(findChild(host.footer, data.button));
            else if (data.outside)
                mouseClick(root, 4, 4);
            else
                keyClick(data.key);
            tryVerify(() => outcome.called);
            compare(outcome.result, data.expected);
            tryCompare(host, "visible", false);
            compare(Dialogs.current, null);
        }

        // Whatever had the keyboard before the dialog has it again afterwards, however the
        // dialog was closed.
        function test_focusComesBack_data() {
            return [
                { "tag": "option", "button": "negativeButton" },
                { "tag": "escape", "key": Qt.Key_Escape }
            ];
        }
        function test_focusComesBack(data) {
            editor.forceActiveFocus();
            openDialog("ادامه می دهید؟");
            verify(!editor.activeFocus);
            if (data.button)
                mouseClick(findChild(host.footer, data.button));
            else
                keyClick(data.key);
            tryCompare(host, "visible", false);
            verify(editor.activeFocus);
            keyClick(Qt.Key_A);
            compare(editor.text, "a");
            editor.clear();
        }

        function test_optionsInReadingOrder() {
            openDialog("خروج از حساب؟");
            const negative = findChild(host.footer, "negativeButton");
            const positive = findChild(host.footer, "positiveButton");
            compare(negative.contentItem.text, "خیر");
            compare(positive.contentItem.text, "بله");
            compare(positive.contentItem.color, Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary);
            // Right to left: the negative option comes first, on the right of the positive one,
            // and both sit at the end (left) of the dialog.
            const negativeX = negative.mapToItem(root, 0, 0).x;
            const positiveX = positive.mapToItem(root, 0, 0).x;
            verify(negativeX > positiveX);
            verify(positiveX < host.x + host.width / 2);
        }

        function test_newerDialogOnTop() {
            const first = openDialog("اول");
            const second = openDialog("دوم");
            compare(host.contentItem.text, "دوم");
            mouseClick(findChild(host.footer, "positiveButton"));
            tryVerify(() => second.called);
            compare(second.result, true);
            // The first one is still waiting and shows again.
            compare(host.contentItem.text, "اول");
            verify(host.visible);
            verify(!first.called);
            mouseClick(findChild(host.footer, "negativeButton"));
            tryVerify(() => first.called);
            compare(first.result, false);
        }
    }
}
