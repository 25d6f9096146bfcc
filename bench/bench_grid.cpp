// Speed of the grid with catalogue-sized tables: a million record lines of
// four tab-separated fields (about 60 bytes each, windows-1250) added with
// AddItem, sorted by the first column, shown.
//
//   bench_grid --benchmark_filter=FillAndSort
//   /usr/bin/time -v bench_grid --benchmark_filter='FillAndSort/1000000'   (peak memory)

#include "bench_support.h"
#include "controls/Grid.h"
#include "controls/GridModel.h"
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

void fill(Grid &grid, int rows)
{
    LineMaker maker;
    grid.setCols(4);
    for (int i = 0; i < rows; ++i)
        grid.AddItem(maker.line(quint32(i)));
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

// AddItem into a hidden grid, the rows handed to the model at the end.
void BM_Fill(benchmark::State &state)
{
    for (auto _ : state) {
        Grid grid;
        fill(grid, int(state.range(0)));
        grid.flushRows();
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
        fill(grid, int(state.range(0)));
        grid.setCol(0);
        grid.setSort(1);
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
        Grid grid;
        fill(grid, int(state.range(0)));
        state.ResumeTiming();
        grid.setCol(0);
        grid.setSort(1);
        benchmark::DoNotOptimize(grid.TextMatrix(1, 0));
        state.PauseTiming();
        grid.setRows(1);
        state.ResumeTiming();
    }
    reportRows(state);
}
BENCHMARK(BM_Sort)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A full listing as the window runs it: each line added, then its section
// written into column 3 and the header rewritten; every cell aligned; sorted;
// the table shown in a window and sized.
void BM_ListingShown(benchmark::State &state)
{
    QWidget window;
    window.resize(575, 498);
    auto *grid = new Grid(&window);
    grid->setGeometry(160, 104, 401, 19);
    grid->hide();
    window.show();
    runEventsUntil();
    const QString header[4] = {QStringLiteral("Název:"), QStringLiteral("Číslo ZK:"),
                               QStringLiteral("Strana:"), QStringLiteral("Sekce:")};
    const QString section = QStringLiteral("Recenze");
    for (auto _ : state) {
        LineMaker maker;
        grid->setRows(1);
        for (int i = 0; i < state.range(0); ++i) {
            grid->AddItem(maker.line(quint32(i)));
            grid->setCols(4);
            for (int c = 0; c < 4; ++c)
                grid->setTextMatrix(0, c, header[c]);
            grid->setTextMatrix(grid->Rows() - 1, 3, section);
        }
        for (int r = 0; r < grid->Rows(); ++r) {
            grid->setRow(r);
            for (int c = 0; c < 4; ++c) {
                grid->setCol(c);
                grid->setCellAlignment(c == 1 || c == 2 ? 4 : 1);
            }
        }
        grid->setCol(0);
        grid->setSort(1);
        grid->setVisible(true);
        grid->setHeight(5535);
        grid->setScrollBars(2);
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
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        fill(*grid, int(state.range(0)));
        grid->flushRows();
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
