#pragma once
// Peak search in one- and two-dimensional spectra, line by line and without a fitted peak shape.
//
// Each line of the spectrum (a row of cells along x) is smoothed with a short Gaussian kernel; a sign
// detector (the normalised first moment of the smoothed contents in a window of coefsi * xsigma around each
// cell) marks where the contents rise and fall; every region between two falling-edge crossings holds one
// line peak, measured by its moments (height, area, centroid, width) over the cells above piklev times its
// height. In two-dimensional spectra the line peaks of neighbouring lines whose centroids agree within the
// mean line-peak width are chained into two-dimensional peaks, starting from the largest free line peak;
// each chain's profile across the lines (member areas against line positions) is searched again, so that
// peaks touching along y are split; the peaks are then characterised by the moments of their members and
// accepted by area and width.
//
// One PeakSearch object holds the settings (which outlive runs), the two peak tables and the arrays of the
// current line. RunPeakSearch reads a spectrum file, calls the steps in order, writes the result table and,
// on request, a model spectrum of the found peaks. No Qt, no session: the caller passes folders, spectrum
// records and a progress callback.
//
// Units: positions, xmin..ymax, xsigma and ysigma are axis units of the spectrum (those of its header
// ranges); stepave and sigave are channels; areas and heights are counts.
#include "analysis/histogram_record.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class distribution2;

struct PeakSearchSettings {
    double xmin = -10000.0, xmax = 10000.0;     // search window along x, axis units
    double ymin = -10000.0, ymax = 10000.0;     // search window along y, axis units
    double xsigma = 10.0;                       // expected peak standard deviation along x, axis units
    double ysigma = 10.0;                       // the same along y
    int minbipeak = 4;                          // a 2-D peak needs more than minbipeak member lines
    int bi_step = 2;                            // largest line step between consecutive members
    int stepave = 3;                            // half-width of the smoothing kernel, channels
    double level = 10.0;                        // smallest accepted peak area
    double siglevel = 0.3;                      // accepted widths: siglevel .. 1/siglevel times the mean
    double sigave = 0.8;                        // standard deviation of the smoothing kernel, channels
    double piklev = 0.01;                       // share of the height where a peak's extent ends
    double coefsi = 2.3;                        // half-width of the moment window in xsigma (ysigma)
    int SubstractBackground = 0;                // 1: line peaks measured above their local minimum
    int Nrun = 100;                             // run counter of new spectrum headers
    bool operator==(const PeakSearchSettings&) const = default;
};

// One peak found in one line (or, while separating, in the profile of a two-dimensional peak).
struct LinePeak {
    double Height = 0.0;        // largest smoothed content of the extent (above Min with background off)
    double Centroid = 0.0;      // content-weighted mean position over the extent
    double Sigma = 0.0;         // content-weighted standard deviation over the extent
    double Min = 0.0;           // smallest smoothed content of the extent
    double Area = 0.0;          // sum of smoothed contents over the extent
    double XAtMax = 0.0;        // position of the largest content
    std::int32_t Left = 0;      // first and last cell of the region between the neighbouring crossings;
    std::int32_t Right = 0;     // 32-bit: one-dimensional spectra may have more than 32767 cells
    std::int32_t Line = 0;      // window line
    std::int32_t Owner = -1;    // two-dimensional peak holding it; -1 free; +10000: held by a rejected one
};

struct BiPeak {
    double Amplitude = 0.0;     // height of the model spectrum's peak: the largest member Height (counts)
    double Max = 0.0;           // largest member Height
    double Area = 0.0;          // sum of member areas
    double SigX = 0.0;          // member Sigma weighted by the square root of the member area
    double SigY = 0.0;          // area-weighted standard deviation of the member line positions
    double XMean = 0.0, YMean = 0.0;    // area-weighted means of member centroids and line positions
    double XAtMax = 0.0, YAtMax = 0.0;  // centroid and line position of the member with the largest area
    double KX = 0.0, KY = 0.0;          // 1/(2 SigX^2), 1/(2 SigY^2)
    std::vector<int> Members;           // indices of the member line peaks, ascending
    int LastMember = -1;                // number of members - 1
    bool Valid = true;                  // false: split, without a profile peak, or rejected
};

class PeakSearch {
public:
    static constexpr int kLinePeakCapacity = 16384;
    static constexpr int kLinePeakCapacityAlongLines = 16184;   // the rest serves the profiles
    static constexpr int kBiPeakCapacity = 4096;
    static constexpr int kLargestBiPeakIndex = 4094;
    static constexpr int kRejectedOwner = 10000;

    PeakSearchSettings settings;

    // The tables of the last run.
    std::vector<LinePeak> linePeaks;
    std::vector<BiPeak> biPeaks;

