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

    // How many items in the tree draw text that holds `text`.
    function textItems(item, text) {
        let count = item.textFormat !== undefined && typeof item.text === "string" && item.text.indexOf(text) >= 0 ? 1 : 0;
        for (let i = 0; i < item.children.length; ++i)
            count += textItems(item.children[i], text);
        return count;
    }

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

    Component {
        id: packageTree

        PackageTree {
            width: 500
            packageIndex: 0
            entry: ({
                    "title": root.markup,
                    "checked": 2,
                    "initiallyExpanded": true,
                    "lessons": [{
                            "title": root.markup,
                            "checked": true
                        }, {
                            "title": "درس " + root.markup,
                            "checked": false
                        }]
                })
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

        // Every item in the tree that draws text (a Text, a Label, the label inside a CheckBox,
        // a Button or a ToolButton) and shows the given text, and does not draw it as plain text.
        function notPlain(item, text, found) {
            if (item.textFormat !== undefined && typeof item.text === "string" && item.text.indexOf(text) >= 0
                    && item.textFormat !== Text.PlainText)
                found.push(String(item) + " " + item.textFormat);
            for (let i = 0; i < item.children.length; ++i)
                notPlain(item.children[i], text, found);
            return found;
        }

        // Whatever control a component uses, service text in it is drawn as plain text.
        function test_noControlDrawsServiceTextAsMarkup_data() {
            return [
                {
                    "tag": "planning package and lessons",
                    "component": packageTree
                },
                {
                    "tag": "AppBarSimple",
                    "component": appBar,
                    "property": "title"
                },
                {
                    "tag": "LabelView",
                    "component": labelView,
                    "property": "text"
                },
                {
                    "tag": "TextScroll",
                    "component": textScroll,
                    "property": "text"
                },
                {
                    "tag": "TextLink",
                    "component": textLink,
                    "property": "text"
                }
            ];
        }

        function test_noControlDrawsServiceTextAsMarkup(data) {
            const properties = {};
            if (data.property)
                properties[data.property] = root.markup;
            const view = createTemporaryObject(data.component, root, properties);
            verify(view);
            waitForRendering(view);
            // The check sees what it looks for: the text is in the tree at all.
            verify(root.textItems(view, root.markup) > 0, "the text is not shown");
            compare(notPlain(view, root.markup, []), []);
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
