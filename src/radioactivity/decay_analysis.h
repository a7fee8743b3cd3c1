#pragma once
// The decay analysis of one nucleus: from its separation energies, Q values and the half-lives of the
// database and of the decay models, which decay channels (beta-, beta+, proton, alpha, fission) are
// open, which status that predicts, and whether the status grid's class of the nucleus conflicts with it.
// Also the search of the previous or next nucleus in conflict along the chart (N first, then Z).
#include <array>
#include <string>

namespace zefo {

struct NuclearData;
struct Options;

// The channels, in the order the analysis keeps them; the same order as the decay kinds of
// IsDecayModeOfKind.
enum DecayChannelIndex : int {
    kAnalysedBetaMinus = 0,
    kAnalysedBetaPlus = 1,
    kAnalysedProton = 2,
    kAnalysedAlpha = 3,
    kAnalysedFission = 4,
    kAnalysedChannelCount = 5,
};

// The rows of channel pictures, top to bottom.
enum DecayPictureRow : int {
    kRowBetaMinus = 0,
    kRowBetaPlus,
    kRowS1p,
    kRowS2p,
    kRowS1n,
    kRowS2n,
    kRowAlpha,
    kRowFission,
    kPictureRowCount,
};

// A row's picture: none (energy unknown), closed (green check), open (magenta circle), forbidden (red
// zero, the nucleus is unbound against it).
enum class ChannelPicture : int { None = 0, Closed, Open, Forbidden };

// The three limits the analysis takes from the settings.
struct DecayThresholds {
    double unbound_s = 1e-9;         // a half-life below this counts as "does not exist"
    double stable_s = 1e14;          // a half-life above this counts as stable
    double branchRatio_percent = 5;  // a second branch weaker than this is dropped
};
DecayThresholds DecayThresholdsOf(const Options& options);

// What the analysis reads of a nucleus. Half-lives in s (-777 missing, 1e20 stable), energies in MeV
// (-777 missing).
struct DecayAnalysisInput {
    int Z = 0;
    int N = 0;
    int decayCode = 0;                 // DecayModeText
    int gridStatus = 0;                // the status grid's class
    double experimental_s = -777;      // the database
    double beta_s = -777;              // the beta half-life table
    double alpha_s = -777;             // the alpha-decay model in force
    double proton_s = -777;            // one- and two-proton emission
    double fission_s = -777;           // the spontaneous-fission model in force
    // Q values of the default mass choice, read only when the beta or alpha half-life is missing.
    double defaultQBetaMinus = -777;
    double defaultQBetaPlus = -777;
    double defaultQAlpha = -777;
    // The energies of the mass model in use.
    double qBetaMinus = -777;
    double qBetaPlus = -777;           // electron capture
    double s1p = -777;
    double s2p = -777;
    double qAlpha = -777;
    double s1n = -777;
    double s2n = -777;
};

struct DecayChannelState {
    bool active = false;
    double halfLife_s = -777;
};

struct DecayAnalysisResult {
    bool bound = false;
    std::array<DecayChannelState, kAnalysedChannelCount> channels{};
    std::array<bool, kAnalysedChannelCount> database{};   // the grid's class includes the channel's decay kind
    std::array<ChannelPicture, kPictureRowCount> pictures{};
    bool conflict = false;
    int predictedStatus = 0;
    // Texts of the half-life cells: experimental, beta, alpha, proton, fission.
    std::array<std::string, 5> halfLifeTexts;
    // Texts of the energy cells: Qbeta-, Qbeta+, S1p, S2p, Qalpha, S1n, S2n ("%.4f", " " when missing).
    std::array<std::string, 7> energyTexts;

    int activeChannels() const;
};

// Reads what the analysis needs of (Z, N) from the data.
DecayAnalysisInput GatherDecayInput(const Options& options, NuclearData& data, int Z, int N);
// The analysis itself (no data access).
DecayAnalysisResult AnalyseDecay(const DecayAnalysisInput& input, const DecayThresholds& limits);

// Where a conflict search ended: the nucleus in conflict, or the end of the chart when none was found.
struct ConflictStep {
    int Z = 0;
    int N = 0;
    bool found = false;
};

// The analysis over the chart with the data and settings in force at each call.
class DecayAnalysis {
public:
    DecayAnalysis(const Options& options, NuclearData& data) : m_options(options), m_data(data) {}

    DecayAnalysisResult Analyse(int Z, int N) const;
    // Whether (Z, N) is in conflict; the same answer as Analyse, without computing the half-lives of
    // nuclei whose decay description alone decides.
    bool HasConflict(int Z, int N) const;
    // The next nucleus in conflict after (Z, N): N + 1, or Z + 1 with N = 0 after N = 500, up to
    // (200, 500); the previous one: N - 1, or Z - 1 with N = 500 before N = 0, down to (1, 0).
    ConflictStep NextConflict(int Z, int N) const;
    ConflictStep PrevConflict(int Z, int N) const;

private:
    const Options& m_options;   // not owned
    NuclearData& m_data;        // not owned
};

} // namespace zefo