    // The current line: its positions and contents (n cells), set by the caller before SmoothLine.
    std::vector<float> LinePos, Raw, Smooth;
    std::vector<double> Asym, LocalMean;
    int n = 0;                  // line length
    int currentLine = 0;
    int direction = 0;          // 0 along lines (x), 1 across lines (profiles, y)
    double wx = 1.0, wy = 1.0;  // channel widths, axis units

    // Statistics of the last LineStats.
    double Min = 0.0, Max = 0.0, Sum = 0.0, Centroid = 0.0, XAtMax = 0.0;
    int ArgMax = 0;

    // Global statistics of the last run.
    double meanLineSigma = 0.0;     // area-weighted mean Sigma of the line peaks; chaining tolerance
    double totalArea = 0.0;         // of the valid two-dimensional peaks
    double meanSigX = 0.0, meanSigY = 0.0;

    // Sizes the line arrays for lines of up to length cells (keeping their contents).
    void ReserveLine(int length);
    // Empty tables, direction 0, statistics cleared: the state at the start of a run.
    void ResetTables();

    void SmoothLine();
    void LocalMoments();
    void LineStats(int first, int last, bool subtract);
    double LineSigma(int first, int last, bool subtract);
    int WalkLeft(int cell, int mode) const;
    int WalkRight(int cell, int mode) const;
    // Appends the line peaks of the current line; the number appended.
    int FindPeaksInLine();
    void AddLinePeak(int cell, int& low, int& high);
    void Build2DPeaks();
    void Separate2DPeaks(const std::vector<float>& lineY);
    void Fit2DPeaks(const std::vector<float>& lineY);
    bool IsGoodLinePeak(int index) const;
    // Also marks a valid peak that fails invalid.
    bool IsGood2DPeak(int index);
    double MeanLineSigma();         // computes and keeps meanLineSigma
    double MeanSigX();              // compute totalArea, meanSigX and meanSigY over the valid peaks
    double MeanSigY();

private:
    void ValidateNewBiPeak(int index);
    void ChainFrom(BiPeak& peak, int biIndex, int seed, bool upward);
    void ProfileOf(const BiPeak& peak, const std::vector<float>& lineY, bool contentsOnly);
};

// "bi.ini" in the user folder: [Sizes] and [Search]. Reading also repairs values out of range (sizes and
// counts that are not positive, siglevel outside 0..1) to the defaults; the window is not read but set to
// -10000..10000.
std::filesystem::path PeakSearchSettingsFile(const std::filesystem::path& userFolder);
void ReadPeakSearchSettings(PeakSearch& search, const std::filesystem::path& userFolder);
[[nodiscard]] bool WritePeakSearchSettings(const PeakSearch& search, const std::filesystem::path& userFolder,
                                           std::string* error = nullptr);
// Writes the settings, then empties the tables.
bool FreePeakSearch(PeakSearch& search, const std::filesystem::path& userFolder, std::string* error = nullptr);

// The window in cells: first and last cell along x and first and last window line, inside the spectrum.
struct PeakSearchWindow {
    int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
    int Width() const { return ix1 - ix0 + 1; }
    int Height() const { return iy1 - iy0 + 1; }
};
PeakSearchWindow PeakSearchWindowOf(const PeakSearchSettings& s, const SpectrumGeometry& g, bool root, int dimension);
// The window settings fitted into the spectrum's ranges when an input is chosen: a window beyond the
// spectrum is pulled back to its edges, an inverted one replaced by the edges.
void FitWindowToSpectrum(PeakSearchSettings& s, const SpectrumGeometry& g);
// The window settings for a newly chosen input of this dimension (g with y range 0..0 when it is
// one-dimensional): fitted into the spectrum when they were made for a spectrum like it, but the whole
// spectrum when they were made for one of the other dimension (a y window of no extent belongs to a
// one-dimensional spectrum) or when the input chosen before in the dialog (previous, null when none) had
// other ranges: a window left from another spectrum must not hide the new one's peaks.
void WindowForNewInput(PeakSearchSettings& s, const SpectrumGeometry& g, int dimension,
                       const SpectrumGeometry* previous);

// What the progress display shows during a run; kWait for "wait".
struct PeakSearchProgress {
    static constexpr int kWait = -1;
    int line = 0, linePeaks = 0, perLine = 0;
    int origin = kWait, separate = kWait, final = kWait;
    bool secondLabel = false;
};
struct PeakSearchHooks {
    std::function<void(const PeakSearchProgress&)> progress;
    std::function<void(int percent)> gauge;
};

struct PeakSearchFiles {
    G_spectre* input = nullptr;         // not owned
    G_spectre* output = nullptr;        // not owned; the model spectrum's name and kind
    std::string resultFile;
    bool createOutput = false;          // cleared when the model spectrum cannot be written
};

