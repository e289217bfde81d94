import QtQuick
import Tavirel

// The one view that renders HTML (pages, messages, questions, contents). The text is rebuilt
// from allowed elements before Qt sees it (HtmlText.prepare): images only over http(s), never a
// local file or resource, and the application font on every element. A tapped link follows the
// link policy: "tavirel://" through the router, http(s) to the desktop's browser, else nothing.
// With applySettings the user's font size, line height, word and letter spacing apply.
// From the keyboard, Tab and Shift+Tab move through the links the policy follows (the focused one
// is highlighted) and Enter or Space follows it; past the last link Tab leaves the view.
Item {
    id: root

    property string text
    property bool applySettings: false
    property font style: Typography.secondaryTypographyStyle()
    property color color: Theme.bodyText
    // The brand blue, lightened on dark backgrounds.
    property color linkColor: Theme.focusRing
    readonly property alias hoveredLink: label.hoveredLink
    readonly property alias contentHeight: label.contentHeight
    readonly property var links: HtmlText.links(text)
    // The link the keyboard is on (an index into links), or -1.
    property int focusedLink: -1

    readonly property var _state: UserBloc.state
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

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: links.length > 0
    // The focus stop for the links; the text inside carries the name.
    Accessible.role: Accessible.Grouping
    onActiveFocusChanged: focusedLink = activeFocus && links.length > 0 ? 0 : -1
    onLinksChanged: focusedLink = activeFocus && links.length > 0 ? 0 : -1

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

    Text {
        id: label

        objectName: "htmlText"
        width: root.width
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        color: root.color
        font: root._font
        text: HtmlText.prepare(root.text, Theme.fontFamily, root._pixelSize,
                               root.applySettings ? root._state.lineHeight : 0, root.linkColor,
                               root.focusedLink, Theme.focusHighlight)
        onLinkActivated: link => HtmlText.activateLink(link)

        Accessible.role: Accessible.StaticText
        Accessible.name: HtmlText.plainText(root.text)
        Accessible.description: root.focusedLink >= 0 ? "پیوند " + root.links[root.focusedLink] : ""

        HoverHandler {
            cursorShape: label.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
