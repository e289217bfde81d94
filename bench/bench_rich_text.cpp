// How long rich text takes to lay out, for hostile and for large inputs: the sanitiser, then the
// rich-text engine at a window's width (a QTextDocument, as the view's Text uses), then a rich-text
// Text item as the view has it (its text set and its height read). Figures only.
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
        {u"one paragraph at the cap"_s, u"<p>"_s + u"متن بلند "_s.repeated(40000) + u"</p>"_s},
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
        << " runs, ms (input kB / kept kB): sanitise | engine layout at 600 px"
        << " | Text item\n";
    for (const Case &c : cases) {
        QString safe;
        const double sanitise = medianMs(runs, [&] { safe = html_text::sanitize(c.html, style); });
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
        out << "  " << c.name << " (" << c.html.size() / 1024 << " / " << safe.size() / 1024
            << "): " << QString::number(sanitise, 'f', 1) << " | " << QString::number(layout, 'f', 1) << " | "
            << QString::number(item, 'f', 1) << '\n';
        out.flush();
    }
    return 0;
}
