import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

// The scroll bar and the slider every screen uses, in both themes.
Item {
    id: root

    width: 400
    height: 400

    Component {
        id: scrolled

        Flickable {
            width: 300
            height: 200
            contentHeight: 1000
            ScrollBar.vertical: AppScrollBar {}
        }
    }
    Component {
        id: shortView

        Flickable {
            width: 300
            height: 200
            contentHeight: 100
            ScrollBar.vertical: AppScrollBar {}
        }
    }
    Component {
        id: slider

        AppSlider {
            width: 300
            from: 0
            to: 1
            value: 0.5
        }
    }

    function itemsUnder(item, out) {
        out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            itemsUnder(item.children[i], out)
        return out
    }

    TestCase {
        name: "ThemedControls"
        when: windowShown

        function setDark(dark) {
            if (Theme.dark !== dark)
                UserBloc.toggleDarkMode()
            tryCompare(Theme, "dark", dark)
        }

        function cleanup() {
            setDark(false)
        }

        function test_scrollBar_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        // The thumb is in the theme's primary colour and always shown while there is something to
        // scroll; there is no track, not even while the bar is active.
        function test_scrollBar(data) {
            setDark(data.dark)
            const view = createTemporaryObject(scrolled, root)
            const bar = view.ScrollBar.vertical
            verify(bar.size < 1)
            compare(bar.policy, ScrollBar.AlwaysOn)
            verify(bar.contentItem.visible)
            verify(bar.contentItem.width > 0 && bar.contentItem.height > 0)
            // The theme fades between its palettes; the thumb ends on the primary colour.
            tryVerify(() => Qt.colorEqual(bar.contentItem.color, data.dark ? "#0F4C75" : "#1157FA"))
            mousePress(bar, bar.width / 2, bar.height / 2)
            verify(bar.active)
            for (const item of itemsUnder(bar.background, []))
                verify(item.color === undefined || item.color.a === 0 || !item.visible,
                       "a visible track: " + item)
            mouseRelease(bar, bar.width / 2, bar.height / 2)
        }

        function test_nothingToScroll() {
            const view = createTemporaryObject(shortView, root)
            verify(!view.ScrollBar.vertical.contentItem.visible)
        }

        function test_slider_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        // A round handle of radius 7 and nothing drawn around it when pressed (no ripple).
        function test_slider(data) {
            setDark(data.dark)
            const control = createTemporaryObject(slider, root)
            compare(control.handle.radius, 7)
            compare(control.handle.width, 14)
            compare(control.handle.height, 14)
            mousePress(control, control.width / 2, control.height / 2)
            verify(control.pressed)
            const handleItems = itemsUnder(control.handle, [])
            compare(handleItems.length, 1, "something drawn over the handle: " + handleItems)
            for (const item of itemsUnder(control, []))
                verify(String(item).indexOf("Ripple") < 0, "a ripple: " + item)
            mouseRelease(control, control.width / 2, control.height / 2)
        }
    }
}
