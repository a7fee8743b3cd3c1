// Spectrum files: the binary cell writer and readers, the laboratory text header, ROOT macros, the
// row reader of two-dimensional text spectra, and damaged files that must be refused before any large
// allocation.
#include "analysis/histogram_record.h"

#include "histogram_samples.h"
#include "support/counting_allocator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace zefo;
using namespace zefo::test;

namespace {

// Gathers all the outputs of one Open call, so that a test can check the code first and still
// print the message. The geometry and header mean something only when the code is not negative.
struct Opened {
    int code = 0;
    SpectrumGeometry geometry;
    RunHeader header{};
    std::string error;
};

// Takes the spectrum by reference because Open changes it: the tests go on to read cells through
// the same object and look at titles that were found in the file. The counter is an in-out
// argument of Open; its final value is dropped here.
Opened OpenSpectrum(G_spectre& s)
{
    Opened o;
    int counter = 5;
    o.code = s.Open(o.geometry, o.header, SampleClock(), counter, &o.error);
    return o;
}

G_spectre Spectrum(int dimension, int kind, const std::filesystem::path& path)
{
    // The kind 0 and the word type are only starting values. For one dimension and kind 4 the
    // object must report kLong after this helper, so the cell type follows the kind set below.
    G_spectre s(dimension, 0, G_spectre::kWord);
    s.SetKind(kind);
    s.SetName(path.string());
    return s;
}

// Copies the bytes instead of casting the pointer, since the offset may be unaligned for T. There
// is no byte swapping, so the result is the little-endian value only on a little-endian host. The
// caller must make sure that at + sizeof(T) lies inside the string.
template <class T>
T Little(const std::string& bytes, std::size_t at)
{
    T v{};
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

} // namespace

// --- Binary cells --------------------------------------------------------------------------------

TEST(SpectrumBinaryCells, TevanWriterPutsSeparatorAfterEachRecordAndReadsBackEqual)
{
    TempDir dir;
    G_spectre out = Spectrum(2, 3, dir / "run.2d");
    // The 30 columns do not divide the 1024 words of a record: row 34 holds cells 1020 to 1049, so
    // the record ends after its fourth cell and a row read has to step over the separator.
    const SpectrumGeometry g{30, 50, 0, 29, 0, 49, 1, 1};
    std::vector<float> cells(1500);
    // The values run from -1000 to 28999, so none is clamped to a word, and no two are equal
    // because 37 and 30000 share no factor. A cell shifted by even one place therefore shows up in
    // the comparison.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float>(static_cast<int>(i * 37 % 30000) - 1000);   // negative words too
    std::string error;
    ASSERT_EQ(out.CreateCells(SampleRunHeader(out, g), g, &error), 0) << error;
    // Two calls, the second crossing the record end: the offset is carried between them.
    int offset = 0;
    // 1000 words are 2000 bytes, still short of the 2048-byte record, so no separator is counted
    // yet.
    EXPECT_EQ(out.WriteCells(cells.data(), 1000, offset, &error), 2000);
    EXPECT_EQ(offset, 2000);
    // The first 24 cells (48 bytes) fill the record from 2000 to 2048, two separator bytes follow,
    // and the other 476 cells take 952 bytes. The return value counts the separator, 1000 + 2,
    // while the offset starts again from zero behind it.
    EXPECT_EQ(out.WriteCells(cells.data() + 1000, 500, offset, &error), 1002);
    EXPECT_EQ(offset, 952);
    ASSERT_EQ(out.CommitCells(&error), 0) << error;

    const std::string bytes = ReadFile(dir / "run.2d");
    // The 260-byte header is followed by 1500 words (3000 bytes) and one separator. The size must
    // be asserted before Little reads at fixed offsets.
    ASSERT_EQ(bytes.size(), 260u + 3002u);
    EXPECT_EQ(Little<std::uint16_t>(bytes, 260 + 2048), 0u);          // the separator
    // Cell 1024 is the first of the second record: 1024 * 37 % 30000 - 1000 = 6888.
    EXPECT_EQ(Little<std::int16_t>(bytes, 260 + 2048 + 2), static_cast<std::int16_t>(cells[1024]));

    G_spectre in = Spectrum(2, 3, dir / "run.2d");
    const Opened o = OpenSpectrum(in);
    ASSERT_EQ(o.code, 0) << o.error;
    EXPECT_EQ(o.geometry.nx, 30);
    EXPECT_EQ(o.geometry.ny, 50);
    std::vector<std::int16_t> back(1500);
    // Carried through all 50 calls, as on the writing side; resetting it per row would lose the
    // place of the separator.
    int readOffset = 0;
    for (int row = 0; row < 50; ++row)
        ASSERT_GT(in.ReadCells2D(back.data() + row * 30, 30, readOffset, &error), 0) << error;
    for (std::size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ(back[i], static_cast<std::int16_t>(cells[i])) << "cell " << i;
}

TEST(SpectrumBinaryCells, OneDimensionalTevanKeepsThirtyTwoBitCounts)
{
    TempDir dir;
    G_spectre out = Spectrum(1, 4, dir / "run.1d");
    ASSERT_EQ(out.CellType(), G_spectre::kLong);
    const SpectrumGeometry g{4, 1, 0, 3, 0, 0, 1, 1};
    // One value for each rule: 100000 does not fit 16 bits, -5 keeps its sign, 3.9 has a fraction,
    // and 2e10 lies above the 32-bit maximum of 2147483647.
    const std::vector<float> cells{100000.0f, -5.0f, 3.9f, 2e10f};
    std::string error;
    ASSERT_EQ(out.CreateCells(SampleRunHeader(out, g), g, &error), 0);
    int offset = 0;
    ASSERT_EQ(out.WriteCells(cells.data(), 4, offset, &error), 16);
    ASSERT_EQ(out.CommitCells(&error), 0);

    G_spectre in = Spectrum(1, 4, dir / "run.1d");
    ASSERT_EQ(OpenSpectrum(in).code, 0);
    std::int32_t back[4] = {};
    offset = 0;
    ASSERT_EQ(in.ReadCellsInt(back, 4, offset, &error), 16) << error;
    EXPECT_EQ(back[0], 100000);
    EXPECT_EQ(back[1], -5);
    EXPECT_EQ(back[2], 3);                                          // truncated on writing
    EXPECT_EQ(back[3], std::numeric_limits<std::int32_t>::max());  // clamped, not wrapped
}

TEST(SpectrumBinaryCells, ReadCellsIntTruncatesTheFloatsOfAGrid)
{
    TempDir dir;
    const auto path = dir / "grid.grd";
    // The grid is built by hand so that the reader is not tested against its own writer: a
    // 200-byte header with the sizes as 16-bit words at 4 and 6 and four doubles from 8 to 39,
    // then the floats row by row.
    std::string file(200, '\0');
    const std::uint16_t nx = 3, ny = 2;
    std::memcpy(file.data() + 4, &nx, 2);
    std::memcpy(file.data() + 6, &ny, 2);
    const double ranges[4] = {0, 2, 0, 1};
    std::memcpy(file.data() + 8, ranges, sizeof ranges);
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the reader
    // has to sort these values out before the cast. 70000 shows that the limits used are those of
    // 32 bits, not of a word.
    const float cells[6] = {3.9f, -2.5f, 1e12f, -1e12f, std::numeric_limits<float>::quiet_NaN(), 70000.0f};
    file.append(reinterpret_cast<const char*>(cells), sizeof cells);
    WriteFile(path, file);

    G_spectre in = Spectrum(2, 2, path);
    ASSERT_EQ(OpenSpectrum(in).code, 0);
    std::int32_t back[6] = {};
    int offset = 0;
    std::string error;
    ASSERT_EQ(in.ReadCellsInt(back, 6, offset, &error), 24) << error;
    const std::int32_t expected[6] = {3, -2, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min(), 0, 70000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], expected[i]) << "cell " << i;
    // A file cut short: -1 and a message naming it; a count beyond any spectrum is refused unread.
    EXPECT_EQ(in.ReadCellsInt(back, 1, offset, &error), -1);
    EXPECT_NE(error.find("grid.grd"), std::string::npos) << error;
    // The buffer holds six values only, so this call is sound just because the count is refused
    // before anything is stored.
    EXPECT_EQ(in.ReadCellsInt(back, kMaxSpectrumCells + 1, offset, &error), -1);
}

TEST(SpectrumBinaryCells, GridHeaderBytesWithoutMeaningAreWrittenBackUnchanged)
{
    TempDir dir;
    std::string file(200, '\0');
    // The step 7 is odd, so the 200 byte values all differ, and a header byte that was lost,
    // zeroed or moved changes the final comparison. Bytes 4 to 39 are then overwritten with real
    // sizes and ranges, without which the file would not open.
    for (int i = 0; i < 200; ++i)
        file[i] = static_cast<char>(i * 7 + 3);
    const std::uint16_t nx = 2, ny = 2;
    std::memcpy(file.data() + 4, &nx, 2);
    std::memcpy(file.data() + 6, &ny, 2);
    const double ranges[4] = {-1, 1, 10, 20};
    std::memcpy(file.data() + 8, ranges, sizeof ranges);
    const float cells[4] = {1, 2, 3, 4};
    file.append(reinterpret_cast<const char*>(cells), sizeof cells);
    WriteFile(dir / "in.grd", file);

    G_spectre in = Spectrum(2, 2, dir / "in.grd");
    const Opened o = OpenSpectrum(in);
    ASSERT_EQ(o.code, 0) << o.error;
    std::vector<float> read(4);
    int offset = 0;
    std::string error;
    ASSERT_EQ(in.ReadCells(read.data(), 4, offset, &error), 16);

    G_spectre out(2, 0, G_spectre::kWord);
    // CopyFrom brings the grid kind and also the file name, so the new name has to be set after
    // it. In the other order CreateCells would aim at in.grd, the file being compared with.
    out.CopyFrom(in);
    out.SetName((dir / "out.grd").string());
    // The header filled by Open is what carries the unexplained bytes across; building a new one
    // here would lose them.
    ASSERT_EQ(out.CreateCells(o.header, o.geometry, &error), 0) << error;
    offset = 0;
    ASSERT_EQ(out.WriteCells(read.data(), 4, offset, &error), 16);
    ASSERT_EQ(out.CommitCells(&error), 0);
    // Compares all 216 bytes, the 200 of the header and four floats.
    EXPECT_EQ(ReadFile(dir / "out.grd"), file);
}

TEST(SpectrumBinaryCells, FailingDiskKeepsTheOldFile)
{
    TempDir dir;
    const auto path = dir / "run.2d";
    WriteFile(path, "the old spectrum");
    G_spectre out = Spectrum(2, 3, path);
    const SpectrumGeometry g{1000, 100, 0, 999, 0, 99, 1, 1};
    std::string error;
    // Runs before the limit is set, so that creating the output succeeds and the failure falls in
    // WriteCells. The old contents must stay under the path until a commit.
    ASSERT_EQ(out.CreateCells(SampleRunHeader(out, g), g, &error), 0);

    // The disk fills after 1 KiB: writes then fail with EFBIG instead of stopping the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, but could not undo a lowered hard limit.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<float> row(1000, 7.0f);
    int offset = 0;
    // The result is kept and checked later, after the limit is restored: a failure message sent to
    // a log file could otherwise hit the same 1 KiB limit. The 1000 words need 2000 bytes, well
    // past it.
    const long written = out.WriteCells(row.data(), 1000, offset, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(written, -2);
    EXPECT_NE(error.find("run.2d"), std::string::npos) << error;
    EXPECT_EQ(out.CommitCells(&error), -2);   // nothing left to commit
    EXPECT_EQ(ReadFile(path), "the old spectrum");
    // Counts directory entries rather than looking for one name, so a leftover is found whatever
    // the temporary file was called.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "the temporary file stayed behind";
}

TEST(SpectrumRecord, HandleIsTakenOnlyWhenNoneIsHeldAndCopyTakesTheDescription)
{
    G_spectre s(1, 0, G_spectre::kFloat);
    // Negative handles tell two states apart: -2 before any handle was taken, -3 after Close.
    // SetHandle accepts a new one in either state.
    EXPECT_EQ(s.Handle(), -2);
    EXPECT_EQ(s.SetHandle(5), 5);
    // SetHandle returns the handle that is held afterwards, so a refused 9 shows as 5.
    EXPECT_EQ(s.SetHandle(9), 5);
    s.Close();
    EXPECT_EQ(s.Handle(), -3);
    EXPECT_EQ(s.SetHandle(9), 9);

    G_spectre root(2, 6, G_spectre::kWord);
    root.SetName("a.root");
    root.HistName = "h";
    root.XTitle = "x";
    root.YTitle = "y";
    // Starts with another dimension and cell type, so equal codes can only come from the copy.
    G_spectre copy(1, 0, G_spectre::kFloat);
    copy.CopyFrom(root);
    EXPECT_EQ(copy.Code(), root.Code());
    EXPECT_EQ(copy.FileName(), "a.root");
    EXPECT_EQ(copy.HistName + copy.YTitle + ":" + copy.XTitle, "hy:x");
    EXPECT_EQ(copy.Handle(), -2);   // the file is not shared
}

// --- Laboratory text -------------------------------------------------------------------------------

TEST(SpectrumLaboratoryText, DateLineKeepsTheRunHeaderOffsets)
{
    TempDir dir;
    G_spectre s = Spectrum(2, 0, dir / "a.spa");
    const SpectrumGeometry g{3, 2, 0, 2, 0, 1, 1, 1};
    const RunHeader h = SampleRunHeader(s, g);
    std::FILE* f = std::fopen((dir / "head.spa").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(WriteSpaHeader(f, s, h));
    std::fclose(f);
    // The date comes from fixed places of an 11-character field such as 07-Mar-2024: month at 3 to
    // 5, day at 0 and 1, year from 7. The sample date 11-12-2024 is one character shorter, so
    // these places give "12-", "11" and "024 ".
    EXPECT_EQ(ReadFile(dir / "head.spa"), "\"X_Y\" (3 2)\n"
                                          "*** 12- 11 14:05:33 024 \n"
                                          " 1\n"
                                          "2 word\n"
                                          "(\"X\" \"Y\")\n" +
                                              std::string(44, '-') + "\n");
}

TEST(SpectrumLaboratoryText, HeaderDecidesDimensionKindAndCellType)
{
    // The first two fields are written into the file, the chosen pair is what the object is set to
    // beforehand, and the rest is what it must hold after reading the header.
    struct Case {
        const char* sizes;
        const char* typeLine;
        int chosenDimension, chosenKind;
        int dimension, kind, cellType, nx, ny;
    };
    // The size list decides the dimension: one number gives kind 2 of one dimension with ny = 1,
    // two numbers give kind 0 of two. The type word counts by its first letters, so "dou" and even
    // "doubtful" both mean double.
    const Case cases[] = {
        {"(70)", "1 long", 2, 0, 1, 2, G_spectre::kLong, 70, 1},
        {"(4 3)", "2 word", 1, 2, 2, 0, G_spectre::kWord, 4, 3},
        {"(4 3)", "2 dou", 2, 4, 2, 0, G_spectre::kDouble, 4, 3},
        {"(5)", "1 doubtful", 1, 0, 1, 2, G_spectre::kDouble, 5, 1},
        {"(5)", "1 flo", 2, 0, 1, 2, G_spectre::kFloat, 5, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sizes) + " " + c.typeLine);
        WriteFile(dir / "a.spa", std::string("\"peak\" ") + c.sizes + "\n*** Mar 07 09:05:30 2024\n 1\n" + c.typeLine +
                                     "\n(\"E\" \"dE\")\n----\n");
        G_spectre s = Spectrum(c.chosenDimension, c.chosenKind, dir / "a.spa");
        SpectrumGeometry g;
        RunHeader h{};
        int counter = 1;
        std::string error;
        // Called directly and not through Open, since some cases deliberately start with a kind
        // that is not laboratory text.
        ASSERT_EQ(s.ReadSpaHeader(g, h, SampleClock(), counter, &error), G_spectre::kTextScanned) << error;
        EXPECT_EQ(s.Dimension(), c.dimension);
        EXPECT_EQ(s.Kind(), c.kind);
        EXPECT_EQ(s.CellType(), c.cellType);
        EXPECT_EQ(g.nx, c.nx);
        EXPECT_EQ(g.ny, c.ny);
        // The header line has the month first, "Mar 07 ... 2024"; in the run header the day leads
        // and the parts are joined to 11 characters at offset 66.
        EXPECT_EQ(std::string(h.data() + 66, 11), "07-Mar-2024");
        EXPECT_EQ(std::string(h.data() + 50, 4), "peak");
    }
}

// --- ROOT macros -----------------------------------------------------------------------------------

TEST(SpectrumRootMacro, ScanOfTitlesSizesAndContents)
{
    TempDir dir;
    const auto path = dir / "m.root";
    WriteFile(path, "{\nTH2F *h = new TH2F(\"hist\",\"energy only\",3,0,3,2,0,2);\n"
                    "h->SetBinContent(6,40000);\nh->SetBinContent(12,-3);\nh->SetBinContent(99999,5);\n}\n");
    G_spectre s = Spectrum(2, 6, path);
    // Set beforehand to show that a title without a colon leaves the x title alone instead of
    // clearing it.
    s.XTitle = "kept";
    Opened o = OpenSpectrum(s);
    ASSERT_EQ(o.code, G_spectre::kTextScanned) << o.error;
    EXPECT_EQ(s.HistName, "hist");
    EXPECT_EQ(s.YTitle, "energy only");   // no ':' - the whole title is the y title
    EXPECT_EQ(s.XTitle, "kept");
    std::vector<std::int16_t> cells;
    ASSERT_EQ(s.ReadAscii(cells, o.geometry, &o.error), G_spectre::kTextScanned) << o.error;
    // Bin 6 is cell (0, 0) of a 3-wide histogram with under- and overflow bins; 12 is (1, 1).
    EXPECT_EQ(cells, (std::vector<std::int16_t>{32000, 0, 0, 0, 0, 0}));

    struct Case {
        int dimension, kind;
        const char* text;
        int code;
    };
    // The code tells which check failed: -22 for a single y bin, -21 for a single x bin, -14 for
    // an empty x range (2 to 2), -11 for a constructor with no more than a name, -9 when no
    // histogram is found. One-dimensional files with fewer than two points all give -1.
    const Case failures[] = {
        {2, 6, "TH2F *h = new TH2F(\"h\",\"y:x\",3,0,3,1,0,2);\n", -22},
        {2, 6, "TH2F *h = new TH2F(\"h\",\"y:x\",1,0,3,4,0,2);\n", -21},
        {2, 6, "TH2F *h = new TH2F(\"h\",\"y:x\",3,2,2,4,0,2);\n", -14},
        {2, 6, "TH2F *h = new TH2F(\"h\");\n", -11},
        {2, 6, "nothing here\n", -9},
        {1, 5, "TH1F *h = new TH1F(\"h\",\"x\",1,0,3);\n", -1},
        {1, 0, "head\n1 5\n", -1},
        {1, 1, "head line only\n", -1},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.text);
        WriteFile(path, c.text);
        // A fresh object for each case, so that titles or sizes found in an earlier text cannot
        // influence the next.
        G_spectre f = Spectrum(c.dimension, c.kind, path);
        EXPECT_EQ(OpenSpectrum(f).code, c.code);
    }
}

TEST(SpectrumRootMacro, WrittenMacrosReadBack)
{
    TempDir dir;
    {
        G_spectre out = Spectrum(2, 6, dir / "two.root");
        out.HistName = "model";
        out.XTitle = "X";
        out.YTitle = "Y";
        const SpectrumGeometry g{3, 2, 10, 13, 0, 2, 1, 1};
        const std::vector<float> cells{0, 2.5f, 0, 7, 0, 11};
        std::string error;
        ASSERT_EQ(out.WriteRootMacro2D(cells, SampleRunHeader(out, g), &error), G_spectre::kTextScanned) << error;
        const std::string text = ReadFile(dir / "two.root");
        // rfind with start position 0 can match only at the beginning, so this checks that the
        // macro starts with the text.
        EXPECT_EQ(text.rfind("{\n//========= Macro generated by ZEFO++\n //========= 11-12-2024   14:05:33\n", 0), 0u)
            << text;
        EXPECT_NE(text.find("TH2F *hZEFO2 = new TH2F(\"model\",\"Y:X\",3,10,13,2,0,2);\n"), std::string::npos) << text;

        G_spectre in = Spectrum(2, 6, dir / "two.root");
        Opened o = OpenSpectrum(in);
        ASSERT_EQ(o.code, G_spectre::kTextScanned) << o.error;
        EXPECT_EQ(in.HistName + in.YTitle + in.XTitle, "modelYX");
        std::vector<std::int16_t> back;
        ASSERT_EQ(in.ReadAscii(back, o.geometry, &o.error), G_spectre::kTextScanned);
        EXPECT_EQ(back, (std::vector<std::int16_t>{0, 2, 0, 7, 0, 11}));   // contents truncated to words
    }
    {
        G_spectre out = Spectrum(1, 5, dir / "one.root");
        out.HistName = "line";
        out.XTitle = "channel";
        const SpectrumGeometry g{4, 1, 0, 8, 0, 0, 1, 1};
        const std::vector<float> cells{1.5f, 0, 3, 70000};
        std::string error;
        ASSERT_EQ(out.WriteRootMacro1D(cells, SampleRunHeader(out, g), &error), G_spectre::kTextScanned) << error;
        // The tail is 21 characters long, so this also proves that no newline follows the closing
        // brace.
        EXPECT_EQ(ReadFile(dir / "one.root").substr(ReadFile(dir / "one.root").size() - 21), "   hZEFO->Draw(\"\"); }");

        G_spectre in = Spectrum(1, 5, dir / "one.root");
        Opened o = OpenSpectrum(in);
        ASSERT_EQ(o.code, G_spectre::kTextScanned) << o.error;
        EXPECT_EQ(in.XTitle, "channel");
        // The step is worked out from the macro, (8 - 0) / 4 bins = 2, and not taken from the step
        // 1 in the geometry given to the writer.
        EXPECT_DOUBLE_EQ(o.geometry.dx, 2.0);
        std::vector<float> positions, contents;
        ASSERT_EQ(in.ReadRootMacro(positions, contents, o.geometry, &o.error), G_spectre::kTextScanned) << o.error;
        // ReadRootMacro delivers floats, so 1.5 keeps its fraction and 70000 is not clipped,
        // unlike the words that ReadAscii gives for two dimensions.
        EXPECT_EQ(contents, cells);   // the first bin too, though it shares the histogram's line
        // Positions are bin centres: the fourth bin of width 2 runs from 6 to 8.
        EXPECT_FLOAT_EQ(positions[3], 7.0f);
    }
}

// --- Rows of two-dimensional text ------------------------------------------------------------------

TEST(SpectrumTextRows, ThreeByTwoRoundTripInEachWrittenKind)
{
    TempDir dir;
    const SpectrumGeometry g{3, 2, 0, 2, 0, 1, 1, 1};
    // 40000 does not fit a signed word and becomes -25536; the same 16 bits must come back from
    // the text.
    const std::vector<std::int16_t> cells{0, 5, 0, 7, 1, static_cast<std::int16_t>(40000)};
    for (const int kind : {0, 4, 5}) {
        SCOPED_TRACE(kind);
        G_spectre out = Spectrum(2, kind, dir / "rows.txt");
        std::string error;
        ASSERT_EQ(out.WriteAsciiInt(cells, SampleRunHeader(out, g), &g, &error), G_spectre::kTextScanned) << error;
        G_spectre in = Spectrum(2, kind, dir / "rows.txt");
        Opened o = OpenSpectrum(in);
        ASSERT_EQ(o.code, G_spectre::kTextScanned) << o.error;
        // Four nines, one more than a row has, show that the reader sets the size to nx and leaves
        // no old value behind.
        std::vector<std::int16_t> row{9, 9, 9, 9};
        ASSERT_EQ(in.ReadAscii2D(row, 0, o.geometry, &error), G_spectre::kTextScanned) << error;
        EXPECT_EQ(row, (std::vector<std::int16_t>{0, 5, 0}));
        ASSERT_EQ(in.ReadAscii2D(row, 1, o.geometry, &error), G_spectre::kTextScanned) << error;
        EXPECT_EQ(row, (std::vector<std::int16_t>{7, 1, static_cast<std::int16_t>(40000)}));
        // With ny = 2 the valid rows are 0 and 1.
        EXPECT_EQ(in.ReadAscii2D(row, 2, o.geometry, &error), -4);
    }
    // The kind decides, not the name or contents of the file: a ROOT macro has no rows to read one
    // at a time, so kind 6 is refused.
    G_spectre root = Spectrum(2, 6, dir / "rows.txt");
    std::vector<std::int16_t> row;
    std::string error;
    EXPECT_EQ(root.ReadAscii2D(row, 0, g, &error), -4);
    EXPECT_EQ(error, "Error spectr format for ASCII-reading!");
}

TEST(SpectrumTextRows, DamagedFilesAreRefusedWithoutLargeAllocations)
{
    const std::string spaHead = "\"X_Y\" (3 2)\n*** 12- 11 14:05:33 024 \n 1\n2 word\n(\"X\" \"Y\")\n" +
                                std::string(44, '-') + "\n";
    struct Case {
        const char* name;
        int kind;
        std::string text;
        int openCode;   // 777: the file opens, and the row read gives readCode
        int readCode;
        const char* named;   // what the message names
    };
    // Sizes and ranges that would demand huge grids: 70000 x 70000 words alone are 9.8 GB. The
    // line (-1 -1) -1 closes a laboratory cell list, and its absence is how a cut is noticed. The
    // last text gives its length, 14, because a plain C string would end at the embedded zero
    // byte.
    const Case cases[] = {
        {"cut header", 0, "\"X_Y\" (3 2)\n*** 12- 11", -4, 0, "a.spa"},
        {"sizes 70000", 0, "\"X_Y\" (70000 2)\n*** 12- 11 14:05:33 024 \n 1\n2 word\n(\"X\" \"Y\")\n----\n(-1 -1) -1\n",
         -1, 0, "line 1"},
        {"headed sizes 70000", 4,
         "70000 70000 0 - header: dimension x,y \n0 1 0 - header: x-axis (min,max)\n0 1 0 - header: y-axis (min,max)\n",
         -1, 0, "line 1"},
        {"2e9 range of the header", 4,
         "3 2 0 - header: dimension x,y \n-2e9 2e9 0 - header: x-axis (min,max)\n0 1 0 - header: y-axis (min,max)\n"
         "0 0 1\n",
         777, -4, "-2000000000"},
        {"2e9 positions", 5, "-2e9 0 1\n2e9 1 1\n", -4, 0, "line 1"},
        {"line without numbers", 0, spaHead + "(1 0) 4\nno numbers here\n(-1 -1) -1\n", 777, -4, "line 8"},
        {"cut after the cells", 0, spaHead + "(1 0) 4\n", 777, -4, "cut short"},
        {"cell outside", 0, spaHead + "(3 0) 4\n(-1 -1) -1\n", 777, -4, "line 7"},
        {"binary data", 5, std::string("0 0 1\n1 1 \0 2\n", 14), -4, 0, "line 2"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (c.kind == 0 ? "a.spa" : "a.txt");
        WriteFile(path, c.text);
        G_spectre s = Spectrum(2, c.kind, path);
        // Reset after the file is written, so that only opening and reading count towards the
        // limit of 1 MiB below.
        ResetLargestAllocation();
        Opened o = OpenSpectrum(s);
        std::string error = o.error;
        int code = o.code;
        std::vector<std::int16_t> row;
        if (o.code == G_spectre::kTextScanned) {
            code = s.ReadAscii2D(row, 0, o.geometry, &error);
            EXPECT_EQ(code, c.readCode);
            // A refused read must leave the row empty, so a caller cannot mistake partly read
            // cells for data.
            EXPECT_TRUE(row.empty());
        } else {
            EXPECT_EQ(code, c.openCode);
        }
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_LT(LargestAllocation(), std::size_t{1} << 20);
    }
}

TEST(SpectrumTextRows, GeometryBeyondTheCapsIsRefusedBeforeAllocating)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "0 0 1\n");
    G_spectre s = Spectrum(2, 4, dir / "a.txt");
    // These geometries come from the caller and skip the checks of Open, so both readers must test
    // them again. The first has a side that is too long; in the second the product, 4294836225
    // cells, overflows a 32-bit int; the last two have few cells but a range too wide or infinite.
    const SpectrumGeometry geometries[] = {
        {70000, 1, 0, 69999, 0, 0, 1, 1},
        {65535, 65535, 0, 65534, 0, 65534, 1, 1},
        {3, 2, -2e9, 2e9, 0, 1, 1, 1},
        {3, 2, 0, 2, 0, std::numeric_limits<double>::infinity(), 1, 1},
    };
    for (const SpectrumGeometry& g : geometries) {
        std::vector<std::int16_t> cells;
        std::string error;
        ResetLargestAllocation();
        EXPECT_EQ(s.ReadAscii2D(cells, 0, g, &error), -4);
        EXPECT_EQ(s.ReadAscii(cells, g, &error), -4);
        EXPECT_LT(LargestAllocation(), std::size_t{1} << 20) << g.nx << " x " << g.ny;
        EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
    }
}

