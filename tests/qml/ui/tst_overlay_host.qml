import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    property int clicks: 0

    width: 600
    height: 500

    Button {
        id: under

        x: 20
        y: 20
        text: "زیر پوشش"
        onClicked: root.clicks++
    }
    TextField {
        id: field

        x: 20
        y: 100
        width: 200
    }
    LoadingOverlay {
        id: overlay
    }
    LoadingOverlay {
        id: other
    }
    OverlayHost {
        id: host
    }

    TestCase {
        name: "OverlayHost"
        when: windowShown

        function init() {
            root.clicks = 0;
            field.text = "";
        }

        function cleanup() {
            overlay.hide();
            other.hide();
            tryCompare(host, "visible", false);
        }

        function test_showTwiceHideOnceLeavesNoCover() {
            overlay.show();
            overlay.show();
            tryCompare(host, "opened", true);
            overlay.hide();
            compare(LoadingCover.active, false);
            tryCompare(host, "visible", false);
            mouseClick(under);
            compare(root.clicks, 1);
        }

        function test_coverStaysWhileAnotherOwnerShowsIt() {
            overlay.show();
            other.show();
            overlay.hide();
            tryCompare(host, "opened", true);
            other.hide();
            tryCompare(host, "visible", false);
        }

        function test_coverBlocksClicksAndKeys() {
            field.forceActiveFocus();
            keyClick(Qt.Key_A);
            compare(field.text, "a");

            overlay.show();
            tryCompare(host, "opened", true);
            mouseClick(under);
            compare(root.clicks, 0);
            keyClick(Qt.Key_B);
            compare(field.text, "a");
            mouseClick(field);
            keyClick(Qt.Key_C);
            compare(field.text, "a");

            overlay.hide();
            tryCompare(host, "visible", false);
            mouseClick(under);
            compare(root.clicks, 1);
        }

        function test_cardShowsTheMessage() {
            overlay.show();
            tryCompare(host, "opened", true);
            compare(findChild(host.contentItem, "loadingMessage").text, "لطفا کمی صبر نمایید...");
            const indicator = findChild(host.contentItem, "loadingIndicator");
            compare(indicator.width, 48);
            compare(indicator.height, 48);
            verify(indicator.running);
        }
    }
}
