// The Jalali range picker's model: opening it, turning every month up to its last selectable day
// (each turn builds the month's cells, as the grid reads them), and walking days with the arrow
// keys. Figures per operation, for the picker's open and its keyboard to stay instant.
#include "ui/range_picker/jalali_range_picker.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

namespace {
double microsecondsPer(const QElapsedTimer &clock, int operations)
{
    return double(clock.nsecsElapsed()) / 1000.0 / operations;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDate today = QDate::currentDate();
    const QDate last = JalaliRangePicker::lastSelectableDay();
    constexpr int kOpens = 200;

    QElapsedTimer clock;
    clock.start();
    qsizetype cells = 0;
    for (int i = 0; i < kOpens; ++i) {
        JalaliRangePicker picker;
        picker.open(today, last, today, today.addDays(30), today);
        cells += picker.cells().size();
    }
    std::printf("open and read the month's cells: %.1f us (%lld cells read)\n",
                microsecondsPer(clock, kOpens), static_cast<long long>(cells));

    JalaliRangePicker picker;
    picker.open(today, last, today, today.addDays(30), today);
    int months = 0;
    clock.restart();
    while (picker.canGoNext()) {
        picker.nextMonth();
        cells += picker.cells().size();
        ++months;
    }
    std::printf("next month and read its cells: %.1f us (%d months to the last day)\n",
                microsecondsPer(clock, std::max(months, 1)), months);

    picker.open(today, last, today, today.addDays(30), today);
    constexpr int kMoves = 2000;
    clock.restart();
    for (int i = 0; i < kMoves; ++i) {
        picker.handleKey(i % 2 ? Qt::Key_Right : Qt::Key_Left);
        cells += picker.cells().size();
    }
    std::printf("arrow key and read the cells: %.1f us\n", microsecondsPer(clock, kMoves));
    return cells > 0 ? 0 : 1;
}
