#pragma once
// The settings of the target-and-wedge optimisation ("Target & Wedge optimization"): the mode (the target
// against a wedge, or two wedges), the wedges, the block whose rigidity is kept, the two thickness rows
// (minimum, maximum, number of points), the wedge-angle handling, the weights of the combination, the
// rectangle of nuclei, the primary beam switch and the statistics file. The edits change the record at
// once; Cancel gives back only the mode and the first wedge. "Make Analysis" (OK) checks the wedges and
// makes the ranges usable.
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

class BLOCK_Wedge;
class BeamLine;
class Compound;
struct s_datatw_options;

class T_TW_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11054;
    static constexpr int kWedgeDialog = 11033;   // TWedgeDlg

    // Control ids.
    static constexpr int kReaction = 9220;
    static constexpr int kTargetAndWedge = 19232, kWedgeAndWedge = 19233;
    static constexpr int kKeepBlock = 9201, kWedge1 = 9202, kWedge2 = 9203;
    static constexpr int kWedge1Label = 19210, kWedge2Label = 19211, kWedge1Shape = 19217, kWedge2Shape = 19218;
    static constexpr int kRow1Label = 19215, kRow1Min = 19203, kRow1Max = 19204, kRow1Points = 19205;
    static constexpr int kRow2Label = 19216, kRow2Min = 9206, kRow2Max = 9207, kRow2Points = 9208;
    static constexpr int kDefaultRanges = 9209;
    static constexpr int kCalculateAngle = 19220, kScaleAngle = 19221;
    static constexpr int kWI = 9231, kWP = 9232, kWIP = 9233;
    static constexpr int kProtons = 9215, kNeutrons = 9216;
    static constexpr int kPrimaryBeam = 9221;
    static constexpr int kFileName = 9217, kBrowse = 9218, kErrorMessage = 9219, kMakeDefault = 10519;

    // What the dialog works on besides its record; nothing is owned.
    struct Context {
        s_datatw_options* settings = nullptr;
        std::string* fileName = nullptr;   // the statistics file name (relative to the results folder)
        BeamLine* line = nullptr;
        std::string reaction;              // "48Ca(140.0 MeV/u) + 9Be -> 42Si"
        std::string resultsFolder;         // the file dialog's folder
        // The largest useful thickness (mg/cm2) of the fragment in a material, for the default ranges.
        std::function<double(const Compound&)> largestThickness;
        std::function<void()> markDefault;                 // "Make default": the settings group changed
        std::function<int(BLOCK_Wedge&)> openWedgeDialog;  // the wedge's own dialog: its answer
        std::function<std::string(const std::string& folder, const std::string& name)> chooseFile;   // full path
    };

    // noKeepBlock: the charge states are optimised at every point; no block keeps its setting.
    T_TW_Dlg(QWidget* parent, Context context, bool noKeepBlock);
    ~T_TW_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    int wedgeCount() const;
    BLOCK_Wedge* wedgeAt(int index) const;
    void showValues();
    void showWedgeShapes();
    void rowChanged();
    void modeChanged();
    void wedgeChosen(int which);
    void defaultRanges();
    void browse();
    void showFileName();

    Context m_c;
    s_datatw_options& m_s;
    bool m_noKeepBlock;
    bool m_filling = false;   // the dialog fills its cells: no echo into the record
};

} // namespace zefo
