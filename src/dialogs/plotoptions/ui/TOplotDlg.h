#pragma once
// "Plot Options": the defaults the result plots use: what the distribution plots show, the yield gate,
// the blocks that act as detectors and dispersive elements, the time-of-flight set-up, the default
// resolutions, the Monte Carlo pixel sizes and the y titles. The dialog edits pending copies
// (PlotOptionsModel); OK stores them, Cancel leaves every option as it was. "TKE calibration" edits the
// line set-up's TKE calibration at once (its own dialog has OK and Cancel).
#include "dialogs/plotoptions/plot_options_model.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class Calibration;
struct Options;

class TOplotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1025;
    static constexpr int kHelpTopic = 18900;
    static constexpr int kChargeOne = 7042, kChargeSeparate = 7043, kChargeSummed = 7044;
    static constexpr int kReactionOne = 7047, kReactionSeparate = 7048, kReactionSummed = 7049;
    static constexpr int kOneIsotope = 8647;
    static constexpr int kUseYieldGate = 7053, kYieldGateBlock = 7052;
    static constexpr int kDistributions = 7024, kThreshold = 7025;
    static constexpr int kBrhoPlot = 5660, kWedgePlot = 5661;
    static constexpr int kXDetector = 7082, kX2Detector = 7084, kYDetector = 7083;
    static constexpr int kDEDetector = 7020, kDE2Detector = 7081, kTKEDetector = 8646;
    static constexpr int kAcquisitionStart = 7021, kTofStart = 7022, kTofStop = 7023;
    static constexpr int kTofShift = 7033, kRfFraction = 7034;
    // The RF period is split into this many trigger fractions at most (the cell's range, checked at OK).
    static constexpr int kFewestRfFractions = 1, kMostRfFractions = 1000;
    static constexpr int kCompression = 7032, kPixels = 7031, kPixelsTrans = 7035;
    static constexpr int kPrintElements = 17204, kTurnYTitle = 17205, kTurnScreenYTitle = 17209;
    static constexpr int kTimeResolution = 3651, kXResolution = 3653, kYResolution = 3654;
    static constexpr int kDefectPercent = 8634, kDefectMicron = 8635;
    static constexpr int kDefectPercentValue = 8637, kDefectMicronValue = 8636;
    static constexpr int kEnergyPercent = 8642, kEnergyMeV = 8643;
    static constexpr int kEnergyPercentValue = 8644, kEnergyMeVValue = 8645;
    static constexpr int kTkeCalibration = 8640;
    static constexpr int kMakeDefault = 8638;
    static constexpr int kHelp = 9;

    // line: the blocks the lists offer; tkeCalibration: what "TKE calibration" edits.
    TOplotDlg(QWidget* parent, Options& options, const BeamLine& line, Calibration& tkeCalibration,
              int resourceId = kResource);
    ~TOplotDlg() override;

    const PlotOptionsModel& model() const { return m_model; }

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void CmOk() override;

private:
    void buildControls();
    void acquisitionRule();
    void defectRule();
    void energyRule();
    void yieldGateRule();

    Options& m_options;
    Calibration& m_tkeCalibration;
    PlotOptionsModel m_model;
    bool m_ready = false;
};

} // namespace zefo
