// Speed of the grid with catalogue-sized tables, filled as the window's
// long work fills them: a million record lines of four tab-separated fields
// (about 60 bytes each, windows-1250) read into a row store, sorted by the
// first column there, swapped into the grid and shown.
//
//   bench_grid --benchmark_filter=FillAndSort
//   /usr/bin/time -v bench_grid --benchmark_filter='FillAndSort/1000000'   (peak memory)

#include "bench_support.h"
#include "controls/Grid.h"
#include "controls/showstate.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "state/WindowState.h"
#include "catalogue/codepage.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Record line i, made the same way every time: a title of five words and a
// number, an issue "n/yyyy", a page and a section name.
class LineMaker
{
public:
    LineMaker()
    {
        const char *const words[] = {
            "Příběh",  "válka",     "hvězd",   "Doom",   "Quake", "říše",     "čarodějů",  "Škoda",
            "závod",   "Tajemství", "ostrova", "Chrám",  "draka", "Žoldnéři", "Cesta",     "světa",
            "Legenda", "ztracené",  "Ďáblova", "brána",  "útok",  "Mafie",    "Operace",   "Blesk",
            "Kronika", "noci",      "Úsvit",   "rytířů", "Šachy", "hra",      "Simulátor", "letu"};
        for (const char *w : words)
            m_words.push_back(cp1250::encode(QString::fromUtf8(w)));
        for (const char *s :
             {"Recenze her", "Návody a řešení", "Preview", "Tipy a triky", "Novinky ze světa", "Hardware"})
            m_sections.push_back(cp1250::encode(QString::fromUtf8(s)));
    }

    QByteArrayView line(quint32 i)
    {
        quint32 h = i * 2654435761u;
        char *p = m_buffer;
        for (int k = 0; k < 5; ++k) {
            append(p, m_words[(h >> (k * 7)) % m_words.size()]);
            *p++ = ' ';
        }
        p = number(p, (h >> 8) % 5000);
        *p++ = '\t';
        p = number(p, 1 + (h >> 3) % 12);
        *p++ = '/';
        p = number(p, 1995 + (h >> 11) % 20);
        *p++ = '\t';
        p = number(p, 1 + (h >> 17) % 130);
        *p++ = '\t';
        append(p, m_sections[(h >> 23) % m_sections.size()]);
        return QByteArrayView(m_buffer, p - m_buffer);
    }

private:
    static void append(char *&p, const QByteArray &bytes)
    {
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        p += bytes.size();
    }

    static char *number(char *p, quint32 n)
    {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = char('0' + n % 10);
            n /= 10;
        } while (n);
        while (count)
            *p++ = digits[--count];
        return p;
    }

    std::vector<QByteArray> m_words;
    std::vector<QByteArray> m_sections;
    char m_buffer[256];
};

void fill(RowStore &store, int rows)
{
    LineMaker maker;
    store.setCols(4);
    for (int i = 0; i < rows; ++i)
        store.appendLine(maker.line(quint32(i)));
}

void reportRows(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Making the lines alone, to subtract from the figures below.
void BM_MakeLines(benchmark::State &state)
{
    LineMaker maker;
    qint64 bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            bytes += maker.line(quint32(i)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes/line"] = double(bytes) / double(state.iterations() * state.range(0));
    reportRows(state);
}
BENCHMARK(BM_MakeLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The lines into a row store, then swapped into a hidden grid.
void BM_Fill(benchmark::State &state)
{
    for (auto _ : state) {
        Grid grid;
        grid.setCols(4);
        RowStore rows;
        fill(rows, int(state.range(0)));
        grid.swapDataRows(rows);
        benchmark::DoNotOptimize(grid.Rows());
        state.PauseTiming();
        grid.setRows(1);
        state.ResumeTiming();
    }
    reportRows(state);
}
BENCHMARK(BM_Fill)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The target: fill and sort by column 0, as opening a section does.
void BM_FillAndSort(benchmark::State &state)
{
    for (auto _ : state) {
        Grid grid;
        grid.setCols(4);
        RowStore rows;
        fill(rows, int(state.range(0)));
        rowsort::sortRows(rows, 0);
        grid.swapDataRows(rows);
        benchmark::DoNotOptimize(grid.TextMatrix(1, 0));
        state.PauseTiming();
        grid.setRows(1);
        state.ResumeTiming();
    }
    reportRows(state);
}
BENCHMARK(BM_FillAndSort)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The sort alone.
void BM_Sort(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        RowStore rows;
        fill(rows, int(state.range(0)));
        state.ResumeTiming();
        rowsort::sortRows(rows, 0);
        benchmark::DoNotOptimize(rows.text(1, 0));
        state.PauseTiming();
        rows.setRows(1);
        state.ResumeTiming();
    }
    reportRows(state);
}
BENCHMARK(BM_Sort)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A full listing's table as the window shows it: the rows (the section in
// column 3) read and sorted in a row store, the table laid out (headers,
// columns 1 and 2 centred, sized), the rows swapped in and the table shown.
void BM_ListingShown(benchmark::State &state)
{
    QWidget window;
    window.resize(575, 498);
    auto *grid = new Grid(&window);
    grid->setGeometry(160, 104, 401, 19);
    grid->hide();
    window.show();
    runEventsUntil();
    TableSpec table;
    table.cols = 4;
    table.headers = {QStringLiteral("Název:"), QStringLiteral("Číslo ZK:"), QStringLiteral("Strana:"),
                     QStringLiteral("Sekce:")};
    table.columnAlignment = std::vector<int>{1, 4, 4, 1};
    for (auto _ : state) {
        RowStore rows;
        fill(rows, int(state.range(0)));
        rowsort::sortRows(rows, 0);
        table.sizedFor = rows.rows() - 1;
        TableLayout layout = layoutOf(*grid);
        layout.apply(table);
        showLayout(*grid, layout);
        grid->swapDataRows(rows);
        grid->setVisible(true);
        runEventsUntil();
        benchmark::DoNotOptimize(grid->TextMatrix(1, 0));
        state.PauseTiming();
        grid->setVisible(false);
        grid->setRows(1);
        runEventsUntil();
        state.ResumeTiming();
    }
    reportRows(state);
}
BENCHMARK(BM_ListingShown)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Rows = 1 on a shown table of a million rows.
void BM_ClearShown(benchmark::State &state)
{
    QWidget window;
    window.resize(575, 498);
    auto *grid = new Grid(&window);
    grid->setGeometry(160, 104, 401, 369);
    grid->setCols(4);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        RowStore rows;
        fill(rows, int(state.range(0)));
        grid->swapDataRows(rows);
        runEventsUntil();
        state.ResumeTiming();
        grid->setRows(1);
        runEventsUntil();
    }
    reportRows(state);
}
BENCHMARK(BM_ClearShown)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
