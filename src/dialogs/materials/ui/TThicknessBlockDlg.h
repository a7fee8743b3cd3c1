#pragma once
// The material dialog of a matter block inside the line (material, Faraday cup, wedge): the target dialog
// with what such a block needs besides its material: its general settings, the switch "calculate reactions
// in this material" (a block with reactions cuts nothing: OK switches its slits off) and the re-tuning of
// the spectrometer behind it for the changed material. The re-tuning stays when the dialog is cancelled
// (only the material is put back), and the main window is then still told to refresh.
#include "dialogs/materials/ui/TTargetDlg.h"

#include <functional>

namespace zefo {

class BLOCK;
class DialogRegistry;
class Session;

// What the block dialogs reach beyond the material.
struct MatterBlockLinks {
    // Opens another dialog of the block by resource (the block options, the calibration); its answer.
    std::function<int(int resource, BLOCK& block, QWidget* parent)> open;
    // Tunes a block with a rigidity of its own to the reference particle arriving at it (the line is
    // recomputed with it).
    std::function<void(BLOCK& block)> tune;
};

// A matter-block dialog opened through the registry on the session: the block's other dialogs open through
// the registry, re-tuning recomputes the line for the session's calculation, the figures take the beam of
// the session's line.
MatterBlockLinks MatterBlockLinksOf(DialogRegistry& registry, Session& session);
TargetDialogLinks MatterBlockTargetLinksOf(Session& session);

class TThicknessBlockDlg : public TTargetDlg {
    Q_OBJECT
public:
    static constexpr int kReactions = 8228, kRetune = 8226, kGeneralSettings = 18592;
    static constexpr int kBlockOptionDialog = 18600;

    TThicknessBlockDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode, MaterialDialogLinks links,
                       TargetDialogLinks target, MatterBlockLinks blockLinks, int resource);
    ~TThicknessBlockDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;   // CmOkBlock
    MatterBlockLinks& blockLinks() { return m_blockLinks; }

private:
    void CmGeneralSettings();
    void CmRetuneFollowingBlocks();

    MatterBlockLinks m_blockLinks;
};

} // namespace zefo
