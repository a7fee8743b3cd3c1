#pragma once
// What the fission-barrier dialog decides and shows, without its window. The dialog chooses the barrier
// model the whole program uses ([FissionBarrier] Mode, and ModeForUser for nuclei a table lacks), both
// stored by OK, and the corrections of the liquid-drop models (factor, shell and odd-even switches, the two
// odd-even deltas) and the table choice, stored while the user edits them so that every barrier computed
// meanwhile uses them; Cancel puts those six back. For the dialog's nucleus it shows the barrier of every
// model at L = 0 and, at the chosen angular momentum Lx (kept for the program's run), the barriers and
// ground-state energies of Sierk's fit and of the rotating liquid drop.
#include "resultplots/fission_barrier_plots.h"

#include <array>
#include <string>

namespace zefo {

class Celement;
struct Options;

// The texts and switches the dialog shows for one nucleus.
struct BarrierInfo {
    std::array<std::string, kBarrierModelCount> atZero;   // each model at L = 0, "-" without a barrier
    std::string zivevAtLx, rotatingAtLx;                   // " " where the fit has no value
    std::string zivevGroundState, rotatingGroundState;
    std::string vanishingL;                                // where the barrier vanishes ("%.0f")
    std::string modelZeroCaption;                          // the caption of model 0's radio
    std::string infoCaption;                               // "Zivev barrier information" or "Vadov ..."
    bool versusLEnabled = false;                           // a vanishing angular momentum above 0
    bool deltasEnabled = false;                            // odd-even corrections on
    bool operator==(const BarrierInfo&) const = default;
};

class FissionBarrierPanel {
public:
    static constexpr int kOptionGroup = 21;   // [FissionBarrier]
    static constexpr int kCellLength = 15;    // characters read of an edit cell
    static constexpr const char* kModelZeroInvalid = "0 - \"Barfit\" -> invalid for this istope(A,Z)";
    static constexpr const char* kZivevInfo = "Zivev barrier information";
    static constexpr const char* kVadovInfo = "Vadov barrier information";

    // options: edited in place (not owned); the six live settings are kept for Cancel now.
    FissionBarrierPanel(Options& options, BarrierModels models);

    // The edit cells as the dialog fills them: Lx "%d", the factor "%.3f", the deltas "%.2f".
    std::string LxText() const;
    std::string FactorText() const;
    std::string DeltaNText() const;
    std::string DeltaZText() const;

    // The info for the nucleus at the present Lx and settings; keeps the two vanishing angular momenta.
    BarrierInfo UpdateBarrierInfo(const Celement& nucleus);

    // The live handlers: a text that is not a number reads as 0.
    void FactorChanged(const std::string& text);
    // Lx, also kept for the next opening.
    void AngularMomentumChanged(const std::string& text);
    void DeltasChanged(const std::string& neutrons, const std::string& protons);
    void CorrectionsSwitched(bool shell, bool oddEven);
    // k: the first selected of in, out, max; -1 (none selected) leaves the choice.
    void TableChoiceChanged(int k);

    // OK's own steps, also taken when the nucleus is refused: the model (-1: no radio selected, kept), the
    // fallback model, and with makeDefault [FissionBarrier] marked for the next option-file write.
    void Ok(int model, int fallbackModel, bool makeDefault);
    // Cancel: the six live settings as they were at opening.
    void Cancel();

    int Lx() const { return m_Lx; }
    double zivevVanishingL() const { return m_zivevVanishingL; }
    double rotatingVanishingL() const { return m_rotatingVanishingL; }
    const BarrierModels& models() const { return m_models; }

private:
    struct Kept {
        double factor = 1.0;
        int oddEven = 1, shell = 1, inOutMax = 2;
        double deltaN = 2.5, deltaZ = 9.0;
    };
    Kept current() const;

    Options& m_options;   // not owned
    BarrierModels m_models;
    Kept m_kept;
    int m_Lx = 0;
    double m_zivevVanishingL = 0.0;
    double m_rotatingVanishingL = 0.0;
};

} // namespace zefo
