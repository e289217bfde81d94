import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

// Text from the service or from a location is shown as the characters it is made of: markup in
// it is neither rendered nor followed (no bold, no line break, no picture loaded from a file).
Item {
    id: root

    width: 800
    height: 600
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    readonly property string markup: "<b>x</b><br><img src=\"file:///etc/hostname\">y"

    Component {
        id: primaryText

        PrimaryText {}
    }
    Component {
        id: secondaryText

        SecondaryText {}
    }
    Component {
        id: boldText

        BoldText {}
    }
    Component {
        id: labelView

        LabelView {}
    }
    Component {
        id: textScroll

        TextScroll {
            width: 200
            mode: TextScrollEngine.Bouncing
        }
    }
    Component {
        id: appBar

        AppBarSimple {
            width: 400
        }
    }
    Component {
        id: textLink

        TextLink {}
    }
    Component {
        id: errorScreen

        ErrorScreen {
            width: 600
            height: 500
        }
    }

    // The same characters, measured as plain text in the same font.
    Text {
        id: reference

        visible: false
        textFormat: Text.PlainText
    }

    ToastHost {
        id: toastHost
    }
    DialogHost {
        id: dialogHost
    }

    TestCase {
        name: "PlainText"
        when: windowShown

        function cleanup() {
            Toasts.clear();
            Dialogs.dismissAll();
            tryCompare(toastHost, "visible", false);
            tryCompare(dialogHost, "visible", false);
        }

        // Shows the text through the row's component and returns the item that draws it.
        function show(data, text) {
            if (data.toast) {
                Toasts.displayTime = 60000;
                Toasts.showToastFail(text);
                tryCompare(toastHost, "opened", true);
                return findChild(toastHost.contentItem, "toastMessage");
            }
            if (data.dialog) {
                Dialogs.confirm(text);
                tryCompare(dialogHost, "opened", true);
                return dialogHost.contentItem;
            }
            const properties = {};
            // A screen gets the location through its route.
            properties[data.property] = data.property === "route" ? {
                "error": text
            } : text;
            const view = createTemporaryObject(data.component, root, properties);
            if (data.content)
                return view.contentItem;
            return data.item ? findChild(view, data.item) : view;
        }

        function test_markupIsShownAsTyped_data() {
            return [
                {
                    "tag": "PrimaryText",
                    "component": primaryText,
                    "property": "text"
                },
                {
                    "tag": "SecondaryText",
                    "component": secondaryText,
                    "property": "text"
                },
                {
                    "tag": "BoldText",
                    "component": boldText,
                    "property": "text"
                },
                {
                    "tag": "LabelView",
                    "component": labelView,
                    "property": "text",
                    "item": "chipText"
                },
                {
                    "tag": "TextScroll",
                    "component": textScroll,
                    "property": "text",
                    "item": "scrollText"
                },
                {
                    "tag": "AppBarSimple title",
                    "component": appBar,
                    "property": "title",
                    "item": "appBarTitle"
                },
                {
                    "tag": "TextLink",
                    "component": textLink,
                    "property": "text",
                    "content": true
                },
                {
                    "tag": "error screen's location",
                    "component": errorScreen,
                    "property": "route",
                    "item": "routeError"
                },
                {
                    "tag": "toast",
                    "toast": true
                },
                {
                    "tag": "dialog title",
                    "dialog": true
                }
            ];
        }

        function test_markupIsShownAsTyped(data) {
            const item = show(data, root.markup);
            verify(item);
            verify(item.text.endsWith(root.markup), item.text);
            if (item.length !== undefined) {
                // A text edit counts the characters it shows.
                compare(item.length, root.markup.length);
            } else {
                // As wide as the literal characters in one line; rendered as rich text it
                // would be "x" over a picture and "y".
                reference.font = item.font;
                reference.text = item.text;
                fuzzyCompare(item.implicitWidth, reference.implicitWidth, 1);
            }
        }
    }
}
