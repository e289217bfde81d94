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

    Component {
        id: fieldComponent

        CustomTextField {
            width: 320
        }
    }

    TestCase {
        name: "CustomTextField"
        when: windowShown

        function makeField(properties) {
            const field = createTemporaryObject(fieldComponent, root, properties);
            verify(field);
            return field;
        }

        function test_defaultValidation_data() {
            const required = "This field is required";
            return [
                {
                    "tag": "password of five",
                    "type": TextFieldType.PASSWORD,
                    "text": "12345",
                    "error": "Minimum password length should be 6"
                },
                {
                    "tag": "password of six",
                    "type": TextFieldType.PASSWORD,
                    "text": "123456",
                    "error": ""
                },
                {
                    "tag": "empty email",
                    "type": TextFieldType.EMAIL,
                    "text": "  ",
                    "error": required
                },
                {
                    "tag": "bad email",
                    "type": TextFieldType.EMAIL,
                    "text": "ali@mail",
                    "error": "Email is invalid"
                },
                {
                    "tag": "empty name",
                    "type": TextFieldType.NAME,
                    "text": "",
                    "error": required
                },
                {
                    "tag": "empty phone",
                    "type": TextFieldType.PHONE,
                    "text": "",
                    "error": required
                },
                {
                    "tag": "bad url",
                    "type": TextFieldType.URL,
                    "text": "سایت من",
                    "error": "Invalid URL"
                },
                {
                    "tag": "username with space",
                    "type": TextFieldType.USERNAME,
                    "text": "ali reza",
                    "error": "Username should not contain space"
                },
                {
                    "tag": "empty multiline",
                    "type": TextFieldType.MULTILINE,
                    "text": "",
                    "error": ""
                },
                {
                    "tag": "empty other",
                    "type": TextFieldType.OTHER,
                    "text": "",
                    "error": ""
                }
            ];
        }

        function test_defaultValidation(data) {
            const field = makeField({
                "textFieldType": data.type,
                "text": data.text
            });
            compare(field.validate(), data.error === "");
            compare(field.errorText, data.error);
            const label = findChild(field, "errorLabel");
            compare(label.visible, data.error !== "");
            compare(label.text, data.error);
        }

        function test_ownValidatorReplacesTheDefault_data() {
            return [
                {
                    "tag": "accepts what the default refuses",
                    "text": "12",
                    "answer": null,
                    "error": ""
                },
                {
                    "tag": "empty answer passes",
                    "text": "12",
                    "answer": "",
                    "error": ""
                },
                {
                    "tag": "refuses with its own message",
                    "text": "1234567",
                    "answer": "رمز عبور ساده است",
                    "error": "رمز عبور ساده است"
                }
            ];
        }

        function test_ownValidatorReplacesTheDefault(data) {
            let seen;
            const field = makeField({
                "textFieldType": TextFieldType.PASSWORD,
                "text": data.text,
                "validator": function (text) {
                    seen = text;
                    return data.answer;
                }
            });
            compare(field.validate(), data.error === "");
            compare(seen, data.text);
            compare(field.errorText, data.error);
        }

        function test_passwordEye() {
            const field = makeField({
                "textFieldType": TextFieldType.PASSWORD,
                "text": "secret1"
            });
            const toggle = findChild(field, "visibilityToggle");
            verify(toggle.visible);
            compare(field.input.echoMode, TextInput.Password);
            compare(field.input.passwordCharacter, "\u2022");
            compare(toggle.contentItem.text, "visibility_off");
            mouseClick(toggle);
            compare(field.input.echoMode, TextInput.Normal);
            compare(toggle.contentItem.text, "visibility");
            mouseClick(toggle);
            compare(field.input.echoMode, TextInput.Password);
            compare(field.text, "secret1");
        }

        function test_eyeColour() {
            const field = makeField({
                "textFieldType": TextFieldType.PASSWORD,
                "suffixIconColor": "#00FF00"
            });
            compare(findChild(field, "visibilityToggle").contentItem.color, Qt.color("#00FF00"));
        }

        function test_noEyeForOtherTypes() {
            const field = makeField({
                "textFieldType": TextFieldType.EMAIL
            });
            verify(!findChild(field, "visibilityToggle").visible);
            compare(field.input.echoMode, TextInput.Normal);
        }

        function test_typingReportsEveryChange() {
            const field = makeField({
                "textFieldType": TextFieldType.NAME
            });
            const edits = [];
            field.edited.connect(text => edits.push(text));
            field.input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_B);
            compare(field.text, "ab");
            compare(edits, ["a", "ab"]);
        }

        function test_submitMovesToTheNextField() {
            const second = makeField({
                "textFieldType": TextFieldType.PASSWORD,
                "y": 120
            });
            const first = makeField({
                "textFieldType": TextFieldType.PHONE,
                "nextFocus": second
            });
            compare(first.input.EnterKey.type, Qt.EnterKeyNext);
            compare(second.input.EnterKey.type, Qt.EnterKeyDone);
            let submitted = false;
            first.submitted.connect(() => submitted = true);
            first.input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(submitted);
            verify(second.input.activeFocus);
        }

        // A field of a few lines (a subject, a chat reply): Enter submits, Shift+Enter breaks the
        // line, and Tab moves to the next field instead of typing a tab.
        function test_limitedLinesField() {
            const second = makeField({
                "textFieldType": TextFieldType.MULTILINE,
                "y": 200
            });
            const first = makeField({
                "maxLines": 2,
                "nextFocus": second
            });
            let submitted = 0;
            first.submitted.connect(() => submitted++);
            first.input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Return, Qt.ShiftModifier);
            keyClick(Qt.Key_B);
            compare(first.text, "a\nb");
            compare(submitted, 0);
            keyClick(Qt.Key_Tab);
            compare(first.text, "a\nb");
            verify(second.input.activeFocus);
            keyClick(Qt.Key_C);
            compare(second.text, "c");
            first.input.forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(submitted, 1);
            compare(first.text, "a\nb");
        }

        function test_multilineTakesNewLines() {
            const field = makeField({
                "textFieldType": TextFieldType.MULTILINE
            });
            compare(field.input.EnterKey.type, Qt.EnterKeyReturn);
            field.input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_B);
            compare(field.text, "a\nb");
        }

        function test_maxLength_data() {
            return [
                {
                    "tag": "one line",
                    "type": TextFieldType.PHONE
                },
                {
                    "tag": "multiline",
                    "type": TextFieldType.MULTILINE
                }
            ];
        }

        function test_maxLength(data) {
            const field = makeField({
                "textFieldType": data.type,
                "maxLength": 3
            });
            field.input.forceActiveFocus();
            for (const key of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4])
                keyClick(key);
            compare(field.text, "123");
        }

        function test_inputFilter() {
            const filter = Qt.createQmlObject('import QtQuick; RegularExpressionValidator { regularExpression: /[0-9]*/ }', root);
            const field = makeField({
                "textFieldType": TextFieldType.PHONE,
                "inputFormatter": filter
            });
            field.input.forceActiveFocus();
            keyClick(Qt.Key_1);
            keyClick(Qt.Key_X);
            keyClick(Qt.Key_2);
            compare(field.text, "12");
            filter.destroy();
        }

        function test_initialValueAndDisabled() {
            const field = makeField({
                "textFieldType": TextFieldType.NAME,
                "text": "مریم",
                "enabled": false
            });
            compare(field.input.text, "مریم");
            mouseClick(field.input);
            verify(!field.input.activeFocus);
        }

        function test_tapOnTheFramePaddingFocuses() {
            const field = makeField({ "textFieldType": TextFieldType.NAME });
            const frame = findChild(field, "fieldFrame");
            verify(!field.input.activeFocus);
            // Just inside the frame's top edge, above the text line itself.
            verify(!field.input.contains(field.input.mapFromItem(frame, frame.width / 2, 3)));
            mouseClick(frame, frame.width / 2, 3);
            verify(field.input.activeFocus);
        }

        function test_focusedFrameTurnsBlue() {
            const field = makeField({
                "textFieldType": TextFieldType.NAME,
                "decoration": Qt.createQmlObject('import Tavirel; InputDecoration { hint: "نام"; icon: "person" }', root)
            });
            const frame = findChild(field, "fieldFrame");
            compare(frame.border.color, Qt.color("#339E9E9E"));
            compare(frame.color, Qt.color("#0A1157FA"));
            compare(field.input.placeholderText, "نام");
            field.input.forceActiveFocus();
            compare(frame.border.color, Qt.color("#1157FA"));
        }
    }
}
