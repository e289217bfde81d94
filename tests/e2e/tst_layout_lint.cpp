// The layout lint on small windows made to show one kind of fault each (tests/qml/lint), and on
// one with none; and the baseline file that lets the suite fail only on faults it does not know.
#include "app/app_setup.h"
#include "layout_lint.h"

#include <cmath>

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks contrastRatio, lintWindow, Baseline and LayoutExceptions against inputs whose results are
// known beforehand. The fixture test loads a QML window, waits for a drawn frame, lints it and
// compares the findings, flattened to text, with the expected ones. The baseline and exceptions
// tests write small rule files into temporary folders and check how they are read, matched and,
// for the baseline, rewritten. The tests share no members, but TAVIREL_BASELINE belongs to the
// whole process, so the test that sets it also clears it.
class LayoutLintTest : public QObject
{
    Q_OBJECT

private:
    // One finding per line, as "kind: item (detail)". The fixture test searches this text by
    // substring, so an expected entry can leave out the detail and stop partway through the item.
    static QString lines(const QList<LayoutFinding> &findings)
    {
        QStringList out;
        for (const LayoutFinding &finding : findings)
            out << finding.kind + u": "_s + finding.item + u" ("_s + finding.detail + u')';
        return out.join(u'\n');
    }

    // Replaces whatever the file held. The QFile closes on return, which flushes the text before a
    // reader opens the path. A failed open marks the test as failed but returns only from this
    // helper.
    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(text.toUtf8());
    }

    // A file that cannot be opened reads as an empty string, so the caller's comparison fails on
    // it.
    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QString();
    }

