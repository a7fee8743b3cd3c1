#pragma once
// "Secondary reactions in target": the settings of the secondary-reaction model of thick production
// targets, and the buttons that drive it. It edits in place:
// - [SecReactions] "SecondaryReactions" (check box 5662), "NPsecondary_reactions" (combo 1641, 16 .. 1024),
//   "CrossSectionSR" (combo 10524, stored at once on a change, put back by Cancel);
// - one of the two filter sets: the "frag_" set while the production mechanism is projectile fragmentation
//   when the dialog is made, the "fiss_" set otherwise (the set does not follow a later change).
// Apply (10520) and OK store the rest; Cancel keeps what an earlier Apply stored. A negative filter size is
// not stored and is reported after the others are. 7857 runs the main window's fragments-out-of-a-target
// plot with the dialog hidden; 10522 fills the secondary-reaction list down to Z = 1, 10521 empties it,
// 7882 saves the list's reduced cross sections as a ".cs2" cross-section file, 7884 and 7885 plot the list.
#include "base/file_support.h"
#include "platform/ui/Dialog.h"
#include "reactions/secondary/SR_filter.h"

#include <functional>
#include <string>

namespace zefo {

struct Options;

class TSecReactDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1084;
    static constexpr int kUseContribution = 5662;
    static constexpr int kPoints = 1641;
    static constexpr int kModel = 10524;
    static constexpr int kModeText = 10523;
    static constexpr int kFilterUse0 = 7870;   // 7870, 7871, 7872: procedures 0, 1, 2
    static constexpr int kNdeltaTop = 7863, kZdeltaTop = 7864, kNdeltaBot = 7861, kZdeltaBot = 7862;
    static constexpr int kEllipse = 7866;
    static constexpr int kCount = 7880;
    static constexpr int kMakeDefault = 10519;
    static constexpr int kApply = 10520;
    static constexpr int kHelp = 9;
    static constexpr int kAnalysisPlots = 7857;
    static constexpr int kCalculateDownToZ1 = 10522;
    static constexpr int kSaveReducedCS = 7882;
    static constexpr int kClearMemory = 10521;
    static constexpr int kReducedCSPlots = 7884;
    static constexpr int kCoefficientPlots = 7885;
    static constexpr int kOptionGroup = 22;   // Distribution, Display and SecReactions
    static constexpr int kPointChoices[7] = {16, 32, 64, 128, 256, 512, 1024};

    // What the dialog asks of the program besides the options.
    struct Services {
        // The number of nuclei in the secondary-reaction list (none: 0).
        std::function<int()> listCount;
        // A new point count: the contribution distributions are made anew (the lists stay).
        std::function<void()> rebuildDistributions;
        // Empties the list and takes the current settings as its reference.
        std::function<void()> clearList;
        // Makes 1H the current fragment and fills the list from above the projectile down to 1H in the
        // target (none: not in this build).
        std::function<void()> calculateDownToZ1;
        // The ".cs2" text of the list's reduced cross sections (none: not in this build).
        std::function<std::string()> reducedCrossSectionText;
        // The reduced cross sections along chains (7884) and the coefficient chart (7885) of the list, in
        // plot windows whose parent is the dialog (none: not in this build).
        std::function<void(QWidget* parent)> reducedCrossSectionPlots;
        std::function<void(QWidget* parent)> coefficientPlots;
        // Where the save dialog opens: the user's cross-section folder.
        std::string crossSectionFolder;
    };

    TSecReactDlg(QWidget* parent, Options& options, Services services = {});

    bool editsFragmentationSet() const { return m_fragmentation; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void EnableControls();
    void CellChanged();
    void CmModelChanged();
    void CmApply();
    void CmAnalysisPlots();
    void CmClearMemory();
    void CmCalculateDownToZ1();
    void CmSaveReducedCS();
    void CmReducedCSPlots();
    void CmCoefficientPlots();
    SR_filter editedFilter() const;

    Options& m_options;
    Services m_services;
    bool m_fragmentation;
    int m_keptModel;
    bool m_changed = false;
    bool m_ready = false;
    FileDialogData m_files;   // of the ".cs2" save dialog; keeps the last name chosen
};

} // namespace zefo