// The outcome of a run besides its code.
struct PeakSearchOutcome {
    SpectrumGeometry geometry;
    RunHeader header{};
    PeakSearchWindow window;
    int goodPeaks = 0;
    double lineArea = 0.0;              // sum of all line-peak areas (one-dimensional runs)
    std::unique_ptr<distribution2> model;   // one-dimensional runs
    std::string error;                  // why a run failed
    std::string warning;                // why the model spectrum was not written
    PeakSearchOutcome();
    ~PeakSearchOutcome();
    PeakSearchOutcome(PeakSearchOutcome&&) noexcept;
    PeakSearchOutcome& operator=(PeakSearchOutcome&&) noexcept;
};

// Codes of RunPeakSearch.
inline constexpr int kPeakSearchDone = 1;
inline constexpr int kPeakSearchSkipFailed = -1;        // the lines before the window cannot be read
inline constexpr int kPeakSearchLineFailed = -2;        // a window line cannot be read
inline constexpr int kPeakSearchNoPeak = -3;            // no line peak was found
inline constexpr int kPeakSearchResultFailed = -4;      // the result file cannot be written

int RunPeakSearch(PeakSearch& search, PeakSearchFiles& files, const std::tm& now, const PeakSearchHooks& hooks,
                  PeakSearchOutcome& outcome);

// The result table as written to the ".bir" file: a head line, then each good peak on a line that starts
// with a line end; no final line end. Two-dimensional tables list the good BiPeaks, one-dimensional ones the
// good line peaks, numbered by table index + 1. Call after Fit2DPeaks and MeanSigX (2-D).
std::string PeakResultTable(PeakSearch& search, int dimension, int* goodPeaks = nullptr);

// The model spectra of the found peaks, written atomically to output's file in output's kind. 1 written,
// 0 not (with the reason).
struct PeakModelInput {
    const PeakSearchWindow* window = nullptr;
    const SpectrumGeometry* geometry = nullptr;
    const RunHeader* header = nullptr;
    const std::vector<float>* xPositions = nullptr;  // of every spectrum cell
    const std::vector<float>* yPositions = nullptr;  // of every window line
};
int WriteModel2D(PeakSearch& search, const PeakModelInput& in, G_spectre& output, std::string* error);
// Fills model (nx values over the spectrum's x range) and writes the file when createOutput is set; returns
// createOutput, cleared when the file cannot be written.
bool WriteModel1D(PeakSearch& search, const PeakModelInput& in, G_spectre& output, distribution2& model,
                  bool createOutput, std::string* error);

// The proposed output spectrum and result file names for an input (see DerivedPeakSearchNames).
struct PeakSearchNames {
    std::string output;
    std::string result;
};
// Output: a 'b' before the last '.' for most kinds; for TEVAN kinds the extension becomes "1D"/"2D" and
// the character after the last 'R' of the path (when that 'R' is not its first character) advances
// ('9' to '0'); one-dimensional kind 3 keeps the name. Result: the extension replaced by "bir".
PeakSearchNames DerivedPeakSearchNames(const std::string& input, int dimension, int kind);
// Whether two names denote the same file: compared after making them absolute and canonical, letter case
// ignored (a case-insensitive file system would take them for one file).
bool SameSpectrumFile(const std::string& a, const std::string& b);

// The typed cells of the peak-search dialog in reading order: control id and the name its message gives.
struct PeakSearchCell {
    int id;
    const char* name;
};
inline constexpr std::array<PeakSearchCell, 14> kPeakSearchCells = {{
    {16118, "Xmin"}, {16119, "Xmax"}, {16120, "Xsigma"}, {16125, "Ymin"}, {16126, "Ymax"}, {16127, "Ysigma"},
    {16145, "minbipeak"}, {16121, "level"}, {16123, "sigave"}, {16124, "piklev"}, {16133, "bi_step"},
    {16134, "siglevel"}, {16135, "stepave"}, {16136, "coefsi"},
}};
// Reads the cell texts (in kPeakSearchCells order, at most 13 characters of each) into settings, each in
// turn, checked against the spectrum's ranges (one-dimensional spectra: y range 0..0). A text that is not
// one number is refused like a value out of range. The index of the first refused cell, or -1.
int ReadPeakSearchCells(const std::array<std::string, 14>& texts, const SpectrumGeometry& g,
                        PeakSearchSettings& settings);

// The label lines of the plots of the dialog: sizes (and, with results, the global statistics), and the
// settings a result was found with.
struct PeakSearchSummary {
    double sum = 0.0;           // 2-D: total area of the valid peaks; 1-D: sum of all line-peak areas
    double sigmaX = 0.0;        // 2-D: MeanSigX; 1-D: MeanLineSigma
    double sigmaY = 0.0;        // 2-D: MeanSigY
};
std::string PeakSearchSizeLabel(const SpectrumGeometry& g, int dimension, const PeakSearchSummary* results);
std::string PeakSearchSettingsLabel(const PeakSearchSettings& s, int dimension);

} // namespace zefo
