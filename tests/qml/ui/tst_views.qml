import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 600
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component {
        id: loadMore

        LoadMoreView {
            width: 300
        }
    }
    Component {
        id: appBar

        AppBarSimple {
            width: 400
            title: "تنظیمات"
        }
    }
    Component {
        id: errorView

        ErrorView {
            width: 400
            height: 500
        }
    }
    Component {
        id: emptyTests

        EmptyTestsView {
            width: 400
            height: 300
        }
    }
    SignalSpy {
        id: goRequests

        target: Router
        signalName: "goRequested"
    }
    Component {
        id: label

        LabelView {
            text: "۱۲"
        }
    }

    TestCase {
        name: "SharedViews"
        when: windowShown

        function test_loadMore_data() {
            return [
                {
                    "tag": "idle",
                    "loading": false,
                    "taps": 1
                },
                {
                    "tag": "loading",
                    "loading": true,
                    "taps": 0
                }
            ];
        }

        function test_loadMore(data) {
            const view = createTemporaryObject(loadMore, root, {
                "loading": data.loading
            });
            let taps = 0;
            view.tapped.connect(() => taps++);
            tryCompare(view, "opacity", 1);
            mouseClick(findChild(view, "loadMoreButton"));
            compare(taps, data.taps);
        }

        function test_backArrowOnlyWhenAsked_data() {
            return [
                {
                    "tag": "without back",
                    "showBack": false
                },
                {
                    "tag": "with back",
                    "showBack": true
                }
            ];
        }

        function test_backArrowOnlyWhenAsked(data) {
            const bar = createTemporaryObject(appBar, root, {
                "showBack": data.showBack
            });
            let backs = 0;
            bar.backTapped.connect(() => backs++);
            const back = findChild(bar, "backButton");
            compare(back.visible, data.showBack);
            if (data.showBack) {
                // At the start of the line: the right edge in right-to-left layout.
                verify(back.mapToItem(bar, 0, 0).x > bar.width / 2);
                compare(back.contentItem.text, "arrow_forward");
                compare(back.ToolTip.text, "بازگشت");
                mouseClick(back);
                compare(backs, 1);
            }
            compare(bar.background.color, Theme.dark ? Qt.color("#0F4C75") : Qt.color("#1157FA"));
        }

        function test_retryOnlyWhenAsked_data() {
            return [
                {
                    "tag": "without retry",
                    "showRetry": false
                },
                {
                    "tag": "with retry",
                    "showRetry": true
                }
            ];
        }

        function test_retryOnlyWhenAsked(data) {
            const view = createTemporaryObject(errorView, root, {
                "showRetry": data.showRetry
            });
            let retries = 0;
            view.retryTapped.connect(() => retries++);
            const button = findChild(view, "retryButton");
            compare(button.visible, data.showRetry);
            if (data.showRetry) {
                compare(button.text, "تلاش مجدد");
                mouseClick(button);
                compare(retries, 1);
            }
        }

        function test_emptyTestsGoesToTheShop() {
            const view = createTemporaryObject(emptyTests, root);
            const button = findChild(view, "shopButton");
            compare(button.text, "فروشگاه");
            goRequests.clear();
            mouseClick(button);
            compare(goRequests.count, 1);
        }

        function test_labelColours_data() {
            return [
                {
                    "tag": "default red",
                    "color": undefined,
                    "expected": "#B92121"
                },
                {
                    "tag": "given colour",
                    "color": "#1157FA",
                    "expected": "#1157FA"
                }
            ];
        }

        function test_labelColours(data) {
            const properties = data.color === undefined ? {} : {
                "color": data.color
            };
            const chip = createTemporaryObject(label, root, properties);
            compare(chip.color, Qt.color(data.expected));
            compare(chip.radius, 8);
            compare(chip.children[0].font.pixelSize, 13);
            compare(chip.children[0].color, Qt.color("white"));
        }
    }
}
