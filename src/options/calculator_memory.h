#pragma once
// What the fission and calculator windows keep between calls for the program's run: plain values that no
// option, configuration or document file holds, so every run starts from these defaults.
namespace zefo {

// The choice of the fission-fragment excitation-function plot: curveMode 0 one curve per isotope of the
// setting fragment's element, else four curves of the setting fragment with different model switches;
// isotopeCount the isotopes asked for with curveMode 0 (0: up to 100).
struct FragmentExcitationChoice {
    int curveMode = 0;
    int isotopeCount = 0;
    bool operator==(const FragmentExcitationChoice&) const = default;
};

// The comment lines, data rows and all lines of the last differential cross-section file read; -1 until a
// file is read after the dialog's set-up, 0 after its Clear.
struct DifCSLineCounts {
    int comments = -1;
    int rows = -1;
    int lines = -1;
    bool operator==(const DifCSLineCounts&) const = default;
};

struct CalculatorMemory {
    // The fission-fragment plots' normalisation: 0 yields of a total fission cross section of 1 mb, 1 yields
    // weighted with the fission de-excitation channel of the electromagnetic excitation.
    int FissionPlotNormalization = 1;
    FragmentExcitationChoice FragmentExcitationPlotChoice;
    // The angular momentum (hbar) at which the fission-barrier dialog shows the barriers beside L = 0.
    int BarrierAngularMomentum = 10;
    DifCSLineCounts DifCSFileLineCounts;
    // 1: the evaporation calculator names its output files after its input list (set by the list-file
    // dialog's OK).
    int EvaporationAutoRename = 0;
    // The column layout of the error-of-mean calculator's data files: 0 X, Y, dY; 1 X, dX, Y, dY.
    int ErrorOfMeanFormat = 0;
    bool operator==(const CalculatorMemory&) const = default;
};

} // namespace zefo
