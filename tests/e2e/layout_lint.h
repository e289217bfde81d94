#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QQuickWindow;

// One fault the layout lint found on a window as it is drawn now.
struct LayoutFinding
{
    // "overlap", "clipped", "contrast" or "tooltip".
    QString kind;
    // The item (and for an overlap, the other item) as a reader of the report finds it: its QML
    // type and its text or objectName, digits folded to '#' so that counts and dates do not
    // make a new finding of the same fault.
    QString item;
    // What is wrong, with figures (a contrast ratio, a size); not part of the finding's identity.
    QString detail;
};

// Walks the live item tree of the window and reports:
// - two visible texts or icons whose drawn glyphs overlap while neither contains the other;
// - a text that does not fit its box, runs out of its parent, out of a clipping ancestor or out
//   of the window, unless it elides on purpose;
// - a text or icon whose colour, against the colour actually behind it (the nearest opaque
//   surface under it, with the translucent ones between blended in), has a WCAG contrast below
//   4.5:1 (3:1 for text of 18 px and up and for icons);
// - a button that shows only an icon and has no tooltip.
// While a modal popup is open only what lies in the window's overlay is checked; the page under
// the dimmer is not meant to be read.
QList<LayoutFinding> lintWindow(QQuickWindow *window);

// The WCAG 2 contrast ratio of two opaque colours given as 0xRRGGBB.
double contrastRatio(unsigned rgbA, unsigned rgbB);

// Known findings kept in a file, so that a check can land before the fixes of what it finds:
//   <key fields separated by " | "> [| @ <variant> <variant>...] # <reason>
// A finding is a key and, optionally, the variant it was found in (for the lint, theme and
// width: "dark-600"); the variants a line lists say where the fault was seen when the file was
// written, and the line matches its key in any variant. A finding fails a test only when no
// line of the file has its key. The file can be rewritten
// from what a run found (TAVIREL_BASELINE=rewrite), and lines that no longer occur fail the run
// only when asked (TAVIREL_BASELINE=strict), so a merge that fixes something breaks nothing.
class Baseline
{
public:
    // `reason` is the reason written on new lines when the file is rewritten.
    Baseline(const QString &path, const QString &reason);
    // A problem reading the file (a line without a reason), or empty.
    QString error() const { return m_error; }
    struct Finding
    {
        QString key;
        QString variant;
    };
    // Records the findings and returns those the file does not list, as "key @ variant".
    QStringList unexpected(const QList<Finding> &findings);
    // At the end of a run: rewrites the file when asked, and returns the lines no finding
    // matched when asked to be strict (else an empty list).
    QStringList finish();
    static bool rewriting();

private:
    QString m_path;
    QString m_reason;
    QString m_error;
    QStringList m_header; // comment lines at the top, kept on rewrite
    struct Known
    {
        QString reason;
        QStringList variants; // empty: every variant
        bool matched = false;
    };
    QHash<QString, Known> m_known;
    QHash<QString, QStringList> m_seen; // key -> variants found this run
    QStringList m_order;                // keys in the order they were first found
};

// Exceptions: meant findings, one a line, `<kind> | <screen or *> | <item> # reason`.
class LayoutExceptions
{
public:
    explicit LayoutExceptions(const QString &path);
    QString error() const { return m_error; }
    bool excused(const QString &kind, const QString &screen, const QString &item) const;

private:
    struct Rule
    {
        QString kind;
        QString screen;
        QString item;
    };
    QList<Rule> m_rules;
    QString m_error;
};
