import QtQuick
import QtQuick.Controls
import QtTest
import Tavirel

Item {
    id: root

    width: 600
    height: 400
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component {
        id: pulseInTab

        Item {
            property alias pulse: pulse
            anchors.fill: parent
            AvatarPulse {
                id: pulse
                animate: true
            }
        }
    }
    Component {
        id: card

        BookletCardView {
            width: 400
            height: 76
            booklet: ({ "id": 7, "title": "جزوه آزمایشی", "link": "ftp://127.0.0.1/none.pdf", "isPdf": true })
        }
    }
    Component {
        id: ticketCard

        TicketCard {
            width: 400
            height: 110
            ticket: ({ "subject": "سوال درباره خرید", "createdAtText": "1405/01/02", "productTitle": "",
                       "statusColor": "#808080", "statusLabel": "در انتظار پاسخ" })
        }
    }
    Component {
        id: tile

        ProfileTile {
            text: "سارا احمدی"
        }
    }
    SignalSpy {
        id: opened

        target: LinkOpener
        signalName: "downloadRequested"
    }

    TestCase {
        name: "BookletViews"
        when: windowShown

        // A ring whose tab was hidden while its recording stayed loaded pulses again once the
        // tab is shown.
        function test_pulseComesBackWithTheTab() {
            const tab = createTemporaryObject(pulseInTab, root)
            tryCompare(tab.pulse, "discsShown", true)
            tab.visible = false
            // The running cycle ends while hidden (600 ms and a 100 ms rest).
            tryCompare(tab.pulse, "discsShown", false, 2000)
            wait(800)
            verify(!tab.pulse.discsShown)
            tab.visible = true
            tryCompare(tab.pulse, "discsShown", true, 1000)
        }

        // The tab's own colour on the icons, green once downloaded.
        function test_iconsInTheTabColour() {
            const view = createTemporaryObject(card, root)
            const tint = Theme.dark ? Qt.color("#BD7160") : Qt.color("#FF9781")
            compare(findChild(view, "bookletPdfIcon").color, tint)
            compare(findChild(view, "downloadState").color, tint)
        }

        function test_enterAndSpaceOpen_data() {
            return [{ "tag": "enter", "key": Qt.Key_Return }, { "tag": "space", "key": Qt.Key_Space }]
        }
        function test_enterAndSpaceOpen(data) {
            const view = createTemporaryObject(card, root)
            opened.clear()
            view.forceActiveFocus()
            keyClick(data.key)
            // Not on disk: the download is asked for first.
            tryCompare(opened, "count", 1)
            opened.signalArguments[0][0].cancel()
        }

        function test_ticketCardOpensFromTheKeyboard_data() {
            return [{ "tag": "enter", "key": Qt.Key_Return }, { "tag": "space", "key": Qt.Key_Space }]
        }
        function test_ticketCardOpensFromTheKeyboard(data) {
            const card = createTemporaryObject(ticketCard, root)
            let taps = 0
            card.tapped.connect(() => taps++)
            card.forceActiveFocus()
            keyClick(data.key)
            compare(taps, 1)
        }

        // A card that opens the editor for its value ends with a pencil, not an onward arrow.
        function test_editCardShowsThePencil() {
            const card = createTemporaryObject(tile, root, { "trailing": "edit" })
            const icon = findChild(card, "tileTrailingIcon")
            verify(icon.visible)
            compare(icon.text, "edit")
        }
    }
}
