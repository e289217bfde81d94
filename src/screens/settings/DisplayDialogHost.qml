import QtQuick
import Tavirel

// Shows the text-style and question-timer dialogs when DisplayDialogs asks for them.
Item {
    DialogFontSize {
        id: textStyle
    }
    DialogTestTimer {
        id: timer
    }
    Connections {
        target: DisplayDialogs

        function onTextStyleRequested() {
            textStyle.open()
        }
        function onTimerTestRequested() {
            timer.open()
        }
    }
}
