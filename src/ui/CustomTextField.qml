import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// A form field. Its type decides the default validation (see TextFieldRules), capitalisation,
// the Enter key and, for PASSWORD, hidden text with an eye to show it. validate() checks the
// text with the caller's validator, else the default, and shows the failure under the field.
FocusScope {
    id: root

    property int textFieldType: TextFieldType.OTHER
    property InputDecoration decoration: InputDecoration {}
    // The field to move to when this one is submitted.
    property Item nextFocus: null
    // Replaces the default validation: function(text) returning a failure message, or
    // nothing (or an empty text) when the text is acceptable.
    property var validator: null
    // A QValidator that filters what can be typed, e.g. digits only.
    property var inputFormatter: null
    property int maxLength: 32767
    // The kind of keyboard to ask for (Qt.InputMethodHints).
    property int keyboardHints: Qt.ImhNone
    property color suffixIconColor: Theme.fieldSuffixIcon
    property int maxLines: multiline ? 0 : 1
    property int minLines: 1
    property string text
    property bool passwordShown: false
    property string errorText
    // What a screen reader calls the field: its label where it has one, else the hint.
    property string accessibleName: decoration.hint
    readonly property bool multiline: TextFieldRules.isMultiline(textFieldType) || maxLines !== 1
    readonly property Item input: loader.item ? loader.item.input : null

    // After every change the user makes.
    signal edited(string text)
    signal submitted

    function validate() {
        let message;
        if (typeof validator === "function") {
            const result = validator(text);
            message = result === undefined || result === null ? "" : String(result);
        } else {
            message = TextFieldRules.validate(textFieldType, text);
        }
        errorText = message;
        return message === "";
    }

    implicitWidth: 280
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        Rectangle {
            id: frame

            objectName: "fieldFrame"
            Layout.fillWidth: true
            implicitHeight: row.implicitHeight + 2 * root.decoration.verticalPadding
            radius: root.decoration.radius
            color: root.decoration.fillColor
            border.width: root.input && root.input.activeFocus ? 2 : 1
            border.color: root.errorText !== "" ? Theme.error : root.input && root.input.activeFocus ? root.decoration.focusedBorderColor : root.decoration.borderColor
            opacity: root.enabled ? 1 : 0.6

            // A tap anywhere on the frame, its padding included, puts the cursor in the field.
            TapHandler {
                onTapped: if (root.input)
                    root.input.forceActiveFocus(Qt.MouseFocusReason)
            }

            RowLayout {
                id: row

                anchors.fill: parent
                anchors.leftMargin: root.decoration.horizontalPadding
                anchors.rightMargin: root.decoration.horizontalPadding
                anchors.topMargin: root.decoration.verticalPadding
                anchors.bottomMargin: root.decoration.verticalPadding
                spacing: 8

                MaterialIcon {
                    visible: root.decoration.icon !== ""
                    Layout.alignment: root.multiline ? Qt.AlignTop : Qt.AlignVCenter
                    text: root.decoration.icon
                    color: root.decoration.iconColor
                }
                Loader {
                    id: loader

                    Layout.fillWidth: true
                    focus: true
                    sourceComponent: root.multiline ? areaField : lineField
                }
                AbstractButton {
                    id: eye

                    objectName: "visibilityToggle"
                    visible: root.textFieldType === TextFieldType.PASSWORD
                    // Tab reaches it after the text; a pointer tap leaves the cursor in the field.
                    focusPolicy: Qt.TabFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    // Leaving the eye hands the field's focus back to its text, so the field
                    // focused again later (after a failed check) has the cursor, not the eye.
                    onActiveFocusChanged: if (!activeFocus)
                        loader.focus = true
                    Accessible.role: Accessible.Button
                    Accessible.name: root.passwordShown ? "پنهان کردن رمز عبور" : "نمایش رمز عبور"
                    implicitWidth: 32
                    implicitHeight: 24
                    contentItem: MaterialIcon {
                        text: TextFieldRules.visibilityIcon(root.passwordShown)
                        color: root.suffixIconColor
                    }
                    onClicked: root.passwordShown = !root.passwordShown

                    FocusRing {}
                }
            }
        }

        SecondaryText {
            objectName: "errorLabel"
            visible: root.errorText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 12
            size: 12
            color: Theme.error
            text: root.errorText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    // What both editors share; they report edits back to root.text.
    component Cursor: Rectangle {
        width: 2
        radius: 4
        color: Theme.primary
        visible: parent.activeFocus && parent.selectionStart === parent.selectionEnd

        SequentialAnimation on opacity {
            running: parent.activeFocus
            loops: Animation.Infinite
            PropertyAction {
                value: 1
            }
            PauseAnimation {
                duration: 500
            }
            PropertyAction {
                value: 0
            }
            PauseAnimation {
                duration: 500
            }
        }
    }

    Component {
        id: lineField

        TextField {
            readonly property Item input: this

            focus: true
            Accessible.name: root.accessibleName
            // Qt Quick reports no name for a password field: its description, which screen
            // readers announce instead, is the label then rather than the hint.
            Accessible.description: echoMode === TextInput.Password ? root.accessibleName : root.decoration.hint
            // The style's own paddings make room for its underline; the frame does that here.
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            topInset: 0
            bottomInset: 0
            background: null
            horizontalAlignment: TextInput.AlignLeft // the start of the line, mirrored in RTL
            verticalAlignment: TextInput.AlignVCenter
            text: root.text
            placeholderText: root.decoration.hint
            placeholderTextColor: Theme.placeholderText
            color: Theme.bodyText
            font: Typography.primaryTypographyStyle()
            selectByMouse: true
            echoMode: root.textFieldType === TextFieldType.PASSWORD && !root.passwordShown ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            maximumLength: root.maxLength
            validator: root.inputFormatter
            inputMethodHints: TextFieldRules.inputMethodHints(root.textFieldType, root.keyboardHints)
            EnterKey.type: TextFieldRules.enterKeyType(root.textFieldType, root.nextFocus !== null)
            cursorDelegate: Cursor {}
            onTextChanged: root.text = text
            onTextEdited: root.edited(text)
            onAccepted: {
                if (root.nextFocus)
                    root.nextFocus.forceActiveFocus();
                root.submitted();
            }
        }
    }

    Component {
        id: areaField

        Flickable {
            id: flick

            readonly property Item input: area
            readonly property real lineHeight: area.font.pixelSize * 1.6

            implicitHeight: {
                const lines = Math.max(1, root.minLines);
                const least = lines * lineHeight;
                const most = root.maxLines > 0 ? root.maxLines * lineHeight : Infinity;
                return Math.max(least, Math.min(most, area.implicitHeight));
            }
            contentWidth: width
            contentHeight: area.implicitHeight
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            // Not a focus item itself: in the loader's focus scope the editor must be the only
            // one, or Tab leaves the focus on the flickable and typing goes nowhere.

            TextArea.flickable: TextArea {
                id: area

                focus: true
                Accessible.name: root.accessibleName
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                topInset: 0
                bottomInset: 0
                background: null
                horizontalAlignment: TextEdit.AlignLeft
                textFormat: TextEdit.PlainText
                text: root.text
                placeholderText: root.decoration.hint
                placeholderTextColor: Theme.placeholderText
                color: Theme.bodyText
                font: Typography.primaryTypographyStyle()
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                inputMethodHints: TextFieldRules.inputMethodHints(root.textFieldType, root.keyboardHints)
                EnterKey.type: TextFieldRules.enterKeyType(root.textFieldType, root.nextFocus !== null)
                cursorDelegate: Cursor {}
                onTextChanged: {
                    if (length > root.maxLength)
                        remove(root.maxLength, length);
                    root.text = text;
                }
                onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                Keys.onPressed: event => {
                    // Without a line limit Enter starts a new line; a limited field submits, and
                    // takes a line break with Shift+Enter.
                    const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
                    if (enter && !TextFieldRules.isMultiline(root.textFieldType) && !(event.modifiers & Qt.ShiftModifier)) {
                        event.accepted = true;
                        if (root.nextFocus)
                            root.nextFocus.forceActiveFocus();
                        root.submitted();
                    } else if (event.key === Qt.Key_Tab && !(event.modifiers & Qt.ControlModifier)) {
                        // Tab moves on, as in every other field; it never types a tab character.
                        event.accepted = true;
                        const next = root.nextFocus ? root.nextFocus : area.nextItemInFocusChain(true);
                        if (next)
                            next.forceActiveFocus(Qt.TabFocusReason);
                    } else if (event.key === Qt.Key_Backtab) {
                        event.accepted = true;
                        const previous = root.nextItemInFocusChain(false);
                        if (previous)
                            previous.forceActiveFocus(Qt.BacktabFocusReason);
                    }
                }
            }

            function ensureVisible(r) {
                if (contentY >= r.y)
                    contentY = r.y;
                else if (contentY + height <= r.y + r.height)
                    contentY = r.y + r.height - height;
            }
        }
    }
}
