// Spectrum files in plots: loading one- and two-dimensional spectra, saving a cell grid, round trips, and
// damaged files that leave the plot as it was.
#include "plot/TMyPlot.h"

#include "analysis/histogram_record.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "plot_snapshot.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace zefo;
using namespace zefo::test;

namespace {

// Every save and load takes its time from here, so the expected headers can be compared byte by
// byte. Months count from 0 and years from 1900: the text format prints this moment as "03- 07
// 09:05:30 024", the run header as 07-03-2024 and 09:05:30.
std::tm FixedClock()
{
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;       // March
    t.tm_year = 124;    // 2024
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 30;
    return t;
}

// A plot holding a 3 x 2 grid of counts, its axes over 100..200 and 10..20.
void ShowGrid(TMyPlot& plot)
{
    plot.SetKind(kPlotSpectrum2D, 1e-20);
    // Saving with physical ranges spreads the three columns evenly from 100 to 200 and the two
    // rows from 10 to 20, so both ends of each range are cell positions: x = 100, 150, 200 and y =
    // 10, 20.
    plot.spectrumBlock = SpectrumBlock{3, 2, 100, 200, 10, 20, 1, 1, 0};
    // Cells lie row by row with x fastest, so cell (i, j) is element j * 3 + i and the 40000
    // belongs to (0, 1). It does not fit a signed 16-bit cell and is held as -25536; readers must
    // take the bits as unsigned to get 40000 back.
    plot.spectrumBuffers.counts = {0, 5, 0, static_cast<std::int16_t>(40000), 1, 0};
    plot.SetFrame(0, 1000, 900, 0, 2, 100, 200, 10, 20, false, false, false);
}

// Loads through a fresh spectrum object, and the counter is a local, so no run number carries over
// between loads. The kinds the tests use here are 0 for the laboratory text, 1 for the laboratory
// binary, 2 for SURPHER, 3 for TEVAN, 4 and 5 for text columns with optional header lines, and 6
// for ROOT macros.
bool Load2D(TMyPlot& plot, const std::filesystem::path& path, int kind, std::string& error)
{
    G_spectre spectrum(2, 0, G_spectre::kWord);
    spectrum.SetKind(kind);   // as the file dialogs do: the format's cell type
    spectrum.SetName(path.string());
    int counter = 1;
    return plot.LoadSpectrum2D(spectrum, FixedClock(), counter, &error);
}

// The kind numbers are not those of Load2D: here 0 is a plain two-column text, 2 the laboratory
// text, 4 a TEVAN file and 5 a ROOT macro. Passing a two-dimensional kind by mistake selects
// another format.
bool Load1D(TMyPlot& plot, const std::filesystem::path& path, int kind, std::string& error)
{
    G_spectre spectrum(1, 0, G_spectre::kFloat);
    spectrum.SetKind(kind);
    spectrum.SetName(path.string());
    int counter = 1;
    return plot.LoadSpectrum1D(spectrum, FixedClock(), counter, &error);
}

} // namespace

