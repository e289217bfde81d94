// How long rich text takes to lay out, for hostile and for large inputs: the sanitiser (which
// splits a long text into pieces), then the rich-text engine at a window's width (a QTextDocument,
// as the view's Text uses), then a rich-text Text item as the view has it (its text set and its
// height read): the worst piece, which is what one frame holds, and all the pieces. Figures only.
#include "ui/html_text.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextDocument>
#include <QTextStream>

#include <memory>
#include <vector>

#include "bench_util.h"

using namespace Qt::StringLiterals;

namespace {

struct Case
{
    QString name;
    QString html;
};

QString times(const QString &part, int count)
{
    return part.repeated(count);
}

QString nestedTables(int levels, int cellsPerRow = 1)
{
    QString open;
    for (int i = 1; i < cellsPerRow; ++i)
        open += u"<td>خانه</td>"_s;
    return times(u"<table><tr>"_s + open + u"<td>"_s, levels) + u"متن"_s +
           u"</td></tr></table>"_s.repeated(levels);
}

// Three levels of tables, each cell of the outer two holding a whole table: the most the
// sanitiser keeps, filled up to about the input cap.
QString wideTablesThreeDeep()
{
    const QString inner =
        u"<table>"_s + times(u"<tr>"_s + times(u"<td>متن</td>"_s, 8) + u"</tr>"_s, 8) + u"</table>"_s;
    const QString middle = u"<table>"_s +
                           times(u"<tr>"_s + times(u"<td>"_s + inner + u"</td>"_s, 4) + u"</tr>"_s, 4) +
                           u"</table>"_s;
    return u"<table>"_s + times(u"<tr>"_s + times(u"<td>"_s + middle + u"</td>"_s, 2) + u"</tr>"_s, 2) +
           u"</table>"_s;
}

// A long legal text: articles of a heading and a paragraph, about 500 000 characters.
QString longLegalText()
{
    QString text;
    for (int i = 1; text.size() < 500000; ++i)
        text += u"<h3>ماده %1</h3><p>متن ماده %1 با <strong>واژه های مهم</strong> و "
                u"<a href=\"tavirel://support\">پیوند</a>، سطری پس از سطر دیگر و بندی پس از بند دیگر "
                u"تا پایان ماده که باز هم ادامه دارد.</p>"_s.arg(i);
    return text;
}

QString typicalPage()
{
    QString page;
    for (int i = 0; i < 30; ++i)
        page +=
            u"<h3>ماده %1</h3><p>متن نمونه یک ماده قانونی با <strong>واژه های مهم</strong> و "
            u"<a href=\"tavirel://support\">پیوند</a> که چند سطر را پر می کند و باز هم ادامه دارد.</p>"_s.arg(
                i + 1);
    return page;
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QFont font(u"Vazirmatn"_s);
    font.setPixelSize(14);

    const std::vector<Case> cases{
        {u"typical page (30 articles)"_s, typicalPage()},
        {u"20 nested tables"_s, nestedTables(20)},
        {u"300 nested tables"_s, nestedTables(300)},
        {u"300 nested tables, 3 cells a row"_s, nestedTables(300, 3)},
        {u"300 tables never closed"_s, u"<table><td>"_s.repeated(300) + u"متن"_s},
        {u"3 deep, wide, near the cap"_s, wideTablesThreeDeep()},
        {u"300 mixed blocks"_s, u"<div><b><table><tr><td><ol><li><i><blockquote>"_s.repeated(300) + u"متن"_s},
        {u"5000 list items"_s, u"<ul>"_s + u"<li>بند"_s.repeated(5000) + u"</ul>"_s},
        {u"one cell two tables deep, at the cap"_s, u"<table><tr><td><table><tr><td>"_s +
                                                        times(u"متن بلند "_s, 8000) +
                                                        u"</td></tr></table></td></tr></table>"_s},
        {u"one paragraph of 360 000 characters"_s, u"<p>"_s + u"متن بلند "_s.repeated(40000) + u"</p>"_s},
        {u"legal text of 500 000 characters"_s, longLegalText()},
    };

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { width: 600; textFormat: Text.RichText; wrapMode: Text.Wrap }",
                      QUrl(u"qrc:/bench/RichText.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto *text = qobject_cast<QQuickItem *>(object.get());
    if (!text) {
        QTextStream(stderr) << component.errorString();
        return 1;
    }
    text->setProperty("font", font);

    html_text::Style style;
    style.fontFamily = u"Vazirmatn"_s;
    QTextStream out(stdout);
    out << "rich text, median of " << runs
        << " runs, ms (input kB / kept kB, pieces): sanitise | engine layout at 600 px, worst piece / all"
        << " | Text item, worst piece / all\n";
    for (const Case &c : cases) {
        QStringList pieces;
        const double sanitise = medianMs(runs, [&] { pieces = html_text::sanitizePieces(c.html, style); });
        double worstLayout = 0;
        double allLayout = 0;
        double worstItem = 0;
        double allItem = 0;
        qsizetype kept = 0;
        for (const QString &safe : pieces) {
            kept += safe.size();
            const double layout = medianMs(runs, [&] {
                QTextDocument document;
                document.setDefaultFont(font);
                document.setHtml(safe);
                document.setTextWidth(600);
                (void)document.size();
            });
            int flip = 0;
            const double item = medianMs(runs, [&] {
                // A different text each run, so the item lays out again.
                text->setProperty("text", QString(safe + (flip++ % 2 ? u" "_s : QString())));
                (void)text->property("contentHeight").toReal();
            });
            worstLayout = std::max(worstLayout, layout);
            allLayout += layout;
            worstItem = std::max(worstItem, item);
            allItem += item;
        }
        out << "  " << c.name << " (" << c.html.size() / 1024 << " / " << kept / 1024 << ", " << pieces.size()
            << "): " << QString::number(sanitise, 'f', 1) << " | " << QString::number(worstLayout, 'f', 1)
            << " / " << QString::number(allLayout, 'f', 1) << " | " << QString::number(worstItem, 'f', 1)
            << " / " << QString::number(allItem, 'f', 1) << '\n';
        out.flush();
    }
    return 0;
}
