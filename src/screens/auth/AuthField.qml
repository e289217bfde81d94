import QtQuick
import Tavirel

// One field of the account forms: its label, a gap of 8, the field, then 16 before whatever
// follows. Enter moves to nextFocus, or emits submitted() in the last field of a form.
FocusScope {
    id: root

    property alias label: labelText.text
    property alias hint: decoration.hint
    property alias icon: decoration.icon
    property alias textFieldType: field.textFieldType
    property alias nextFocus: field.nextFocus
    property alias inputFormatter: field.inputFormatter
    property alias maxLength: field.maxLength
    property alias keyboardHints: field.keyboardHints
    property alias suffixIconColor: field.suffixIconColor
    property alias errorText: field.errorText
    property alias accessibleName: field.accessibleName
    property alias text: field.text
    readonly property alias input: field.input

    signal submitted

    implicitWidth: field.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
        spacing: 0

        BoldText {
            id: labelText

            width: parent.width
            size: 14
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            width: 1
            height: 8
        }
        CustomTextField {
            id: field

            width: parent.width
            focus: true
            accessibleName: labelText.text
            decoration: InputDecoration {
                id: decoration
            }
            onSubmitted: if (!root.nextFocus) root.submitted()
        }
        Item {
            width: 1
            height: 16
        }
    }
}