TEST(SpectrumFiles, ASavedGridLoadsBackAndSavesByteIdentical)
{
    TempDir dir;
    TMyPlot plot(Options{});
    ShowGrid(plot);
    int counter = 12;
    std::string error;
    ASSERT_TRUE(plot.SaveSpectrum2D((dir / "a.spa").string(), false, FixedClock(), counter, &error)) << error;
    // A successful save uses up one run number, even though the text written below does not show
    // it.
    EXPECT_EQ(counter, 13);
    // Without the physical ranges: the laboratory text format over channels, only the non-zero cells.
    EXPECT_EQ(ReadFile(dir / "a.spa"), "\"X_Y\" (3 2)\n"
                                       "*** 03- 07 09:05:30 024 \n"
                                       " 1\n"
                                       "2 word\n"
                                       "(\"X\" \"Y\")\n"
                                       "--------------------------------------------\n"
                                       "(1 0) 5\n"
                                       "(0 1) 40000\n"
                                       "(1 1) 1\n"
                                       "(-1 -1) -1\n");

    TMyPlot loaded(Options{});
    ASSERT_TRUE(Load2D(loaded, dir / "a.spa", 0, error)) << error;
    EXPECT_EQ(loaded.kind, kPlotSpectrum2D);
    EXPECT_EQ(loaded.valueBlock, -1);
    // The file lists only the three non-zero cells, so this also shows that unlisted cells come
    // back as 0 and that 40000 returns to the same 16-bit pattern.
    EXPECT_EQ(loaded.spectrumBuffers.counts, plot.spectrumBuffers.counts);
    // Channels 0..nx-1 whatever the first plot's axes showed; widths (max - min + 1) / n.
    EXPECT_EQ(loaded.spectrumBlock.nx, 3);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.xMin, 0.0);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.xMax, 2.0);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.yMax, 1.0);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.dx, 1.0);
    // The axes reach one and a half cell widths past the outer channels: 0 - 1.5 on the left and 2
    // + 1.5 on the right.
    EXPECT_DOUBLE_EQ(loaded.xMin, -1.5);
    EXPECT_DOUBLE_EQ(loaded.xMax, 3.5);
    EXPECT_DOUBLE_EQ(loaded.zMinimumLin, 1.0);
    EXPECT_TRUE(loaded.levelTablesAllocated());
    EXPECT_TRUE(loaded.colored);

    // Put back to its value before the first save, so that both saves start from the same state
    // and the files may be compared whole.
    counter = 12;
    ASSERT_TRUE(loaded.SaveSpectrum2D((dir / "b.spa").string(), false, FixedClock(), counter, &error)) << error;
    EXPECT_EQ(ReadFile(dir / "b.spa"), ReadFile(dir / "a.spa"));
}

TEST(SpectrumFiles, WithPhysicalRangesTheTextHeaderCarriesThePlotsRanges)
{
    TempDir dir;
    TMyPlot plot(Options{});
    ShowGrid(plot);
    int counter = 1;
    std::string error;
    // Each line now holds a position instead of a channel. Cell (1, 0) becomes x = 100 + 1 * (200
    // - 100) / (3 - 1) = 150 and y = 10. There is no closing line of -1 in this layout.
    ASSERT_TRUE(plot.SaveSpectrum2D((dir / "a.txt").string(), true, FixedClock(), counter, &error)) << error;
    EXPECT_EQ(ReadFile(dir / "a.txt"), "3 2 0 - header: dimension x,y \n"
                                       "100.000000 200.000000 0 - header: x-axis (min,max)\n"
                                       "10.000000 20.000000 0 - header: y-axis (min,max)\n"
                                       "150 10 5\n"
                                       "100 20 40000\n"
                                       "150 20 1\n");
    // Read back, the header lines give the grid and each line its cell on it.
    TMyPlot loaded(Options{});
    ASSERT_TRUE(Load2D(loaded, dir / "a.txt", 4, error)) << error;
    EXPECT_EQ(loaded.spectrumBuffers.counts, plot.spectrumBuffers.counts);
    EXPECT_EQ(loaded.spectrumBlock.nx, 3);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.xMin, 100.0);
    // The header's limits are the positions of the outer cells, so the width is (200 - 100) / (3 -
    // 1) = 50. The channel rule (max - min + 1) / n would give 101 / 3 and put the points off the
    // grid.
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.dx, 50.0);
    EXPECT_DOUBLE_EQ(loaded.spectrumBlock.dy, 10.0);

    // A density plot's float cells are written where they are above 0.
    TMyPlot density(Options{});
    density.spectrumBlock = SpectrumBlock{2, 1, 0, 1, 0, 0, 1, 1, 0};
    // Only the float buffer is filled, so the save has to take its cells from there. The search
    // text below has the closing line directly after cell (0 0), which proves that the -1 cell was
    // left out.
    density.spectrumBuffers.values = {0.25f, -1.0f};
    ASSERT_TRUE(density.SaveSpectrum2D((dir / "d.spa").string(), false, FixedClock(), counter, &error)) << error;
    EXPECT_NE(ReadFile(dir / "d.spa").find("\n(0 0) 0.25\n(-1 -1) -1\n"), std::string::npos);
}

