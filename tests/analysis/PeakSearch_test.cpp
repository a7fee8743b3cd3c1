// The line-by-line peak search: its rules on small hand-made tables and lines, whole runs on synthetic
// spectra written here (noise-free Gaussians), the settings file, the window, the result table and the
// model spectra, and the names proposed for the output files.
#include "analysis/PeakSearch.h"

#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/ProfileFile.h"
#include "plot/TMyPlot.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;
using zefo::test::ReadFile;
using zefo::test::TempDir;

namespace {

std::tm PeakClock()
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 14;
    return t;
}

struct Blob {
    double x, y, sigma, height;   // centre (channels), standard deviation (channels), height (counts)
};

// A two-dimensional plain-column spectrum ("x y content" for every cell of nx x ny); the counts are the
// truncated sum of the blobs. Returns the total of the written counts.
double WriteBlobs(const std::filesystem::path& path, int nx, int ny, const std::vector<Blob>& blobs)
{
    std::ostringstream text;
    double total = 0.0;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            double v = 0.0;
            for (const Blob& b : blobs)
                v += b.height * std::exp(-((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (2 * b.sigma * b.sigma));
            const int c = static_cast<int>(v);
            total += c;
            text << x << ' ' << y << ' ' << c << '\n';
        }
    test::WriteFile(path, text.str());
    return total;
}

// A one-dimensional plain-column spectrum: a head line, then "position content" for each of n cells.
void WriteLine1D(const std::filesystem::path& path, int n, const std::function<double(int)>& content)
{
    std::ostringstream text;
    text << "Channel Events\n";
    for (int i = 0; i < n; ++i)
        text << i << ' ' << content(i) << '\n';
    test::WriteFile(path, text.str());
}

double Gauss(double x, double centre, double sigma, double height)
{
    return height * std::exp(-(x - centre) * (x - centre) / (2 * sigma * sigma));
}

// A search with peaks of about 3 channels expected, tables empty.
PeakSearch NarrowSearch()
{
    PeakSearch s;
    s.settings.xsigma = s.settings.ysigma = 3.0;
    return s;
}

struct PeakRun {
    int code = 0;
    PeakSearchOutcome outcome;
    std::string table;
    bool createOutput = false;
};

// Runs search on input (dimension, kind), the result file beside it, a model spectrum of output kind
// outputKind at outputName when given.
PeakRun SearchFile(PeakSearch& search, const std::filesystem::path& input, int dimension, int kind,
            const std::string& resultFile, const std::string& outputName = {}, int outputKind = -1)
{
    G_spectre in(dimension, kind, 2);
    in.SetKind(kind);
    in.SetName(input.string());
    G_spectre out(dimension, kind, 2);
    out.CopyFrom(in);
    if (!outputName.empty()) {
        out.SetName(outputName);
        out.SetKind(outputKind);
    }
    PeakSearchFiles files{&in, &out, resultFile, !outputName.empty()};
    PeakRun run;
    run.code = RunPeakSearch(search, files, PeakClock(), {}, run.outcome);
    run.table = ReadFile(resultFile);
    run.createOutput = files.createOutput;
    return run;
}

std::vector<std::string> RecordLines(const std::string& table)
{
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!lines.empty())
        lines.erase(lines.begin());   // the head line
    return lines;
}

// A hand-made line peak on a line at a centroid.
LinePeak Made(int line, double centroid, double area)
{
    LinePeak p;
    p.Line = line;
    p.Centroid = centroid;
    p.Area = area;
    p.Height = area / 5;
    p.Sigma = 2.0;
    return p;
}

} // namespace

