#pragma once

#include <QString>

class QQmlApplicationEngine;
class QWindow;

// Links into the application from outside it: "tavirel tavirel://leaderboard" on the command line,
// from the desktop's URL handler or handed over by a later start. Such a link is untrusted: it can
// only name a location of the route table, and all it can do is navigate there.
namespace app_link {

// The longest link taken, in UTF-8 bytes.
inline constexpr qsizetype kMaxLinkBytes = 2048;

struct LinkRequest
{
    enum class Kind {
        Raise,    // no location ("" or "tavirel://"): only bring the window up
        Navigate, // go to `location`
        Refused,  // not a link we take: the error screen with `error`
    };

    Kind kind = Kind::Raise;
    // Navigate: the canonical location, each path segment percent-encoded and only the query
    // arguments its route takes ("/product/abc", "/content/x?content=5"). A path that no route
    // serves keeps no query; the router shows the error screen for it.
    QString location;
    // Refused: why, with at most a short and printable part of the link.
    QString error;

    bool operator==(const LinkRequest &) const = default;
};

// "tavirel://x" and "tavirel:///x" name "/x". Refused: other schemes, fragments, empty, "." or
// ".." segments, segments holding "/", "\" or control characters, and links over kMaxLinkBytes.
LinkRequest parseLink(const QString &link);

// A link given when the application starts: its location becomes the splash screen's destination
// (the router's initial location); a refused one shows the error screen once the splash is done.
// Call before the root view is loaded.
void openAtStart(const QString &link);

// A link handed over while the application runs: raises the window and goes there through the
// router and its guard. Home locations and the splash replace the pages; others open on top, so
// Back returns to where the user was.
void open(const QString &link, QWindow *window);

// What main() does with a link handed over: before the root view exists it is taken as a link
// given at start, afterwards it is opened in the root window.
void openHandedOver(const QString &link, QQmlApplicationEngine &engine);

} // namespace app_link
