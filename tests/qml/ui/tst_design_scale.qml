import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

// Sizes given in design units follow the window: when the root view feeds DesignScale a new
// window size, the views' bindings pick up the new scale.
Item {
    id: root

    width: 600
    height: 800

    Component {
        id: rail

        NavigationRail {
            extended: true
            height: 600
        }
    }
    Component {
        id: obsolete

        ObsoleteScreen {
            width: 400
            height: 700
        }
    }

    TestCase {
        name: "DesignScale"
        when: windowShown

        property real initialWidth
        property real initialHeight

        function initTestCase() {
            initialWidth = DesignScale.windowWidth;
            initialHeight = DesignScale.windowHeight;
        }

        function cleanup() {
            DesignScale.windowWidth = initialWidth;
            DesignScale.windowHeight = initialHeight;
        }

        // Each row: an item of a view, the size that is scaled, and the design size in
        // scaleHeight units plus a fixed part.
        function test_scaledSizeFollowsTheWindow_data() {
            return [
                {
                    "tag": "rail logo badge",
                    "component": rail,
                    "name": "railLogo",
                    "property": "width",
                    "units": 42,
                    "fixed": 16
                },
                {
                    "tag": "update button of the obsolete screen",
                    "component": obsolete,
                    "name": "updateButton",
                    "property": "height",
                    "units": 40,
                    "fixed": 0
                }
            ];
        }

        function test_scaledSizeFollowsTheWindow(data) {
            DesignScale.windowWidth = 1400;
            DesignScale.windowHeight = 690; // under 700 counts as 700
            const view = createTemporaryObject(data.component, root);
            const item = findChild(view, data.name);
            verify(item, data.name);
            fuzzyCompare(item[data.property], data.units * 700 / 690 + data.fixed, 0.001);

            DesignScale.windowHeight = 1380;
            fuzzyCompare(item[data.property], data.units * 2 + data.fixed, 0.001);

            DesignScale.windowHeight = 1035;
            fuzzyCompare(item[data.property], data.units * 1.5 + data.fixed, 0.001);
        }
    }
}