// Noise-free Gaussians of sigma 3 channels: the moments of the found peaks against the drawn ones. The
// smoothing along lines widens the line widths to sqrt(sigma^2 + sigave^2); across lines the member areas
// are not smoothed, so SigY is sigma itself. Area: the counts of the file (the extent keeps 99.7 %).
TEST(PeakSearchRun, GaussiansOnAGridAreFoundWithTheirMoments)
{
    struct Case {
        const char* what;
        std::vector<Blob> blobs;
    };
    const Case cases[] = {
        {"one blob", {{64, 64, 3, 1000}}},
        {"three blobs", {{30, 30, 3, 1000}, {90, 40, 3, 800}, {60, 95, 3, 1200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        double total = 0.0;
        {
            // The counts of each blob alone (blobs are far apart: they do not overlap).
            total = WriteBlobs(dir / "spectrum.txt", 128, 128, c.blobs);
        }
        PeakSearch search = NarrowSearch();
        PeakRun run = SearchFile(search, dir / "spectrum.txt", 2, 4, (dir / "spectrum.bir").string());
        ASSERT_EQ(run.code, kPeakSearchDone) << run.outcome.error;
        EXPECT_EQ(run.outcome.goodPeaks, static_cast<int>(c.blobs.size()));
        double found = 0.0;
        for (const Blob& b : c.blobs) {
            SCOPED_TRACE(testing::Message() << "blob at " << b.x << ", " << b.y);
            const BiPeak* match = nullptr;
            for (const BiPeak& p : search.biPeaks)
                if (p.Valid && std::abs(p.XMean - b.x) < 3 && std::abs(p.YMean - b.y) < 3)
                    match = &p;
            ASSERT_NE(match, nullptr);
            EXPECT_NEAR(match->XMean, b.x, 0.05);
            EXPECT_NEAR(match->YMean, b.y, 0.05);
            EXPECT_NEAR(match->SigX, std::sqrt(9.0 + 0.64), 0.05 * std::sqrt(9.0 + 0.64));
            EXPECT_NEAR(match->SigY, 3.0, 0.05 * 3.0);
            found += match->Area;
        }
        EXPECT_NEAR(found, total, 0.01 * total);

        // The table read back as the plots read it: one good peak per blob, numbered from 1.
        TMyPlot plot(Options{});
        std::string error;
        ASSERT_TRUE(plot.LoadPeakList(run.outcome.goodPeaks, (dir / "spectrum.bir").string(), &error)) << error;
        ASSERT_EQ(plot.peaks.size(), c.blobs.size());
        for (const PlotPeak& p : plot.peaks) {
            EXPECT_TRUE(p.good);
            EXPECT_NEAR(p.xSigma, std::sqrt(9.64), 0.2);
        }
        EXPECT_EQ(run.table.back(), '1');   // no line end after the last record
    }
}

// Two blobs on one x, 10 lines apart: one chain along y whose profile has two maxima, split in two. The
// moment window across lines (coefsi * ysigma on each side) must be narrower than the gap to see the dip:
// with ysigma 3 it reaches from one blob's centre nearly to the other's, and the chain stays whole.
TEST(PeakSearchRun, BlobsAboveEachOtherAreSeparated)
{
    TempDir dir;
    WriteBlobs(dir / "pair.txt", 64, 64, {{32, 25, 3, 1000}, {32, 35, 3, 1000}});
    PeakSearch search = NarrowSearch();
    search.settings.ysigma = 3.0;
    {
        const PeakRun whole = SearchFile(search, dir / "pair.txt", 2, 4, (dir / "pair.bir").string());
        ASSERT_EQ(whole.code, kPeakSearchDone) << whole.outcome.error;
        EXPECT_EQ(whole.outcome.goodPeaks, 1);
    }
    search.settings.ysigma = 2.0;
    const PeakRun run = SearchFile(search, dir / "pair.txt", 2, 4, (dir / "pair.bir").string());
    ASSERT_EQ(run.code, kPeakSearchDone) << run.outcome.error;
    ASSERT_EQ(run.outcome.goodPeaks, 2);
    EXPECT_EQ(RecordLines(run.table).size(), 2u);
    std::vector<double> ys;
    for (const BiPeak& p : search.biPeaks)
        if (p.Valid) {
            EXPECT_NEAR(p.XMean, 32.0, 0.05);
            ys.push_back(p.YMean);
        }
    ASSERT_EQ(ys.size(), 2u);
    std::sort(ys.begin(), ys.end());
    EXPECT_NEAR(ys[0], 25.0, 1.0);   // each keeps a little of the other's tail
    EXPECT_NEAR(ys[1], 35.0, 1.0);
}

// One-dimensional spectra: two peaks give two records and a model; a peak beyond cell 32767 (which 16-bit
// cell numbers could not hold) is found and modelled at its place.
TEST(PeakSearchRun, OneDimensionalPeaksAndTheirModel)
{
    struct Case {
        const char* what;
        int n;
        std::vector<double> centres;
    };
    const Case cases[] = {
        {"two peaks", 200, {60, 140}},
        {"40000 cells, a peak near 39000", 40000, {39000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteLine1D(dir / "line.txt", c.n, [&](int i) {
            double v = 0.0;
            for (const double x : c.centres)
                v += Gauss(i, x, 3, 500);
            return std::floor(v * 100) / 100;
        });
        PeakSearch search = NarrowSearch();
        search.settings.xmax = c.n - 1;   // the default window ends at 10000
        const std::string model = (dir / "model.txt").string();
        const PeakRun run = SearchFile(search, dir / "line.txt", 1, 0, (dir / "line.bir").string(), model, 0);
        ASSERT_EQ(run.code, kPeakSearchDone) << run.outcome.error;
        EXPECT_TRUE(run.createOutput) << run.outcome.warning;
        const std::vector<std::string> records = RecordLines(run.table);
        ASSERT_EQ(records.size(), c.centres.size()) << run.table;
        for (std::size_t k = 0; k < c.centres.size(); ++k) {
            // N, Area, Amp, xmean, xmax, Sigx, Name, Good: the xmean of each record.
            std::vector<std::string> fields;
            std::stringstream line(records[k]);
            for (std::string f; std::getline(line, f, ',');)
                fields.push_back(f);
            ASSERT_EQ(fields.size(), 8u) << records[k];
            bool matched = false;
            for (const double x : c.centres)
                matched = matched || std::abs(std::stod(fields[3]) - x) < 0.1;
            EXPECT_TRUE(matched) << records[k];
        }
        // The model: the peak's height at its centre, in the model file and the model distribution.
        ASSERT_NE(run.outcome.model, nullptr);
        const int centre = static_cast<int>(c.centres.back());
        EXPECT_NEAR(run.outcome.model->GetBin(centre), 500.0, 0.05 * 500);
        EXPECT_EQ(run.outcome.model->GetBin(centre - 20), 0.0);
        std::istringstream file(ReadFile(model));
        std::string head;
        std::getline(file, head);
        EXPECT_NE(head.find("Events"), std::string::npos);
        double x = 0.0, v = 0.0, atCentre = -1.0;
        int lines = 0;
        while (file >> x >> v) {
            if (x == centre)
                atCentre = v;
            ++lines;
        }
        EXPECT_EQ(lines, c.n);
        EXPECT_NEAR(atCentre, 500.0, 0.05 * 500);
    }
}

// A spectrum that cannot be read ends the run with the reader's message and writes no result file; a
// result file that cannot be created stops the run; a model spectrum that would replace the input or
// cannot be created is not written, and the result file is complete all the same.
TEST(PeakSearchRun, FailuresLeaveNoResultOrKeepTheInput)
{
    TempDir dir;
    WriteBlobs(dir / "blob.txt", 48, 48, {{24, 24, 3, 1000}});
    test::WriteFile(dir / "damaged.txt", "1 2 3\n7\n");
    {
        PeakSearch search = NarrowSearch();
        const PeakRun run = SearchFile(search, dir / "damaged.txt", 2, 4, (dir / "damaged.bir").string());
        EXPECT_EQ(run.code, kPeakSearchLineFailed);
        EXPECT_NE(run.outcome.error.find("damaged.txt"), std::string::npos) << run.outcome.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "damaged.bir"));
    }
    {
        PeakSearch search = NarrowSearch();
        const std::string result = (dir / "no such folder" / "blob.bir").string();
        const PeakRun run = SearchFile(search, dir / "blob.txt", 2, 4, result);
        EXPECT_EQ(run.code, kPeakSearchResultFailed);
        EXPECT_EQ(run.outcome.error.rfind("Could not write " + result + ": ", 0), 0u) << run.outcome.error;
    }
    {
        // The model named as the input, spelled with another letter case and a detour.
        const std::string before = ReadFile(dir / "blob.txt");
        PeakSearch search = NarrowSearch();
        const std::string same = (dir / "sub" / ".." / "BLOB.TXT").string();
        std::filesystem::create_directory(dir / "sub");
        const PeakRun run = SearchFile(search, dir / "blob.txt", 2, 4, (dir / "blob.bir").string(), same, 4);
        EXPECT_EQ(run.code, kPeakSearchDone);
        EXPECT_FALSE(run.createOutput);
        EXPECT_FALSE(run.outcome.warning.empty());
        EXPECT_EQ(ReadFile(dir / "blob.txt"), before);
        EXPECT_FALSE(std::filesystem::exists(dir / "BLOB.TXT"));
        EXPECT_EQ(RecordLines(run.table).size(), 1u);
    }
    {
        PeakSearch search = NarrowSearch();
        const PeakRun run = SearchFile(search, dir / "blob.txt", 2, 4, (dir / "blob.bir").string(),
                                (dir / "missing" / "model.txt").string(), 4);
        EXPECT_EQ(run.code, kPeakSearchDone);
        EXPECT_FALSE(run.createOutput);
        EXPECT_NE(run.outcome.warning.find("Could not write"), std::string::npos);
        EXPECT_EQ(RecordLines(run.table).size(), 1u);
    }
    {
        // An empty spectrum: no line peak at all.
        WriteBlobs(dir / "empty.txt", 16, 16, {});
        PeakSearch search = NarrowSearch();
        const PeakRun run = SearchFile(search, dir / "empty.txt", 2, 4, (dir / "empty.bir").string());
        EXPECT_EQ(run.code, kPeakSearchNoPeak);
        EXPECT_FALSE(std::filesystem::exists(dir / "empty.bir"));
    }
}

// The model of a two-dimensional run in the plain-column kind: every written cell is a spectrum cell of the
// window (which starts at x cell 5), the largest at the blob's centre.
TEST(PeakSearchRun, TwoDimensionalModelLiesOnTheSpectrumCells)
{
    TempDir dir;
    WriteBlobs(dir / "blob.txt", 48, 48, {{20, 24, 3, 1000}});
    PeakSearch search = NarrowSearch();
    search.settings.xmin = 5;
    const PeakRun run = SearchFile(search, dir / "blob.txt", 2, 4, (dir / "blob.bir").string(),
                            (dir / "blobb.txt").string(), 4);
    ASSERT_EQ(run.code, kPeakSearchDone);
    EXPECT_TRUE(run.createOutput) << run.outcome.warning;
    EXPECT_EQ(run.outcome.window.ix0, 5);
    std::istringstream model(ReadFile(dir / "blobb.txt"));
    std::string line;
    int x = 0, y = 0, v = 0, largest = 0, atX = -1, atY = -1, smallestX = 1000, cells = 0;
    while (std::getline(model, line)) {
        if (line.find("header") != std::string::npos)
            continue;
        std::istringstream(line) >> x >> y >> v;
        ++cells;
        smallestX = std::min(smallestX, x);
        if (v > largest) {
            largest = v;
            atX = x;
            atY = y;
        }
    }
    EXPECT_GT(cells, 20);
    EXPECT_GE(smallestX, 5);
    EXPECT_EQ(atX, 20);
    EXPECT_EQ(atY, 24);
    // The model peak is as high as the input's: 1000 counts, lowered by the smoothing along the lines to
    // 1000 x 3 / sqrt(3^2 + 0.8^2) = 966 (sigma 3, smoothing sigma 0.8 channels).
    EXPECT_NEAR(largest, 1000.0 * 3.0 / std::sqrt(9.0 + 0.64), 15.0);
}

// Model peaks as high as the input's, for blobs of different widths and heights: its height is a height,
// not a line's area.
TEST(PeakSearchRun, TwoDimensionalModelPeaksAreAsHighAsTheInput)
{
    struct Row {
        double sigma, height;
    };
    for (const Row& row : {Row{3.0, 1000.0}, Row{4.0, 20000.0}, Row{2.5, 300.0}}) {
        SCOPED_TRACE(row.sigma);
        TempDir dir;
        WriteBlobs(dir / "blob.txt", 64, 64, {{30, 32, row.sigma, row.height}});
        PeakSearch search;
        search.settings.xsigma = search.settings.ysigma = row.sigma;
        const PeakRun run = SearchFile(search, dir / "blob.txt", 2, 4, (dir / "blob.bir").string(),
                                       (dir / "blobb.txt").string(), 4);
        ASSERT_EQ(run.code, kPeakSearchDone);
        std::istringstream model(ReadFile(dir / "blobb.txt"));
        double largest = 0.0;
        for (std::string line; std::getline(model, line);) {
            double x = 0, y = 0, v = 0;
            if (std::istringstream(line) >> x >> y >> v)
                largest = std::max(largest, v);
        }
        const double smoothed = row.height * row.sigma / std::sqrt(row.sigma * row.sigma + 0.64);
        EXPECT_NEAR(largest, smoothed, 0.02 * row.height);
    }
}

// The chaining rules on hand-made line-peak tables (mean line width 1: centroids within 1 chain).
TEST(PeakSearchChains, MinimumLengthStepAndSeed)
{
    struct Case {
        const char* what;
        int minbipeak, bi_step;
        std::vector<LinePeak> peaks;
        std::vector<std::vector<int>> chains;   // members of the stored peaks
    };
    const Case cases[] = {
        {"a chain of four lines is too short", 4, 2,
         {Made(0, 10, 50), Made(1, 10, 50), Made(2, 10, 50), Made(3, 10, 50)}, {}},
        {"a chain of five lines survives", 4, 2,
         {Made(0, 10, 50), Made(1, 10, 50), Made(2, 10, 50), Made(3, 10, 50), Made(4, 10, 50)}, {{0, 1, 2, 3, 4}}},
        {"step 2 bridges a missing line", 1, 2,
         {Made(0, 10, 50), Made(1, 10, 60), Made(3, 10, 50), Made(4, 10, 40)}, {{0, 1, 2, 3}}},
        {"step 1 ends the chain at a missing line", 1, 1,
         {Made(0, 10, 50), Made(1, 10, 60), Made(3, 10, 50), Made(4, 10, 40)}, {{0, 1}, {2, 3}}},
        {"equal seeds: the lower index first", 0, 1, {Made(0, 30, 50), Made(0, 10, 50)}, {{0}, {1}}},
        {"the nearest centroid is taken", 1, 1, {Made(0, 10.0, 50), Made(1, 9.3, 20), Made(1, 10.2, 20)}, {{0, 2}}},
        {"a centroid outside the window is not", 0, 1, {Made(0, 10.0, 50), Made(1, 11.5, 20)}, {{0}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeakSearch search;
        search.settings.minbipeak = c.minbipeak;
        search.settings.bi_step = c.bi_step;
        search.linePeaks = c.peaks;
        search.meanLineSigma = 1.0;
        search.Build2DPeaks();
        std::vector<std::vector<int>> chains;
        for (const BiPeak& p : search.biPeaks)
            chains.push_back(p.Members);
        EXPECT_EQ(chains, c.chains);
        for (const LinePeak& p : search.linePeaks)
            EXPECT_GE(p.Owner, 0);   // every line peak was taken, by a stored or by a rejected peak
    }
}

// Line rules on one line: a maximum in the first or last cell is no peak (given as smoothed contents: the
// smoothing, whose kernel is cut at the ends, would move an edge maximum one cell inward); a line below 0.1
// has none.
TEST(PeakSearchLines, WhereALineHasPeaks)
{
    struct Case {
        const char* what;
        std::function<double(int)> content;
        bool smoothed;   // false: the contents are the smoothed line
        int expected;
        double height;   // of the first peak, when one is expected
    };
    const auto onHump = [](int i) { return Gauss(i, 30, 30, 50) + Gauss(i, 30, 3, 100); };
    const Case cases[] = {
        {"a peak in the middle", [](int i) { return Gauss(i, 30, 3, 100); }, true, 1, 100},
        {"a peak in the middle, unsmoothed", [](int i) { return Gauss(i, 30, 3, 100); }, false, 1, 100},
        {"a maximum in cell 0", [](int i) { return Gauss(i, 0, 3, 100); }, false, 0, 0},
        {"a maximum in the last cell", [](int i) { return Gauss(i, 59, 3, 100); }, false, 0, 0},
        {"a maximum in cell 1", [](int i) { return Gauss(i, 1, 3, 100); }, false, 1, 100},
        {"a line summing to 0.09", [](int i) { return Gauss(i, 30, 3, 0.09 / (3 * std::sqrt(2 * M_PI))); }, true, 0, 0},
        {"a line summing to 0.2", [](int i) { return Gauss(i, 30, 3, 0.2 / (3 * std::sqrt(2 * M_PI))); }, true, 1, 0.2 / (3 * std::sqrt(2 * M_PI))},
        {"a peak on a broad hump", onHump, true, 1, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeakSearch search = NarrowSearch();
        search.n = 60;
        search.ReserveLine(60);
        for (int i = 0; i < 60; ++i) {
            search.LinePos[static_cast<std::size_t>(i)] = static_cast<float>(i);
            search.Raw[static_cast<std::size_t>(i)] = static_cast<float>(c.content(i));
            search.Smooth[static_cast<std::size_t>(i)] = search.Raw[static_cast<std::size_t>(i)];
        }
        if (c.smoothed)
            search.SmoothLine();
        search.LocalMoments();
        EXPECT_EQ(search.FindPeaksInLine(), c.expected);
        if (c.expected > 0 && !search.linePeaks.empty()) {
            EXPECT_NEAR(search.linePeaks[0].Height, c.height, 0.1 * c.height);
        }
    }
}

// With the background subtracted, height and area of a line peak are measured above the smallest content
// of its extent: the same peak loses that minimum from its height and once per extent cell from its area.
TEST(PeakSearchLines, BackgroundSubtraction)
{
    LinePeak found[2];
    for (int background = 0; background < 2; ++background) {
        PeakSearch search = NarrowSearch();
        search.settings.SubstractBackground = background;
        search.n = 60;
        search.ReserveLine(60);
        for (int i = 0; i < 60; ++i) {
            search.LinePos[static_cast<std::size_t>(i)] = static_cast<float>(i);
            search.Raw[static_cast<std::size_t>(i)] = static_cast<float>(Gauss(i, 30, 30, 50) + Gauss(i, 30, 3, 100));
        }
        search.SmoothLine();
        search.LocalMoments();
        ASSERT_EQ(search.FindPeaksInLine(), 1);
        found[background] = search.linePeaks[0];
    }
    const LinePeak& kept = found[0];
    const LinePeak& lowered = found[1];
    EXPECT_GT(kept.Min, 10.0);
    EXPECT_NEAR(lowered.Height, kept.Height - kept.Min, 1e-3);
    EXPECT_LT(lowered.Area, kept.Area - 10 * kept.Min);
    EXPECT_NEAR(lowered.Centroid, 30.0, 0.05);
}

// The smoothing keeps a line's total, also where the kernel is cut at the ends.
TEST(PeakSearchLines, SmoothingKeepsTheContent)
{
    PeakSearch search;
    search.n = 10;
    search.ReserveLine(10);
    for (int i = 0; i < 10; ++i) {
        search.LinePos[static_cast<std::size_t>(i)] = static_cast<float>(i);
        search.Raw[static_cast<std::size_t>(i)] = i == 0 || i == 9 ? 100.0f : static_cast<float>(i);
    }
    search.SmoothLine();
    double raw = 0, smooth = 0;
    for (int i = 0; i < 10; ++i) {
        raw += search.Raw[static_cast<std::size_t>(i)];
        smooth += search.Smooth[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(smooth, raw, 1e-4);
    EXPECT_LT(search.Smooth[0], 100.0f);
}

// Acceptance by width and area, and the table's numbers: a rejected peak between two good ones leaves a
// gap (1 and 3); siglevel 1 leaves no width to accept.
TEST(PeakSearchResults, AcceptanceAndNumbering)
{
    const auto table = [](double siglevel, std::vector<double> areas, std::vector<double> widths) {
        PeakSearch search;
        search.settings.siglevel = siglevel;
        search.settings.level = 10;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            BiPeak p;
            p.Area = areas[i];
            p.SigX = p.SigY = widths[i];
            p.LastMember = 5;
            search.biPeaks.push_back(p);
        }
        search.MeanSigX();
        int good = 0;
        PeakResultTable(search, 2, &good);
        return std::make_pair(RecordLines(PeakResultTable(search, 2)), good);
    };
    {
        const auto [lines, good] = table(0.3, {500, 5, 400}, {3, 3, 3});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(0, 4), "  1,");
        EXPECT_EQ(lines[1].substr(0, 4), "  3,");
        EXPECT_EQ(good, 2);
    }
    {
        const auto [lines, good] = table(1.0, {500, 400}, {3, 3});
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(good, 0);
    }
    {
        // Too wide against the area-weighted mean width: 12 > 3.2 / 0.3.
        const auto [lines, good] = table(0.3, {500, 500, 20}, {3, 3, 12});
        EXPECT_EQ(good, 2);
    }
}

// bi.ini: the written forms, the window read back as -10000..10000, damaged values repaired on reading.
TEST(PeakSearchSettingsFile, WrittenReadAndRepaired)
{
    TempDir dir;
    PeakSearch search;
    search.settings.piklev = 0.0004;
    search.settings.xmin = 5;
    search.settings.stepave = 4;
    search.settings.Nrun = 17;
    ASSERT_TRUE(WritePeakSearchSettings(search, dir.path()));
    ProfileFile file;
    ASSERT_TRUE(file.load(dir / "bi.ini"));
    EXPECT_EQ(file.getString("Search", "piklev", ""), "0.000");
    EXPECT_EQ(file.getString("Sizes", "xmin", ""), "5.000");
    EXPECT_EQ(file.getString("Search", "stepave", ""), "4");
    EXPECT_EQ(file.getString("Search", "Nrun", ""), "17");

    PeakSearch again;
    ReadPeakSearchSettings(again, dir.path());
    EXPECT_EQ(again.settings.xmin, -10000.0);
    EXPECT_EQ(again.settings.xmax, 10000.0);
    EXPECT_EQ(again.settings.stepave, 4);
    EXPECT_EQ(again.settings.Nrun, 17);
    EXPECT_EQ(again.settings.piklev, 0.01);   // 0.000 is no share of a height: the default again

    struct Damage {
        const char* section;
        const char* key;
        const char* value;
        std::function<bool(const PeakSearchSettings&)> repaired;
    };
    const Damage damages[] = {
        {"Sizes", "xsigma", "-3", [](const PeakSearchSettings& s) { return s.xsigma == 10.0; }},
        {"Sizes", "ysigma", "abc", [](const PeakSearchSettings& s) { return s.ysigma == 10.0; }},
        {"Search", "minbipeak", "-1", [](const PeakSearchSettings& s) { return s.minbipeak == 4; }},
        {"Search", "bi_step", "0", [](const PeakSearchSettings& s) { return s.bi_step == 2; }},
        {"Search", "siglevel", "1.5", [](const PeakSearchSettings& s) { return s.siglevel == 0.3; }},
        {"Search", "sigave", "-0.8", [](const PeakSearchSettings& s) { return s.sigave == 0.8; }},
        {"Search", "level", "0", [](const PeakSearchSettings& s) { return s.level == 10.0; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.key);
        TempDir folder;
        ASSERT_TRUE(WritePrivateProfileString(d.section, d.key, d.value, folder / "bi.ini"));
        PeakSearch read;
        ReadPeakSearchSettings(read, folder.path());
        EXPECT_TRUE(d.repaired(read.settings));
    }
    // FreePeakSearch writes the settings and empties the tables.
    search.linePeaks.push_back(Made(0, 1, 1));
    search.settings.coefsi = 1.5;
    ASSERT_TRUE(FreePeakSearch(search, dir.path()));
    EXPECT_TRUE(search.linePeaks.empty());
    PeakSearch third;
    ReadPeakSearchSettings(third, dir.path());
    EXPECT_EQ(third.settings.coefsi, 1.5);
}

// A window left from another spectrum never hides the new input's peaks: made for a spectrum of the other
// dimension, or for the different input chosen before, it becomes the whole new spectrum; made for one like
// it, it is fitted (and a narrower window kept).
TEST(PeakSearchWindows, AWindowOfAnotherSpectrumBecomesTheWholeNewOne)
{
    const SpectrumGeometry square{128, 128, 0.0, 127.0, 0.0, 127.0, 1.0, 1.0};
    const SpectrumGeometry line512{512, 1, 0.0, 511.0, 0.0, 0.0, 1.0, 1.0};
    const SpectrumGeometry line256{256, 1, 0.0, 255.0, 0.0, 0.0, 1.0, 1.0};
    struct Row {
        const char* what;
        double xmin, xmax, ymin, ymax;   // the window before
        const SpectrumGeometry& input;
        int dimension;
        const SpectrumGeometry* previous;
        double xLow, xHigh, yLow, yHigh;   // the window after
    };
    const Row rows[] = {
        {"2-D window, 1-D input", 0, 127, 0, 127, line512, 1, nullptr, 0, 511, 0, 0},
        {"1-D window, 2-D input", 0, 100, 0, 0, square, 2, nullptr, 0, 127, 0, 127},
        {"2-D window, 2-D input: kept", 10, 50, 20, 60, square, 2, nullptr, 10, 50, 20, 60},
        {"1-D window, 1-D input: kept", 100, 200, 0, 0, line512, 1, nullptr, 100, 200, 0, 0},
        {"the same input again: kept", 100, 200, 0, 0, line512, 1, &line512, 100, 200, 0, 0},
        {"another 1-D input chosen before", 0, 255, 0, 0, line512, 1, &line256, 0, 511, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PeakSearchSettings s;
        s.xmin = row.xmin;
        s.xmax = row.xmax;
        s.ymin = row.ymin;
        s.ymax = row.ymax;
        WindowForNewInput(s, row.input, row.dimension, row.previous);
        EXPECT_EQ(s.xmin, row.xLow);
        EXPECT_EQ(s.xmax, row.xHigh);
        EXPECT_EQ(s.ymin, row.yLow);
        EXPECT_EQ(s.ymax, row.yHigh);
    }
}

// The window in cells: the default window fitted to a ROOT spectrum ends at its last cell; windows beyond
// the spectrum are pulled back; an inverted window becomes the spectrum's edges.
TEST(PeakSearchWindows, CellsOfTheWindow)
{
    PeakSearchSettings s;
    const SpectrumGeometry root{100, 50, 0.0, 50.0, -10.0, 15.0, 0.5, 0.5};
    FitWindowToSpectrum(s, root);
    EXPECT_EQ(s.xmin, 0.0);
    EXPECT_EQ(s.xmax, 50.0);
    PeakSearchWindow w = PeakSearchWindowOf(s, root, true, 2);
    EXPECT_EQ(w.ix0, 0);
    EXPECT_EQ(w.ix1, 99);
    EXPECT_EQ(w.iy1, 49);

    const SpectrumGeometry text{128, 128, 0.0, 127.0, 0.0, 127.0, 1.0, 1.0};
    struct Fit {
        double xmin, xmax, fittedMin, fittedMax;
    };
    const Fit fits[] = {
        {-5, 300, 0, 127},     // beyond both edges: pulled back
        {200, 300, 0, 127},    // wholly beyond: the edges
        {100, 50, 0, 50},      // inverted: the low edge
        {20, 40, 20, 40},      // inside: kept
    };
    for (const Fit& f : fits) {
        PeakSearchSettings fitted;
        fitted.xmin = f.xmin;
        fitted.xmax = f.xmax;
        FitWindowToSpectrum(fitted, text);
        EXPECT_EQ(fitted.xmin, f.fittedMin) << f.xmin << ".." << f.xmax;
        EXPECT_EQ(fitted.xmax, f.fittedMax) << f.xmin << ".." << f.xmax;
    }
    // Settings never fitted (the -10000..10000 default) still read only cells of the spectrum.
    w = PeakSearchWindowOf(PeakSearchSettings{}, text, false, 2);
    EXPECT_EQ(w.ix0, 0);
    EXPECT_EQ(w.ix1, 127);
    EXPECT_EQ(w.iy0, 0);
    EXPECT_EQ(w.iy1, 127);
    // One-dimensional spectra have one line.
    w = PeakSearchWindowOf(PeakSearchSettings{}, {300, 1, 0.0, 299.0, 0.0, 0.0, 1.0, 0.0}, false, 1);
    EXPECT_EQ(w.Height(), 1);
}

TEST(PeakSearchNames, OutputAndResultNames)
{
    struct Case {
        const char* input;
        int dimension, kind;
        const char* output;
        const char* result;
    };
    const Case cases[] = {
        {"SPECR5.2d", 2, 3, "SPECR6.2D", "SPECR5.bir"},
        {"data.txt", 2, 4, "datab.txt", "data.bir"},
        {"/runs/R9.1d", 1, 4, "/runs/R0.1D", "/runs/R9.bir"},
        {"spectrum.spc", 1, 3, "spectrum.spc", "spectrum.bir"},
        {"noextension", 2, 0, "noextension", "noextension.bir"},
        {"/data/spec5.2d", 2, 3, "/data/spec5.2D", "/data/spec5.bir"},   // no 'R' to advance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const PeakSearchNames names = DerivedPeakSearchNames(c.input, c.dimension, c.kind);
        EXPECT_EQ(names.output, c.output);
        EXPECT_EQ(names.result, c.result);
    }
    // The TEVAN name without an 'R' to advance denotes the input on a case-insensitive disk.
    EXPECT_TRUE(SameSpectrumFile("/data/spec5.2d", "/data/spec5.2D"));
    EXPECT_TRUE(SameSpectrumFile("/data/x/../spec5.2d", "/data/spec5.2d"));
    EXPECT_FALSE(SameSpectrumFile("/data/SPECR5.2d", "/data/SPECR6.2D"));
}

// The typed cells in their reading order: each refused value names its cell; a refused cell stops the
// reading there (the cells after it keep their settings); one-dimensional spectra pass the y checks with
// their 0..0 range. The spectrum's own negative lower y edge (where the fitted window starts) is accepted,
// with the same small slack outward as the upper edges.
TEST(PeakSearchCells, RangesOfTheTypedCells)
{
    const SpectrumGeometry g{128, 64, 0.0, 127.0, -10.0, 53.0, 1.0, 1.0};
    const std::array<std::string, 14> good = {"0", "127", "3", "-10", "53", "3", "4", "10",
                                              "0.8", "0.01", "2", "0.3", "3", "2.3"};
    {
        PeakSearchSettings s;
        EXPECT_EQ(ReadPeakSearchCells(good, g, s), -1);
        EXPECT_EQ(s.xmax, 127.0);
        EXPECT_EQ(s.ymin, -10.0);
        EXPECT_EQ(s.xsigma, 3.0);
    }
    struct Case {
        int cell;
        const char* text;
        int refused;   // -1: accepted
    };
    const Case cases[] = {
        {0, "-0.5", 0},  {0, "128", 0},    {1, "127.0005", -1}, {1, "127.1", 1},  {2, "0", 2},
        {2, "abc", 2},   {3, "-11", 3},    {4, "-20", 4},       {5, "-1", 5},     {6, "0", 6},
        {6, "2.7", -1},  {7, "0", 7},      {8, "0", 8},         {9, "0", 9},      {10, "0", 10},
        {11, "1", -1},   {11, "1.01", 11}, {11, "0", -1},       {12, "0", 12},    {13, "0", 13},
        {13, " 2.3 ", -1}, {2, "", 2},     {2, "3.00000000000001", -1},
        {3, "-10.00005", -1}, {3, "-10.01", 3}, {4, "53.0005", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kPeakSearchCells[static_cast<std::size_t>(c.cell)].name << " \""
                                        << c.text << "\"");
        std::array<std::string, 14> texts = good;
        texts[static_cast<std::size_t>(c.cell)] = c.text;
        PeakSearchSettings s;
        s.coefsi = 9.0;
        EXPECT_EQ(ReadPeakSearchCells(texts, g, s), c.refused);
        if (c.refused >= 0 && c.refused < 13) {
            EXPECT_EQ(s.coefsi, 9.0);   // not read after the refused cell
        }
    }
    PeakSearchSettings one;
    std::array<std::string, 14> line = good;
    line[3] = line[4] = "0";
    EXPECT_EQ(ReadPeakSearchCells(line, {300, 1, 0.0, 299.0, 0.0, 0.0, 1.0, 0.0}, one), -1);
}

TEST(PeakSearchLabels, SizesStatisticsAndSettings)
{
    const SpectrumGeometry g{128, 64, 0.0, 127.0, 0.0, 63.0, 1.0, 1.0};
    EXPECT_EQ(PeakSearchSizeLabel(g, 2, nullptr), "Xsize=128     Ysize=64");
    const PeakSearchSummary results{169000.0, 3.034, 2.981};
    EXPECT_EQ(PeakSearchSizeLabel(g, 2, &results), "Xsize=128     Ysize=64  Global: Sum=1.69e+05;  Xsigma=3.03;  Ysigma=2.98");
    EXPECT_EQ(PeakSearchSizeLabel(g, 1, &results), "Xsize=128  Global: Sum=1.69e+05;  Xsigma=3.03");
    PeakSearchSettings s;
    EXPECT_EQ(PeakSearchSettingsLabel(s, 2), "Input: Sx=10.0  Sy=10.0    { 4   10   0.8   0.01 }   { 2   0.3   3  2.3 }");
    EXPECT_EQ(PeakSearchSettingsLabel(s, 1), "Input: Sx=10.0   10   0.8   0.01");
}