TEST(SpectrumFiles, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    TempDir dir;
    TMyPlot plot(Options{});
    ShowGrid(plot);
    // A folder that already has the target's name makes the save fail without relying on file
    // permissions.
    std::filesystem::create_directory(dir / "folder.spa");
    int counter = 1;
    std::string error;
    EXPECT_FALSE(plot.SaveSpectrum2D((dir / "folder.spa").string(), false, FixedClock(), counter, &error));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.spa"));
    EXPECT_NE(error.find("folder.spa"), std::string::npos) << error;

    WriteFile(dir / "old.spa", "old");
    // This plot has no grid at all. The save must be refused before the existing file is touched,
    // or "old" would be lost.
    TMyPlot empty(Options{});
    EXPECT_FALSE(empty.SaveSpectrum2D((dir / "old.spa").string(), false, FixedClock(), counter, &error));
    EXPECT_EQ(ReadFile(dir / "old.spa"), "old");
}

TEST(SpectrumFiles, OneDimensionalSpectraBecomeAHistogramFromAtLeastPointOne)
{
    TempDir dir;
    WriteFile(dir / "s.txt", "position content\n0 0\n1 20\n2 -5\n3 40\n");
    TMyPlot plot(Options{});
    std::string error;
    ASSERT_TRUE(Load1D(plot, dir / "s.txt", 0, error)) << error;
    EXPECT_EQ(plot.kind, kPlotSpectrum1D);
    EXPECT_EQ(plot.curveMode, 4);
    EXPECT_EQ(plot.legendMode, 2);
    EXPECT_FALSE(plot.markers);
    ASSERT_EQ(plot.dataSets.size(), 1u);
    const distribution2& d = *plot.dataSets[0].data;
    // GetNumberOfBins gives the index of the last bin, not the count: the four channels 0..3 are
    // read with GetBin(0) to GetBin(3). Loops over the contents have to include the returned
    // index.
    EXPECT_EQ(d.GetNumberOfBins(), 3);
    EXPECT_DOUBLE_EQ(d.GetBin(1), 20.0);
    EXPECT_DOUBLE_EQ(d.GetBin(2), 0.0);   // negative contents become 0
    EXPECT_EQ(plot.dataSets[0].name, " ");
    // The smallest content is 0: the y range starts at 0.1 and reaches 1.1 times the largest.
    EXPECT_DOUBLE_EQ(plot.yMin, 0.1);
    // The largest content is 40, so 1.1 * 40 = 44 is the least the axis may reach; a higher end is
    // accepted.
    EXPECT_GE(plot.yMax, 44.0);
    EXPECT_DOUBLE_EQ(plot.xMin, -0.5);

    // The laboratory text format, and a smallest content above 0.1.
    WriteFile(dir / "s.spa", "\"S\" (3)\n*** 03- 07 09:05:30 024 \n 1\n1 long\n(\"X\")\n" + std::string(44, '-') +
                                 "\n(0) 10\n(1) 12\n(2) 30\n(-1) -1\n");
    TMyPlot spa(Options{});
    ASSERT_TRUE(Load1D(spa, dir / "s.spa", 2, error)) << error;
    EXPECT_DOUBLE_EQ(spa.dataSets[0].data->GetBin(2), 30.0);

    // A ROOT macro: bins 1..nx are channels 0..nx-1, the under- and overflow bins are left out.
    WriteFile(dir / "h.root", "{\nTH1F *h = new TH1F(\"h1\",\"Energy\",4,0,8);\n"
                              "h->SetBinContent(0,99);\nh->SetBinContent(1,3);\nh->SetBinContent(4,6.5);\n"
                              "h->SetBinContent(5,99);\n}\n");
    TMyPlot root(Options{});
    ASSERT_TRUE(Load1D(root, dir / "h.root", 5, error)) << error;
    const distribution2& h = *root.dataSets[0].data;
    // Four ROOT bins make channels 0..3, hence a last index of 3. Channel 0 holds bin 1 (3) and
    // channel 3 holds bin 4 (6.5); had bin 0 been kept, channel 0 would read 99.
    ASSERT_EQ(h.GetNumberOfBins(), 3);
    EXPECT_DOUBLE_EQ(h.GetBin(0), 3.0);
    EXPECT_DOUBLE_EQ(h.GetBin(1), 0.0);
    EXPECT_DOUBLE_EQ(h.GetBin(3), 6.5);
}

