// The text-output window with a long listing (offscreen):
// - reading a file of 32000 lines of about 100 characters as the window does;
// - repainting the window at 1600 x 900 after Page Down, with plain lines, with lines that carry raised and
//   lowered markup, and with lines of 1023 characters.
#include "views/ListLines.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace zefo;

namespace {

// Picks the text that listingLine() builds. The integer value also serves as the benchmark
// argument and as part of the temporary file's name, so the listings of different kinds do not
// overwrite each other.
enum class Kind { Plain, Markup, Long };

// A listing line of about 100 characters, or one piece of a long line.
std::string listingLine(int i, Kind kind)
{
    // A plain line comes to 93 characters and a markup line to 97 while the numbers fit their
    // field widths; snprintf would cut anything longer than the buffer.
    char text[160];
    if (kind == Kind::Markup)
        std::snprintf(text, sizeof text, "%6d  $%d$Sn~%d~  %12.4e pps  %12.4e mb  %8.3f MeV/u  %8.3f mm  %8.3f mrad", i,
                      100 + i % 50, i % 9, 1.234e3 * i, 5.6e-2 / (i + 1), 41.5 + i % 7, 0.25 * (i % 13), 1.5 * (i % 5));
    else
        std::snprintf(text, sizeof text, "%6d  %3dSn%d  %12.4e pps  %12.4e mb  %8.3f MeV/u  %8.3f mm  %8.3f mrad", i,
                      100 + i % 50, i % 9, 1.234e3 * i, 5.6e-2 / (i + 1), 41.5 + i % 7, 0.25 * (i % 13), 1.5 * (i % 5));
    std::string line = text;
    // Repeats the piece until the line is long enough, then the resize trims the excess: 93
    // characters plus ten times 95 gives 1043, cut to 1023. Shorter kinds pass through the resize
    // unchanged.
    if (kind == Kind::Long)
        while (line.size() < 1023)
            line += "  " + std::string(text);
    line.resize(std::min<std::size_t>(line.size(), 1023));
    return line;
}

// Writes kMaxListLines lines and returns the path; the caller removes the file. A file that cannot
// be opened ends the whole run.
fs::path writeListing(Kind kind)
{
    const fs::path path = fs::temp_directory_path() / ("zefo-views-bench-" + std::to_string(int(kind)) + ".txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    for (int i = 0; i < kMaxListLines; ++i)
        std::fprintf(f, "%s\n", listingLine(i, kind).c_str());
    std::fclose(f);
    return path;
}

void BM_ReadListFile_32000Lines(benchmark::State& state)
{
    const fs::path path = writeListing(Kind::Plain);
    for (auto _ : state) {
        auto lines = ReadListFile(path);
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(std::to_string(fs::file_size(path) / 1024) + " KiB");
    fs::remove(path);
}
BENCHMARK(BM_ReadListFile_32000Lines)->Unit(benchmark::kMillisecond);

void BM_TListWin_RepaintAfterPageDown(benchmark::State& state)
{
    // The argument is the integer that the registration below made from a Kind.
    const Kind kind = static_cast<Kind>(state.range(0));
    const fs::path path = writeListing(kind);
    TListWin window(nullptr, path.string().c_str(), 1, "/tmp");
    window.resize(1600, 900);
    window.show();
    // Handles the pending show and resize events before timing starts, so the first measured pass
    // does not include them.
    QApplication::processEvents();
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    for (auto _ : state) {
        // Goes back to the top when less than two pages remain, so that Page Down still has a full
        // page to move. With 32000 lines and 50 a page, yPos 31900 still pages down, while 31950
        // goes Home first. That jump falls inside the timed loop.
        if (window.scroller().yPos + 2 * window.scroller().yPage > window.lines().count())
            QApplication::sendEvent(&window, &home);
        QApplication::sendEvent(&window, &pageDown);
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it out of the measurement.
        window.viewport()->repaint();
    }
    state.SetLabel(std::to_string(window.scroller().yPage) + " lines a page");
    fs::remove(path);
}
BENCHMARK(BM_TListWin_RepaintAfterPageDown)
    ->Arg(int(Kind::Plain))
    ->Arg(int(Kind::Markup))
    ->Arg(int(Kind::Long))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication is constructed, because Qt picks its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication adopts the user's locale on Unix, so the decimal point is set back after it is
    // constructed.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
