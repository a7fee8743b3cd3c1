#pragma once
// What the fission properties dialog decides, without its window: the [Fission] settings of the
// fission-fragment model shared by Coulomb fission, abrasion-fission and fusion-fission.
// - The two shell channels (N, dU, C of each) are stored while the user types, each value only when it lies
//   in its range (1 <= N <= 500, -50 <= dU < 0, 0 < C <= 30); a value out of range sets the shell error and
//   stays unstored. cpol and width are never touched. Cancel puts both channels back as they were at
//   opening.
// - Apply stores the rest: f of the Q-value method (0 < f <= 0.2, else the f error and f stays as it was),
//   the standard deviation of the fragment excitation, the choices and the two switches. It tells whether
//   the model's callers must be told (one of the six settings that change the fragments changed).
#include "reactions/fission/s_fission_shell.h"

#include <array>
#include <string>

namespace zefo {

struct Options;
struct s_option;

class FissionPropertiesEditor {
public:
    static constexpr int kOptionGroup = 15;   // [Fission]
    static constexpr int kCellLength = 14;    // characters read of each cell

    static constexpr const char* kShellCaption = "Check \"shell\" cells!";
    static constexpr const char* kShellText = "1<N<500\n-50<dU<0\n0<C<30";
    static constexpr const char* kFCaption = "Check \"f\"-cell!";
    static constexpr const char* kFText = "parameter should be\n0 < \"f\" <= 0.2";

    // The three cells of one shell channel as typed.
    struct ShellTexts {
        std::string N, dU, C;
        bool operator==(const ShellTexts&) const = default;
    };
    using ShellCells = std::array<ShellTexts, 2>;

    // The dialog's cells and choices at OK. A choice of -1: no radio of its group selected (unchanged).
    struct Form {
        std::string f;          // f of the Q-value method
        std::string sigma;      // standard deviation of the fragment excitation, MeV
        int angularShape = -1;  // 0 isotropic, 1 anisotropic
        int txeMethod = -1;     // 0 dissipated energy, 1 reaction Q value
        int momentumCut = -1;   // 0 not used, 1 "MatrixKinematics" only, 2 all angular distributions
        bool oddEven = false;
        bool postScission = false;
        bool makeDefault = false;
    };

    struct ApplyResult {
        bool notify = false;       // a setting that changes the fragments changed
        bool shellError = false;   // a shell cell holds a value out of range; nothing was stored
        bool fError = false;       // f was refused; the rest was stored
        bool canClose() const { return !shellError && !fError; }
    };

    // options: edited in place (not owned). Keeps both shell channels for Cancel.
    explicit FissionPropertiesEditor(Options& options);

    // The texts of the two presets: 1 the original values, 2 the "2005" values.
    static const ShellCells& Preset(int which);
    // The cells of the two channels as the dialog shows them: N "%d", dU and C "%.3f".
    ShellCells ShellCellTexts() const;

    // Reads the six cells; stores every value in its range and sets the shell error for any other.
    void ShellCellsChanged(const ShellCells& cells);
    bool shellError() const { return m_shellError; }
    bool fError() const { return m_fError; }

    // OK: with a shell error only its box; else stores the form (without f when f is refused, after its
    // box), marks [Fission] for the next option-file write with makeDefault.
    ApplyResult Apply(const Form& form);
    // Cancel: both channels as they were at opening.
    void Cancel();

private:
    Options& m_options;   // not owned
    std::array<s_fission_shell, 2> m_kept;
    bool m_shellError = false;
    bool m_fError = false;
};

// The two channels of the option record, written back field by field (cpol and width included).
void StoreFissionShells(s_option& option, const std::array<s_fission_shell, 2>& shells);

} // namespace zefo
