import QtQuick
import Tavirel

// The one view that renders HTML (pages, messages, questions, contents). The text is rebuilt
// from allowed elements before Qt sees it (HtmlText.prepare): images only over http(s), never a
// local file or resource, and the application font on every element. A tapped link follows the
// link policy: "tavirel://" through the router, http(s) to the desktop's browser, else nothing.
// With applySettings the user's font size, line height, word and letter spacing apply.
// From the keyboard, Tab and Shift+Tab move through the links the policy follows (the focused one
// is highlighted) and Enter or Space follows it; past the last link Tab leaves the view.
// A long text comes in pieces (HtmlText.preparePieces), each a Text of its own, one under the other,
// so that no single layout holds the window; after the first, a piece more is made each frame.
Item {
    id: root

    property string text
    property bool applySettings: false
    property font style: Typography.secondaryTypographyStyle()
    property color color: Theme.bodyText
    // The brand blue, lightened on dark backgrounds.
    property color linkColor: Theme.focusRing
    readonly property string hoveredLink: _hoveredLink
    readonly property real contentHeight: _lastPiece.y + _lastPiece.height
    readonly property var links: HtmlText.links(text)
    // The link the keyboard is on (an index into links), or -1.
    property int focusedLink: -1

    readonly property var _state: UserBloc.state
    readonly property var _pieces: HtmlText.preparePieces(text, Theme.fontFamily, _pixelSize,
                                                          applySettings ? _state.lineHeight : 0, linkColor,
                                                          focusedLink, Theme.focusHighlight)
    readonly property var _gaps: HtmlText.pieceGaps(text)
    property string _hoveredLink
    // The pieces stand one under the other; this one is at the bottom.
    property Item _lastPiece: label
    property real _widestLater: 0
    function _measureLater() {
        let widest = 0
        for (let i = 0; i < repeater.count; ++i) {
            const piece = repeater.itemAt(i)
            if (piece)
                widest = Math.max(widest, piece.implicitWidth)
        }
        _widestLater = widest
    }
    readonly property real _pixelSize: applySettings ? UserBloc.fontSize : style.pixelSize
    readonly property font _font: Qt.font({
        family: Theme.fontFamily,
        pixelSize: Math.max(1, _pixelSize),
        weight: style.weight,
        italic: style.italic,
        underline: style.underline,
        strikeout: style.strikeout,
        wordSpacing: applySettings ? _state.wordSpace : style.wordSpacing,
        letterSpacing: applySettings ? _state.letterSpacing : style.letterSpacing
    })

    implicitWidth: Math.max(label.implicitWidth, _widestLater)
    implicitHeight: contentHeight
    activeFocusOnTab: links.length > 0
    // The focus stop for the links; the text inside carries the name.
    Accessible.role: Accessible.Grouping
    onActiveFocusChanged: focusedLink = activeFocus && links.length > 0 ? 0 : -1
    onLinksChanged: focusedLink = activeFocus && links.length > 0 ? 0 : -1

    onTextChanged: later.clear()
    function _updateHoveredLink() {
        if (label.hoveredLink.length > 0) {
            _hoveredLink = label.hoveredLink
            return
        }
        for (let i = 0; i < repeater.count; ++i) {
            const piece = repeater.itemAt(i)
            if (piece && piece.hoveredLink.length > 0) {
                _hoveredLink = piece.hoveredLink
                return
            }
        }
        _hoveredLink = ""
    }

    Keys.onTabPressed: event => {
        event.accepted = focusedLink + 1 < links.length
        if (event.accepted)
            ++focusedLink
    }
    Keys.onBacktabPressed: event => {
        event.accepted = focusedLink > 0
        if (event.accepted)
            --focusedLink
    }
    function followFocusedLink(event) {
        event.accepted = focusedLink >= 0 && focusedLink < links.length
        if (event.accepted)
            HtmlText.activateLink(links[focusedLink])
    }
    Keys.onReturnPressed: event => followFocusedLink(event)
    Keys.onEnterPressed: event => followFocusedLink(event)
    Keys.onSpacePressed: event => followFocusedLink(event)

    // One piece of the text.
    component Piece: Text {
        id: piece

        required property Item view
        property int pieceIndex: 0

        objectName: "htmlText"
        width: view.width
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        color: view.color
        font: view._font
        text: view._pieces[pieceIndex] ?? ""
        onLinkActivated: link => HtmlText.activateLink(link)
        onHoveredLinkChanged: view._updateHoveredLink()

        Accessible.role: Accessible.StaticText
        Accessible.name: HtmlText.plainText(view._pieces.length === 1 ? view.text : text)
        Accessible.description: view.focusedLink >= 0 ? "پیوند " + view.links[view.focusedLink] : ""

        HoverHandler {
            cursorShape: piece.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    // The pieces after the first: made a frame apart, so that a long text does not hold the window.
    ListModel {
        id: later
    }
    Timer {
        interval: 16
        repeat: true
        running: later.count + 1 < root._pieces.length
        onTriggered: later.append({ piece: later.count + 1 })
    }

    Piece {
        id: label

        view: root
    }
    Repeater {
        id: repeater

        model: later
        onItemAdded: (index, item) => {
            root._lastPiece = item
            root._measureLater()
        }
        onItemRemoved: {
            root._lastPiece = label
            root._widestLater = 0
        }

        Piece {
            required property int piece
            readonly property Item above: piece > 1 ? repeater.itemAt(piece - 2) : label

            view: root
            pieceIndex: piece
            y: above ? above.y + above.height + (root._gaps[piece] ?? 0) : 0
            onImplicitWidthChanged: root._measureLater()
        }
    }
}