TEST(SpectrumFiles, RootMacrosKeepTheirBinsAndIgnoreUnderAndOverflow)
{
    TempDir dir;
    WriteFile(dir / "h.root", "{\nTH2F *h = new TH2F(\"h2\",\"Y title:X title\",3,0,3,2,0,2);\n"
                              "h->SetBinContent(0,7);\n"            // underflow
                              "h->SetBinContent(7,40000);\n"        // cell (1, 0) of 5 x 4 ROOT bins
                              "h->SetBinContent(13,2);\n"           // cell (2, 1)
                              "h->SetBinContent(8,-3);\n"           // cell (2, 0): nothing counted
                              "}\n");
    TMyPlot plot(Options{});
    std::string error;
    ASSERT_TRUE(Load2D(plot, dir / "h.root", 6, error)) << error;
    // ROOT numbers a cell binx + (nx + 2) * biny, counting the under- and overflow bins. With nx =
    // 3, bin 7 is 2 + 5 * 1, which is cell (1, 0), and bin 13 is 3 + 5 * 2, which is cell (2, 1),
    // element 5 here. Unlike the laboratory text, which keeps 40000, a macro's content is capped
    // at 32000.
    EXPECT_EQ(plot.spectrumBuffers.counts, (std::vector<std::int16_t>{0, 32000, 0, 0, 0, 2}));
    // (3 - 0) / 3 = 1, because a macro's limits are the outer edges of the bins; adding 1 would
    // give 4 / 3.
    EXPECT_DOUBLE_EQ(plot.spectrumBlock.dx, 1.0);   // (max - min) / n without the + 1
}

