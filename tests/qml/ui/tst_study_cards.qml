import QtQuick
import QtTest
import Tavirel

// The analysis and bookmark cards in a row as their grid lays them out: each as tall as its own
// content, a long title shown whole on as many lines as it needs.
Item {
    id: root

    width: 700
    height: 600
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    readonly property string longTitle: "مبحث بسیار طولانی درباره شرایط اساسی صحت معاملات و آثار عقود معین در حقوق مدنی و قواعد عمومی قراردادها که در یک سطر نمی گنجد"

    Component {
        id: topics

        Row {
            readonly property real cellWidth: 300
            readonly property int rowFirst: 0
            Repeater {
                model: [{ title: root.longTitle, progress: 0.5 }, { title: "خیارات", progress: 0.1 }]
                AnalysisCard {
                    required property var modelData
                    topic: modelData
                }
            }
        }
    }
    Component {
        id: packages

        Row {
            readonly property real cellWidth: 300
            readonly property int rowFirst: 0
            Repeater {
                model: [{ title: root.longTitle, slug: "a", favorites: 3 }, { title: "حقوق جزا", slug: "b", favorites: 1 }]
                FavTestCard {
                    required property var modelData
                    product: modelData
                }
            }
        }
    }

    function titleOf(card) {
        const stack = [card]
        while (stack.length > 0) {
            const item = stack.pop()
            if (item.text === root.longTitle)
                return item
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i])
        }
        return null
    }

    TestCase {
        name: "StudyCards"
        when: windowShown

        function test_ownHeights_data() {
            return [{ tag: "analysis", component: topics }, { tag: "bookmarks", component: packages }]
        }
        function test_ownHeights(data) {
            const row = createTemporaryObject(data.component, root)
            waitForRendering(row)
            const tall = row.children[0]
            const small = row.children[1]
            compare(tall.width, 292)
            // Positioners place their children when the next frame is prepared.
            tryVerify(() => tall.height > small.height + 10, 3000, tall.height + " / " + small.height)
            const title = titleOf(tall)
            verify(title)
            verify(title.lineCount > 1)
            verify(!title.truncated)
            verify(title.y + title.height <= tall.height)
        }
    }
}
