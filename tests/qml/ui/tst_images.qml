import QtQuick
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 500

    Component {
        id: imageComponent

        CachedNetworkImage {
            width: 200
            height: 150
        }
    }

    TestCase {
        name: "CachedNetworkImage"
        when: windowShown

        function test_placeholderForAnEmptyPath() {
            const image = createTemporaryObject(imageComponent, root, {
                "path": ""
            });
            compare(image.kind, ImageSources.Placeholder);
            verify(image.showsPlaceholder);
            tryCompare(findChild(image, "placeholder"), "status", Image.Ready);
        }

        function test_assetIsShown() {
            const image = createTemporaryObject(imageComponent, root, {
                "path": "assets/images/error.png"
            });
            compare(image.kind, ImageSources.Asset);
            tryCompare(image, "status", Image.Ready);
            verify(!image.showsPlaceholder);
            compare(String(findChild(image, "image").source), "qrc:/assets/images/error.svg");
        }

        function test_placeholderWhenTheNetworkFails() {
            // Nothing listens on port 9 of this machine.
            const image = createTemporaryObject(imageComponent, root, {
                "path": "http://127.0.0.1:9/cover.png"
            });
            compare(image.kind, ImageSources.Network);
            verify(image.showsPlaceholder);
            tryCompare(image, "status", Image.Error);
            verify(image.showsPlaceholder);
        }

        function test_everyArtworkLoads_data() {
            return ["logo", "error", "box", "task_done", "empty_cart", "placeholder", "bg_login"].map(name => ({
                        "tag": name
                    }));
        }

        function test_everyArtworkLoads(data) {
            const image = createTemporaryObject(imageComponent, root, {
                "path": "assets/images/" + data.tag + ".png"
            });
            tryCompare(image, "status", Image.Ready);
        }
    }
}
