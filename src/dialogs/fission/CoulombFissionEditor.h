#pragma once
// What the Coulomb fission dialog decides, without its window: how the de-excitation function of fission
// after electromagnetic excitation is taken ([CoulombFission]: 0 the average de-excitation energy only,
// 1 three points of the function, which this build does not offer, 2 a manual excitation energy and cross
// section) and the normalisation of the fission-fragment plots, kept for the program's run only.
// - The option values change only on OK; the manual values are read only in mode 2 (no range check: the
//   cells' filters limit the characters, a text that is not a number reads as 0).
// - The normalisation is stored as soon as it is chosen, so a later Cancel keeps it.
#include <string>

namespace zefo {

struct Options;

class CoulombFissionEditor {
public:
    static constexpr int kOptionGroup = 16;   // [CoulombFission]
    static constexpr int kCellLength = 14;    // characters read of each manual cell
    static constexpr int kManualMode = 2;

    struct Form {
        int mode = -1;               // the selected de-excitation radio; -1 none (unchanged)
        std::string excitation;      // MeV, read in manual mode only
        std::string crossSection;    // mb, read in manual mode only
        bool makeDefault = false;
    };

    // options: edited in place (not owned).
    explicit CoulombFissionEditor(Options& options) : m_options(options) {}

    static bool ManualCellsEnabled(int selectedMode) { return selectedMode == kManualMode; }

    int mode() const;            // the option's mode (an option file may hold 1)
    int normalization() const;   // 0 "1 mb", 1 the fission channel of the EM excitation
    std::string ExcitationText() const;     // "%.3f", tidied
    std::string CrossSectionText() const;   // "%.5g", tidied

    // A normalisation radio: stored at once for every later fission-fragment plot.
    void SetNormalization(int index);

    // OK: stores the mode, the manual values in manual mode, marks [CoulombFission] with makeDefault.
    // True when the mode changed (the opener must be told).
    bool Apply(const Form& form);

private:
    Options& m_options;   // not owned
};

} // namespace zefo
