#pragma once

class QQmlApplicationEngine;

// The reminder and the tray, taken up from their stored switches once the root window has drawn
// its first frame, so that start-up does no D-Bus or tray work for them; with `hidden` (a start
// from the autostart entry) the window goes to the tray at once.
namespace desktop_citizen {

void start(QQmlApplicationEngine &engine, bool hidden);

} // namespace desktop_citizen
