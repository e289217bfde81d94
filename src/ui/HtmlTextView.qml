import QtQuick
import Tavirel

// The one view that renders HTML (pages, messages, questions, contents). The text is rebuilt
// from allowed elements before Qt sees it (HtmlText.prepare): images only over http(s), never a
// local file or resource, and the application font on every element. A tapped link follows the
// link policy: "tavirel://" through the router, http(s) to the desktop's browser, else nothing.
// With applySettings the user's font size, line height, word and letter spacing apply.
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

    readonly property var _state: UserBloc.state
    readonly property real _pixelSize: applySettings ? _state.fontSize : style.pixelSize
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

    Text {
        id: label

        objectName: "htmlText"
        width: root.width
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        color: root.color
        font: root._font
        text: HtmlText.prepare(root.text, Theme.fontFamily, root._pixelSize,
                               root.applySettings ? root._state.lineHeight : 0, root.linkColor)
        onLinkActivated: link => HtmlText.activateLink(link)

        Accessible.role: Accessible.StaticText
        Accessible.name: HtmlText.plainText(root.text)

        HoverHandler {
            cursorShape: label.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
