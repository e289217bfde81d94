import QtQuick
import QtQuick.Controls
import Tavirel

// A screen's background. The window is cleared to the same colour, so once the screen has settled
// on top of the navigation stack it draws nothing of its own: one full-window fill less in every
// frame (twenty a second while a question counts down, one per display tick while the splash
// plays). While the screen moves in or out over another one it covers it, as before.
Rectangle {
    color: Theme.background
    visible: !parent || parent.StackView.status !== StackView.Active
}
