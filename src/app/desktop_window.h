#pragma once

#include <QObject>

class QQuickWindow;
class Box;

// Desktop conventions for the application window that Qt Quick Controls leave out:
// - Enter (Return or the keypad's Enter) presses the focused button, as Space does, unless a
//   screen takes the key itself (the practice screen moves on with it);
// - the window opens at the size and place it had when it was last closed, if that is still on a
//   screen.
class DesktopWindow : public QObject
{
    Q_OBJECT

public:
    // Installs both on the window (it becomes the helper's parent). `box` keeps the geometry;
    // null keeps nothing.
    static DesktopWindow *install(QQuickWindow *window, Box *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesktopWindow(QQuickWindow *window, Box *box);
    void restore();
    void save();

    QQuickWindow *m_window;
    Box *m_box;
    bool m_delivering = false;
};
