#pragma once
// The plain-text results report of a document: a header (files, date, beam, target, setting fragment and
// model options), the table of the line's blocks, the transmission and rate table of every calculated
// fragment and three tables of time of flight, energy after the blocks and energy loss in the materials.
// The report is fixed-width text for reading and printing; nothing reads it back.
//
// Names the user gave (blocks, files, title) are placed into the fixed columns as text, never used as a
// format: a block named "50%" prints as it is, and a name longer than its column is cut there.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace zefo {

class BeamLine;
class CalculatedFragmentStore;
class Celement;
struct Options;
struct s_physline_request;

// What the report shows of the document beside the model.
struct ResultsReportHeader {
    std::string documentName;
    std::string configuration;   // [general] "Configuration"
    std::string optionsFile;     // [general] "Optionsfile"
    std::string title;           // the document's comment
    std::tm now{};               // the moment of writing
};

// What the report asks of the rest of the program. Each may be left empty: no line calculation leaves the
// request's results at 0; no half-life lookup prints -777; no progress shows nothing; no cancel check
// never stops.
struct ResultsReportServices {
    std::function<void(s_physline_request&)> physLine;
    std::function<double(const Celement&)> halfLife_s;
    std::function<void(int percent)> progress;   // once per fragment row, 0..100
    std::function<bool()> cancelled;             // polled once per fragment row
};

// The report kinds: all parts, transmission and rates only, time of flight and energies only.
enum ResultsReportMode : int { kReportAll = 0, kReportRates = 1, kReportEnergies = 2 };

// The whole report, each line ending in "\n"; nullopt when the cancel check stopped it. The store is read
// in its present order (the caller sorts it first).
std::optional<std::string> MakeCalculationResultsReport(const ResultsReportHeader& header, const Options& options,
                                                        BeamLine& line, const CalculatedFragmentStore& store,
                                                        int mode, const ResultsReportServices& services);

// A transmission in percent as a five-character cell and its bar: " 100 |", "12.35|", "0.500|".
std::string TransmissionCell(double percent);

} // namespace zefo
