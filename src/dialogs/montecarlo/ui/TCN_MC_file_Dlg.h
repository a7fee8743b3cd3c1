#pragma once
// "Rays generator": the settings of the rays file a Monte Carlo run writes, edited on a working copy: the
// fields and their order, the number of rays, the blocks where rays are recorded, the file's layout and
// name, and the block and quantities of the plot that goes with the file. "Run" checks the three counts
// and stores the copy; "Quit" leaves the program's settings as they were. The field names follow the
// copy's unit.
#include "dialogs/montecarlo/RaysGeneratorModel.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
struct LineSetup;
struct Options;
class o_gate;

class TCN_MC_file_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1058;
    static constexpr int kTraced = 7257;
    static constexpr int kGateLine1 = 7253, kGateLine2 = 7254;
    static constexpr int kXAxis = 8325, kYAxis = 8326;
    static constexpr int kBlockBox = 8103;
    static constexpr int kFileButton = 7259;
    static constexpr int kLocationCount = 17346;
    static constexpr int kFirstLocation = 17331, kFirstLocationLabel = 17301;
    static constexpr int kFieldCount = 7251;
    static constexpr int kFirstField = 7231, kFirstFieldLabel = 7201;
    static constexpr int kRays = 7258;
    static constexpr int kSeparator = 7252;
    static constexpr int kHeader = 7260;
    static constexpr int kEventColumn = 7180;
    static constexpr int kFirstMode = 7190;   // 7190..7193
    static constexpr int kPassedOnly = 9137, kAllRays = 9138;
    static constexpr int kMm = 7182, kCm = 7183;
    static constexpr int kMakeDefault = 10519;

    // What the dialog shows besides the settings (not owned): the line with its selected fragment, the
    // reaction of the last calculation and the Monte Carlo gates.
    struct Inputs {
        LineSetup& setup;
        int reactionChoice = 0;
        std::array<o_gate, 4>& gates;
    };

    // settings: the program's rays-file settings (not owned, replaced on "Run"); blockPlace: the caller's
    // block place (in and out, not owned); sourceMode 0..3; options: the paths (the rays file chosen is
    // written at once) and the changed-group marks of "Make default" (not owned).
    TCN_MC_file_Dlg(QWidget* parent, s_RayFileData& settings, int& blockPlace, int sourceMode,
                    Options& options, Inputs inputs, int resourceId = kResource);

    const s_RayFileData& Copy() const { return m_model.Copy(); }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void refreshTables();
    void layOut();
    void storeFieldChoices();
    void countChanged(int id);
    void modeClicked();
    void unitClicked();
    void chooseFile();
    void showFileName();

    s_RayFileData& m_settings;
    int& m_blockPlace;
    int m_sourceMode;
    Options& m_options;   // not owned
    Inputs m_inputs;
    RaysGeneratorModel m_model;
    std::vector<BLOCK*> m_blocks;
    bool m_ready = false;
    std::string m_filesFolder;
};

} // namespace zefo
