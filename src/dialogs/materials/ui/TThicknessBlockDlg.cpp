#include "dialogs/materials/ui/TThicknessBlockDlg.h"

#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_retune.h"
#include "dialogs/materials/ui/block_dialog_controls.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

namespace zefo {

namespace {
constexpr int kMatterFaradayCupMode = 1;
} // namespace

MatterBlockLinks MatterBlockLinksOf(DialogRegistry& registry, Session& session)
{
    MatterBlockLinks links;
    links.open = [&registry, &session](int resource, BLOCK& b, QWidget* parent) {
        return registry.Open(resource, {parent, session, 0, nullptr, &b});
    };
    links.tune = [&session](BLOCK& b) { ReferenceMomentumAtBlock(CalculationContextOf(session), b); };
    return links;
}

TargetDialogLinks MatterBlockTargetLinksOf(Session& session)
{
    LineSetup& setup = session.lineSetup;
    BeamLine* line = setup.line.get();
    return {session.nuclear, setup.projectile.get(), line ? &line->Optics().beam : nullptr, nullptr};
}

TThicknessBlockDlg::TThicknessBlockDlg(QWidget* parent, BLOCK_Compound_CS& block, unsigned mode,
                                       MaterialDialogLinks links, TargetDialogLinks target,
                                       MatterBlockLinks blockLinks, int resource)
    : TTargetDlg(parent, block, mode, links, target, resource), m_blockLinks(std::move(blockLinks))
{
    QGridLayout* rows = targetRows();
    rows->addWidget(block_ui::button<QCheckBox>(kReactions, "calculate reactions in this material"), 3, 0, 1, 2);
    rows->addWidget(block_ui::button<QPushButton>(kRetune, "Set the spectrometer after\nthis block using changes"), 4, 0);
    rows->addWidget(block_ui::button<QPushButton>(kGeneralSettings, "&General setting of block"), 4, 1);
    addCommandTable()
        .on(kGeneralSettings, this, &TThicknessBlockDlg::CmGeneralSettings)
        .on(kRetune, this, &TThicknessBlockDlg::CmRetuneFollowingBlocks);
}

TThicknessBlockDlg::~TThicknessBlockDlg() = default;

void TThicknessBlockDlg::SetupWindow()
{
    TTargetDlg::SetupWindow();
    control(kRetune)->setEnabled(HasRigidityBlockFrom(block, false));
    control(kRetune)->setVisible(mode() != kMatterFaradayCupMode);
    const int kind = block->GetKind();
    control(kReactions)->setVisible(kind == blockkind::kWedge || kind == blockkind::kMaterial);
    SetChecked(this, kReactions, block->GetFlag() != 0);
}

void TThicknessBlockDlg::CmGeneralSettings()
{
    if (m_blockLinks.open && m_blockLinks.open(kBlockOptionDialog, *block, this) == IDOK)
        setWindowTitle(QString::fromUtf8(block->GetName()));
}

void TThicknessBlockDlg::CmRetuneFollowingBlocks()
{
    if (m_blockLinks.tune)
        RetuneRigidityBlocksAfter(*block, m_blockLinks.tune);
    links().documentModified = true;
    PostToMainWindow(kCmRefreshSetupPanel);
    BlockChangedFlag = true;
}

void TThicknessBlockDlg::CmOk()
{
    const bool reactions = IsChecked(this, kReactions);
    block->SetFlag(reactions ? 1 : 0);
    if (reactions) {
        block->Plane(0).Slit().Disable();
        block->Plane(1).Slit().Disable();
    }
    TTargetDlg::CmOk();
}

} // namespace zefo
