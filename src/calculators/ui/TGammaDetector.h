#pragma once
// " Gamma detection": the gamma-ray detector of the program, edited in place (GammaDetectorEditor): the
// isomer rates see each change at once; OK keeps them and rebuilds the stored isomers, Cancel and the close
// box put the detector back as it was. "Efficiency Plot" draws the total efficiency from 1 to 4000 keV.
#include "calculators/gamma_detector_editor.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

class CalculationState;
struct WindowFlags;
struct Options;

class TGammaDetector : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18804;
    static constexpr int kUseGeometry = 18840;
    static constexpr int kModeRadio0 = 18801;    // 18801..18803: area, distance, geometric efficiency
    static constexpr int kGeometryCell0 = 18805; // 18805..18807
    static constexpr int kUseEnergy = 18841;
    static constexpr int kCoefficient0 = 18810;  // 18810..18814: a..e
    static constexpr int kThreshold = 18820;
    static constexpr int kDelay = 18825;
    static constexpr int kGate = 18824;
    static constexpr int kGammasPerFragment = 18833;
    static constexpr int kEnergy = 18832;
    static constexpr int kTotal = 18827;
    static constexpr int kMakeDefault = 10519;
    static constexpr int kPlot = 18821;
    static constexpr int kHelp = 9;

    // detector: the program's record; rebuildIsomers: run once on OK. options, state and windows must
    // outlive the dialog's plot windows.
    TGammaDetector(QWidget* parent, s_gamma_detector& detector, Options& options, CalculationState& state,
                   WindowFlags& windows, std::function<void()> rebuildIsomers);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void ModeChanged();
    void GeometryChanged();
    void EnergyChanged();
    void AcquisitionChanged();
    void RefreshTotal();
    void CmPlot();

    GammaDetectorEditor m_editor;
    Options& m_options;
    CalculationState& m_state;
    WindowFlags& m_windows;
    std::function<void()> m_rebuildIsomers;
    bool m_ready = false;
};

} // namespace zefo
