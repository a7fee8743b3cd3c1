#pragma once
// "Options of Fragment Production in Material (wedge)": the secondary-target options (dimension 12511/12512,
// tertiary production 12521/12522, kinematics method 12531-12533, rate threshold 12550) and the daughter
// region spanned by two corner nuclei (12560, 12561; limits shown in 12562-12565). The corners are chosen in
// the choose-nucleus dialog with the dialog hidden. "Set all to Accurate" (12540) and "Set all to Fast"
// (12541) preset the choices; the dimension cannot change while the Gaussian method is chosen. OK stores
// everything (the region with ordered limits) and, with more than one counted matter block, tells the main
// window; "Make default" marks the section for the option file. Cancel stores nothing. The logic is
// SecondaryTargetEditor's.
#include "dialogs/secondary/secondary_target_editor.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

struct Options;

class TSecondaryTargetDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1086;
    static constexpr int kDimensionGroup = 12510, kAccurateRadio = 12511, kFastRadio = 12512;
    static constexpr int kTertiaryGroup = 12520, kTertiaryYes = 12521, kTertiaryNo = 12522;
    static constexpr int kMethodGroup = 12530, kFirstMethod = 12531;   // 12531..12533: methods 0..2
    static constexpr int kThreshold = 12550;
    static constexpr int kFirstCorner = 12560, kSecondCorner = 12561;
    static constexpr int kMinZ = 12562, kMaxZ = 12563, kMinN = 12564, kMaxN = 12565;
    static constexpr int kSetAccurate = 12540, kSetFast = 12541;
    static constexpr int kStatistics = 12551;
    static constexpr int kMakeDefault = 5663;
    static constexpr int kHelp = 9;
    static constexpr int kOptionGroup = 27;   // [SecTarget]

    struct Services {
        Celement projectile;              // the second corner of "Set all to Accurate"
        int countedMatterBlocks = 1;      // CountedBlockOrdinal of the whole line
        // Makes corner the current fragment and asks for a nucleus; true when the user chose one, which
        // corner then holds (none: the corner buttons say they are not in this build).
        std::function<bool(QWidget* parent, Celement& corner)> chooseCorner;
        // The statistics of fragment production in materials (none: not in this build).
        std::function<void(QWidget* parent)> openStatistics;
    };

    // options: the secondary-target record edited and the option groups "Make default" marks.
    TSecondaryTargetDlg(QWidget* parent, Options& options, Services services);

    const SecondaryTargetEditor& editor() const { return m_editor; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void ShowRegion();
    void MethodChanged();
    void ChooseCorner(int which);
    void CmSetAccurate();
    void CmSetFast();
    void readChoices();
    void showChoices();

    Options& m_options;
    Services m_services;
    SecondaryTargetEditor m_editor;
    bool m_ready = false;
};

} // namespace zefo