// --- Every format ---------------------------------------------------------------------------------

// The samples (also the fuzz target's seeds) open and read in every format; with
// ZEFO_WRITE_SPECTRUM_SEEDS set to a folder, they are written there as seeds: the kind byte first.
TEST(SpectrumSamples, EveryFormatOpensAndReads)
{
    TempDir dir;
    const auto samples = WriteSpectrumSamples(dir.path());
    for (const SpectrumSample& sample : samples) {
        SCOPED_TRACE(sample.path.filename().string());
        G_spectre s = Spectrum(sample.dimension, sample.kind, sample.path);
        Opened o = OpenSpectrum(s);
        if ((sample.dimension == 2 && sample.kind == 1) || (sample.dimension == 1 && sample.kind == 3)) {
            EXPECT_EQ(o.code, -1);   // the laboratory binary format has no known cell layout
            continue;
        }
        // Binary files open with 0 and text files with kTextScanned, so any code that is not
        // negative is a success here.
        ASSERT_GE(o.code, 0) << o.error;
        std::string error;
        if (sample.dimension == 2) {
            ASSERT_EQ(o.geometry.nx * o.geometry.ny, 6);
            std::vector<std::int16_t> cells(6);
            if (s.Binary()) {
                int offset = 0;
                // The count is in cells, not rows, so one call can take both rows of three.
                ASSERT_GT(s.ReadCells2D(cells.data(), 6, offset, &error), 0) << error;
            } else {
                ASSERT_EQ(s.ReadAscii(cells, o.geometry, &error), G_spectre::kTextScanned) << error;
            }
            EXPECT_EQ(cells, (std::vector<std::int16_t>{0, 5, 0, 7, 1, 0}));
        } else {
            ASSERT_EQ(o.geometry.nx, 4);
            // ReadCells writes through a bare pointer and needs the four places ready, while
            // ReadRootMacro is handed the vectors themselves. It serves every one-dimensional text
            // sample here, not just the ROOT macros.
            std::vector<float> positions, contents(4);
            if (s.Binary()) {
                int offset = 0;
                ASSERT_GT(s.ReadCells(contents.data(), 4, offset, &error), 0) << error;
            } else {
                ASSERT_EQ(s.ReadRootMacro(positions, contents, o.geometry, &error), G_spectre::kTextScanned) << error;
            }
            // 70000 has to survive in each one-dimensional format, which 16-bit cells could not
            // hold.
            EXPECT_EQ(contents, (std::vector<float>{3, 0, 70000, 2}));
        }
    }
    // Reached only if no ASSERT above failed, since a failed one ends the test; a sample that
    // cannot be opened or read thus keeps the seeds from being written.
    if (const char* seeds = std::getenv("ZEFO_WRITE_SPECTRUM_SEEDS")) {
        for (const SpectrumSample& sample : samples) {
            // The shift by 7 keeps the dimensions apart in one byte: two-dimensional kinds go up
            // to 6, and kind 4 of one dimension becomes 11.
            const char kindByte = static_cast<char>(sample.dimension == 2 ? sample.kind : 7 + sample.kind);
            WriteFile(std::filesystem::path(seeds) / sample.path.filename(),
                      std::string(1, kindByte) + ReadFile(sample.path));
        }
    }
}