TEST(SpectrumFiles, ADamagedFileSaysWhereAndLeavesThePlotAsItWas)
{
    TempDir dir;
    const std::string head = "\"S\" (3 2)\n*** 03- 07 09:05:30 024 \n 1\n2 word\n(\"X\" \"Y\")\n" +
                             std::string(44, '-') + "\n";
    struct Case {
        const char* what;
        int dimension, kind;
        // A std::string and not a plain pointer, since the binary case has a zero byte inside, at
        // which a C string would end.
        std::string content;
        const char* says;
    };
    // Each case has one fault, and its last field is the part of the message that tells this fault
    // from the others. 60000 x 60000 is 3.6e9 cells, more than a signed 32-bit integer holds, and
    // must be refused from the header alone. "Cut short" cases lack the closing line of -1. In the
    // off-grid case x runs over 0..2 in three cells, so 0.5 falls between two of them.
    const Case cases[] = {
        {"no channels", 2, 0, "\"S\" (0 3)\n*** 03- 07 09:05:30 024 \n 1\n2 word\n(\"X\" \"Y\")\n---\n(-1 -1) -1\n",
         "no channels"},
        {"absurd channel counts", 2, 0, "\"S\" (60000 60000)\n*** x\n 1\n2 word\n(\"X\" \"Y\")\n---\n", "60000 x 60000"},
        {"cut short", 2, 0, head + "(1 0) 5\n(2 1) 6\n", "cut short"},
        {"garbage line", 2, 0, head + "(1 0) 5\n(2 #) 6\n(-1 -1) -1\n", "line 8"},
        {"cell outside", 2, 0, head + "(1 0) 5\n(7 1) 6\n(-1 -1) -1\n", "line 8"},
        {"count beyond 16 bits", 2, 0, head + "(1 0) 70000\n(-1 -1) -1\n", "line 7"},
        {"binary", 2, 0, head + "(1 0) 5\n" + std::string("\x01\x00\x02", 3) + "\n", "binary"},
        {"wrong cell type", 2, 0, "\"S\" (3 2)\n*** x\n 1\n2 bytes\n(\"X\" \"Y\")\n---\n", "line 4"},
        {"columns of garbage", 2, 4, "1 1 5\nx y z\n", "line 2"},
        {"header lines missing", 2, 4, "3 2 0 - header: dimension x,y \n1 2 0 - header: x-axis (min,max)\n1 1 4\n",
         "2 of the three"},
        {"point off the header grid", 2, 5,
         "3 2 0 - header: dimension x,y \n0 2 0 - header: x-axis\n0 1 0 - header: y-axis\n0.5 1 4\n", "line 4"},
        {"header without room", 2, 5,
         "3 2 0 - header: dimension x,y \n4 4 0 - header: x-axis\n0 1 0 - header: y-axis\n", "no room"},
        {"no histogram", 2, 6, "{\n}\n", "TH2F"},
        {"one-dimensional cut", 1, 2, "\"S\" (3)\n*** x\n 1\n1 long\n(\"X\")\n----\n(0) 1\n", "cut short"},
        {"one channel line", 1, 0, "head\n1 2\n", "at least 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir / "damaged.spe";
        WriteFile(path, c.content);
        TMyPlot plot(Options{});
        // The plot needs contents before the load; with an empty one, a load that cleared the plot
        // before failing could go unnoticed.
        ShowGrid(plot);
        const PlotSnapshot before(plot);
        std::string error;
        EXPECT_FALSE(c.dimension == 2 ? Load2D(plot, path, c.kind, error) : Load1D(plot, path, c.kind, error));
        EXPECT_EQ(PlotSnapshot(plot), before);
        EXPECT_NE(error.find("damaged.spe"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A file that is not there.
    TMyPlot plot(Options{});
    ShowGrid(plot);
    const PlotSnapshot before(plot);
    std::string error;
    EXPECT_FALSE(Load2D(plot, dir / "missing.spa", 0, error));
    EXPECT_EQ(PlotSnapshot(plot), before);
    EXPECT_FALSE(error.empty());
}

TEST(SpectrumFiles, TheRunCounterWrapsAfter9999)
{
    G_spectre spectrum(2, 0, G_spectre::kWord);
    RunHeader header{};
    int counter = 9999;
    // The header receives the number the counter had on entry; only then does the counter advance,
    // from 9999 to 1 and not to 0.
    MakeRunHeader(header, spectrum, FixedClock(), counter);
    EXPECT_EQ(counter, 1);
    // The header is a block of fixed columns without terminators, so each field is cut out by
    // offset and length.
    EXPECT_EQ(std::string(header.data() + 18, 10), "RUN = 9999");
    EXPECT_EQ(std::string(header.data() + 50, 3), "X_Y");
    EXPECT_EQ(std::string(header.data() + 66, 10), "07-03-2024");
    EXPECT_EQ(std::string(header.data() + 78, 8), "09:05:30");
    // I*2 is the Fortran name of a two-byte integer and matches the kWord cells of the spectrum.
    EXPECT_EQ(std::string(header.data() + 102, 3), "I*2");
}

TEST(SpectrumFiles, ALongReadReportsProgressAndCanBeStopped)
{
    TempDir dir;
    std::string text = "\"S\" (100 100)\n*** x\n 1\n2 word\n(\"X\" \"Y\")\n" + std::string(44, '-') + "\n";
    // The contents i + j + 1 run from 1 to 199, so no cell is 0 and each has its own line, 10000
    // in all.
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i)
            text += "(" + std::to_string(i) + " " + std::to_string(j) + ") " + std::to_string(i + j + 1) + "\n";
    text += "(-1 -1) -1\n";
    WriteFile(dir / "big.spa", text);

    std::vector<int> percents;
    TMyPlot plot(Options{});
    G_spectre spectrum(2, 0, G_spectre::kWord);
    spectrum.SetName((dir / "big.spa").string());
    int counter = 1;
    std::string error;
    // The callback's result decides whether reading goes on: true continues, false ends the load
    // with an error.
    ASSERT_TRUE(plot.LoadSpectrum2D(spectrum, FixedClock(), counter, &error, [&](int p) {
        percents.push_back(p);
        return true;
    })) << error;
    ASSERT_EQ(percents.size(), 2u);   // every 4096 of the 10000 cell lines
    EXPECT_LT(percents[0], percents[1]);
    EXPECT_LE(percents[1], 100);
    EXPECT_EQ(plot.spectrumBuffers.counts[99 * 100 + 99], 199);

    // Stopped at the first question: nothing of the spectrum reaches the plot.
    TMyPlot stopped(Options{});
    ShowGrid(stopped);
    const PlotSnapshot before(stopped);
    // The same spectrum object is loaded a second time after a complete read. The answer false
    // comes after thousands of cells have been read, so these must be held apart from the plot
    // until the read has succeeded.
    EXPECT_FALSE(stopped.LoadSpectrum2D(spectrum, FixedClock(), counter, &error, [](int) { return false; }));
    EXPECT_EQ(PlotSnapshot(stopped), before);
    EXPECT_NE(error.find("stopped"), std::string::npos) << error;
}

namespace {

// Writes the value's raw bytes at an offset and fills any gap before it with zeros. Callers name T
// explicitly because it fixes the width: a plain int at offset 4 would take four bytes and run
// into the 16-bit field at 6. Copying bytes also allows offsets such as 106, which are not aligned
// for a 32-bit integer.
template <class T>
void Put(std::string& bytes, std::size_t at, T value)
{
    if (bytes.size() < at + sizeof(T))
        bytes.resize(at + sizeof(T), '\0');
    std::memcpy(bytes.data() + at, &value, sizeof(T));   // the test machines are little-endian
}

// A TEVAN run file: the 260-byte run header, then the cells in records of 2048 bytes, each followed by 2
// separator bytes.
std::string TevanFile(int nx, int ny, int xmin, int xmax, const std::vector<std::int16_t>& cells)
{
    std::string bytes(260, ' ');
    // Six 32-bit integers follow one another from byte 106: nx, ny, then the lower limits of x and
    // y, then the upper ones. An ny of 0 is written as it stands, with 0 as its upper limit.
    Put<std::int32_t>(bytes, 106, nx);
    Put<std::int32_t>(bytes, 110, ny);
    Put<std::int32_t>(bytes, 114, xmin);
    Put<std::int32_t>(bytes, 118, 0);
    Put<std::int32_t>(bytes, 122, xmax);
    Put<std::int32_t>(bytes, 126, ny > 0 ? ny - 1 : 0);
    // Counts the bytes of the current record only; the 260 header bytes are not part of it. Cells
    // are two bytes, so 2048 is always hit exactly. A last record that is not full gets no
    // separator.
    std::size_t inRecord = 0;
    for (const std::int16_t c : cells) {
        bytes.append(reinterpret_cast<const char*>(&c), 2);
        inRecord += 2;
        if (inRecord == 2048) {
            bytes.append(2, '\0');
            inRecord = 0;
        }
    }
    return bytes;
}

} // namespace

TEST(SpectrumFiles, BinaryGridsAreReadRowByRowAcrossTheirRecords)
{
    TempDir dir;
    // A SURPHER grid: a 200-byte geometry block, then nx x ny floats, x fastest.
    std::string grd(200, '\0');
    // The channel counts are 16-bit values at bytes 4 and 6, followed by the limits of x and y as
    // doubles from byte 8.
    Put<std::uint16_t>(grd, 4, 3);
    Put<std::uint16_t>(grd, 6, 2);
    Put<double>(grd, 8, 10.0);
    Put<double>(grd, 16, 12.0);
    Put<double>(grd, 24, 0.0);
    Put<double>(grd, 32, 1.0);
    for (const float f : {1.5f, 2.0f, -4.0f, 7.9f, 0.0f, 40000.5f})
        grd.append(reinterpret_cast<const char*>(&f), 4);
    WriteFile(dir / "g.grd", grd);
    TMyPlot plot(Options{});
    std::string error;
    ASSERT_TRUE(Load2D(plot, dir / "g.grd", 2, error)) << error;
    // Truncated to counts of 0..65535.
    EXPECT_EQ(plot.spectrumBuffers.counts,
              (std::vector<std::int16_t>{1, 2, 0, 7, 0, static_cast<std::int16_t>(40000)}));
    EXPECT_DOUBLE_EQ(plot.spectrumBlock.xMin, 10.0);
    EXPECT_DOUBLE_EQ(plot.spectrumBlock.dx, 1.0);

    // A TEVAN file of 1100 x 2 words runs across three records; its rows continue over the separators.
    std::vector<std::int16_t> cells(2200);
    // 2200 words are 4400 bytes: two full records and 304 bytes of a third. The second row starts
    // at byte 2200, inside the second record. Cell 7 holds 50007, which is negative as a signed
    // word and has to survive bit for bit.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::int16_t>(i % 1000 + (i == 7 ? 50000 : 0));   // one count above 32767
    WriteFile(dir / "t.2d", TevanFile(1100, 2, 0, 1099, cells));
    TMyPlot tevan(Options{});
    ASSERT_TRUE(Load2D(tevan, dir / "t.2d", 3, error)) << error;
    EXPECT_EQ(tevan.spectrumBuffers.counts, cells);

    // 3000 bytes from the start of a record: 2048, the separator, 952 more.
    G_spectre spectrum(2, 3, G_spectre::kWord);
    spectrum.SetName((dir / "t.2d").string());
    SpectrumGeometry geometry;
    RunHeader header{};
    int counter = 1;
    ASSERT_EQ(spectrum.Open(geometry, header, FixedClock(), counter, &error), 0) << error;
    std::vector<std::int16_t> part(1500);
    int recordOffset = 0;
    // The result counts the bytes taken from the file, separator included: 2048 + 2 + 952 = 3002.
    // The offset is passed by reference and left at 952, so that the next call knows where in the
    // record it continues.
    EXPECT_EQ(spectrum.ReadCells2D(part.data(), 1500, recordOffset, &error), 3002);
    EXPECT_EQ(recordOffset, 952);
    // Word 1024 is the first one after the separator and should be 1024 % 1000 = 24. If the two
    // separator bytes were taken as data, it would be 0 and all later cells would shift by one.
    EXPECT_EQ(part[1024], cells[1024]);
    spectrum.Close();

    // A one-dimensional TEVAN file holds 32-bit counts.
    std::string oneD = TevanFile(3, 0, 0, 2, {});
    // The helper writes only 16-bit cells, so it makes just the header and the counts are appended
    // here. Twelve bytes stay within the first record and need no separator. 70000 would not fit a
    // 16-bit cell, and the -2 is read as 0.
    for (const std::int32_t c : {4, -2, 70000})
        oneD.append(reinterpret_cast<const char*>(&c), 4);
    WriteFile(dir / "t.1d", oneD);
    TMyPlot histogram(Options{});
    ASSERT_TRUE(Load1D(histogram, dir / "t.1d", 4, error)) << error;
    EXPECT_DOUBLE_EQ(histogram.dataSets[0].data->GetBin(0), 4.0);
    EXPECT_DOUBLE_EQ(histogram.dataSets[0].data->GetBin(1), 0.0);
    EXPECT_DOUBLE_EQ(histogram.dataSets[0].data->GetBin(2), 70000.0);

    // A header whose ny is 0 is one row.
    WriteFile(dir / "row.2d", TevanFile(4, 0, 0, 3, {5, 6, 7, 8}));
    TMyPlot row(Options{});
    ASSERT_TRUE(Load2D(row, dir / "row.2d", 3, error)) << error;
    EXPECT_EQ(row.spectrumBlock.ny, 1);
    EXPECT_EQ(row.spectrumBuffers.counts, (std::vector<std::int16_t>{5, 6, 7, 8}));
}

TEST(SpectrumFiles, DamagedBinaryFilesAreRefused)
{
    TempDir dir;
    // Ten cells for a header that announces 4 x 4 = 16, so the data end in the middle of the third
    // row.
    std::vector<std::int16_t> cells(10, 1);
    struct Case {
        const char* what;
        int kind;
        std::string bytes;
        const char* says;
    };
    // Only a header, without a single cell: the message must name the channel counts, not a file
    // that is cut short, so the size has to be checked before any cell is read.
    std::string absurd = TevanFile(60000, 60000, 0, 1, {});
    const Case cases[] = {
        {"cut short", 3, TevanFile(4, 4, 0, 3, cells), "cut short"},
        {"header cut", 3, std::string(100, ' '), "header"},
        {"absurd channel counts", 3, absurd, "60000 x 60000"},
        {"laboratory binary", 1, std::string(400, '\0'), ".spc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "bad.bin", c.bytes);
        TMyPlot plot(Options{});
        ShowGrid(plot);
        const PlotSnapshot before(plot);
        std::string error;
        EXPECT_FALSE(Load2D(plot, dir / "bad.bin", c.kind, error));
        EXPECT_EQ(PlotSnapshot(plot), before);
        EXPECT_NE(error.find("bad.bin"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