private slots:
    void initTestCase() { setupAppearance(*qGuiApp); }

    void contrastFormula_data()
    {
        QTest::addColumn<unsigned>("a");
        QTest::addColumn<unsigned>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << 0x000000U << 0xffffffU << 21.0;
        QTest::newRow("same colour") << 0x336699U << 0x336699U << 1.0;
        // 0x77 has a linear luminance of about 0.184, giving 1.05 / 0.234 = 4.478: within the 0.01
        // tolerance of 4.48, yet clearly below 4.5.
        QTest::newRow("#777 on white, just under 4.5") << 0x777777U << 0xffffffU << 4.48;
        QTest::newRow("order does not matter") << 0xffffffU << 0x777777U << 4.48;
    }
    void contrastFormula()
    {
        QFETCH(unsigned, a);
        QFETCH(unsigned, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    // Each fixture and what the lint must say of it: kind and a part of the item's description.
    void fixtures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("clean") << u"Clean.qml"_s << QStringList();
        QTest::newRow("overlap")
            << u"Overlap.qml"_s
            << QStringList{u"overlap: Text \"A title of the card\" / Text \"Badge\""_s,
                           u"overlap: Text \"A description under an icon\" / Text \"description\""_s};
        QTest::newRow("clipped") << u"Clipped.qml"_s
                                 << QStringList{u"clipped: Text \"A label that does not fit\""_s,
                                                u"clipped: Text \"Runs out of its card\""_s};
        QTest::newRow("contrast") << u"Contrast.qml"_s
                                  << QStringList{u"contrast: Text \"Pale words\""_s,
                                                 u"contrast: Text \"Dark on dark\""_s,
                                                 u"contrast: Text \"Small and grey\""_s,
                                                 u"contrast: Text \"bookmark\""_s};
        QTest::newRow("tooltip") << u"Tooltip.qml"_s << QStringList{u"tooltip: Button \"Delete\""_s};
    }
    void fixtures()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, expected);
        QQmlApplicationEngine engine;
        engine.load(QUrl::fromLocalFile(QStringLiteral(TAVIREL_LINT_FIXTURES) + u'/' + fixture));
        // A fixture that fails to load leaves no root object; checking here keeps first() from
        // running on an empty list.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Layouts are brought up to date before a frame is drawn.
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        // Asks for a frame, since an idle window may not draw another by itself. The spy is
        // already listening, so the swap cannot be missed.
        window->update();
        QVERIFY(drawn.wait(2000));
        const QList<LayoutFinding> findings = lintWindow(window);
        const QString found = lines(findings);
        // Looks only for expected findings that are absent; surplus ones are caught by comparing
        // the counts below. For the clean fixture the list is empty, so that count alone decides.
        QStringList missing;
        for (const QString &line : std::as_const(expected))
            if (!found.contains(line))
                missing << line;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(u"missing:\n"_s + missing.join(u'\n') + u"\nfound:\n"_s + found));
        // Nothing else: each fixture shows its own kind of fault only.
        QVERIFY2(findings.size() == expected.size(), qPrintable(u"found:\n"_s + found));
    }

    void baseline()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"baseline.txt"_s);
        write(
            path,
            u"# known faults\n"
            u"contrast | shop | Text \"price\" | @ dark-600 dark-1000 # known fault, to be fixed (issue 9)\n"
            u"tooltip | cart | Button \"delete\" # known fault, to be fixed (issue 9)\n"
            u"clipped | cart | Text \"gone\" | @ light-600 # fixed since\n"_s);
        {
            // One object serves all three modes below, because unexpected() adds to what it has
            // seen and finish() judges the total.
            Baseline known(path, u"new reason"_s);
            QVERIFY(known.error().isEmpty());
            // Listed, in a variant it was seen in or in another one; and not listed.
            QCOMPARE(known.unexpected({{u"contrast | shop | Text \"price\""_s, u"dark-600"_s},
                                       {u"tooltip | cart | Button \"delete\""_s, u"light-1400"_s}}),
                     QStringList());
            // A known fault matches by kind, screen and item whatever the variant: "price" is
            // listed for dark only, yet light-600 is accepted. An unlisted one comes back with its
            // variant appended.
            QCOMPARE(known.unexpected({{u"contrast | shop | Text \"price\""_s, u"light-600"_s},
                                       {u"overlap | cart | Text \"a\" / Text \"b\""_s, u"dark-600"_s}}),
                     QStringList{u"overlap | cart | Text \"a\" / Text \"b\" @ dark-600"_s});
            // Not asked to be strict: the line no longer found is no failure.
            qunsetenv("TAVIREL_BASELINE");
            QCOMPARE(known.finish(), QStringList());
            qputenv("TAVIREL_BASELINE", "strict");
            // Both unexpected() calls count here: "price" and "delete" were seen, so only "gone"
            // is left over.
            QCOMPARE(known.finish(), QStringList{u"clipped | cart | Text \"gone\""_s});
            // Rewritten: what was found, reasons kept, new lines with the new reason.
            qputenv("TAVIREL_BASELINE", "rewrite");
            QCOMPARE(known.finish(), QStringList());
            qunsetenv("TAVIREL_BASELINE");
        }
        // "price" loses dark-1000, which was not seen, and gains light-600; "delete" gains its
        // first variant; "gone" disappears. The heading comment stays.
        QCOMPARE(
            read(path),
            u"# known faults\n"
            u"contrast | shop | Text \"price\" | @ dark-600 light-600 # known fault, to be fixed (issue 9)\n"
            u"overlap | cart | Text \"a\" / Text \"b\" | @ dark-600 # new reason\n"
            u"tooltip | cart | Button \"delete\" | @ light-1400 # known fault, to be fixed (issue 9)\n"_s);

        // An entry without a "#" reason is an error.
        write(path, u"tooltip | cart | Button \"delete\"\n"_s);
        QVERIFY(Baseline(path, {}).error().contains(u"reason"_s));
    }

    void exceptions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"exceptions.txt"_s);
        write(path, u"overlap | * | Text \"logo\" # the logo's letters overlap by design\n"
                    u"clipped | intro | Text \"slide\" # slides wait off screen\n"_s);
        const LayoutExceptions rules(path);
        QVERIFY(rules.error().isEmpty());
        // The star stands for any screen, and the rule's item need only be part of the finding's,
        // so one text excuses the pair it belongs to.
        QVERIFY(rules.excused(u"overlap"_s, u"shop"_s, u"Text \"logo\" / Text \"x\""_s));
        QVERIFY(rules.excused(u"clipped"_s, u"intro"_s, u"Text \"slide\""_s));
        // Screen and kind must both fit: the same item is not excused on another screen, nor for
        // another kind of fault.
        QVERIFY(!rules.excused(u"clipped"_s, u"shop"_s, u"Text \"slide\""_s));
        QVERIFY(!rules.excused(u"contrast"_s, u"intro"_s, u"Text \"slide\""_s));
        write(path, u"overlap | * | Text \"logo\"\n"_s);
        QVERIFY(!LayoutExceptions(path).error().isEmpty());
    }
};

// Creates the application object before initTestCase() uses qGuiApp. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(LayoutLintTest)
#include "tst_layout_lint.moc"
