#include "settings/sample_documents.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "settings/document_context.h"
#include "settings/document_writer.h"

namespace zefo {

namespace {

constexpr SampleDocument kSamples[] = {
    {"48Ca_Be_two_dipoles.zpp", filekind::kDocument},
    {"48Ca_Be_two_dipoles.zcn", filekind::kConfiguration},
};

// The rigidity (Tm) that sets both dipoles for 42S16+ behind the 1800 mg/cm2 beryllium target (the wedge
// of the default line has no thickness yet), as the line's tuning gives it, rounded as a user would type
// it. Fixed here so that the samples do not change with every refinement of the energy-loss tables.
constexpr double kDipoleBrho_Tm = 3.0222;
// The Wien filter's electric field (kV/m); its magnetic field is the one that passes 42S at the velocity
// the dipoles select, so the whole line is tuned to the setting fragment as the sample opens.
constexpr double kWienElectricField_kVm = 2000.0;

} // namespace

std::span<const SampleDocument> SampleDocuments() { return kSamples; }

void MakeSampleState(Session& session)
{
    BeamLine& line = CurrentBeamLine(session.lineSetup);
    if (line.CountBlocks() <= 2)
        BuildDefaultBeamLine(line);
    InitStartupTables(session);
    session.lineSetup.calcBlock->Recount(line);
    Options& options = session.options;
    options.paths.commentText = kSampleTitle;
    // The evaporation delays fission by the transient time of the dissipation coefficient beta; the same
    // beta lowers the stationary fission width by Kramers' factor (docs/physics.md, "Abrasion-ablation").
    options.option.Evaporation_DissipationKramers = 1;
    // The option file the program reads at start.
    options.currentOptionFileName = options.paths.defaultOptionFile;
    BLOCK_D* lastDipole = nullptr;
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        if (block->GetKind() == blockkind::kDipole) {
            lastDipole = static_cast<BLOCK_D*>(block);
            lastDipole->SetRigidity(kDipoleBrho_Tm);
        }
    const Creglage* setting = session.lineSetup.settingFragment.get();
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        if (block->GetKind() == blockkind::kWien && lastDipole && setting) {
            auto* wien = static_cast<BLOCK_Wien*>(block);
            wien->SetKeepMode(BLOCK_Wien::kKeepElectricField);
            wien->SetElectricField(kWienElectricField_kVm);
            wien->TuneToMomentum(lastDipole->CentralMomentum(*setting, 0.0, false));
        }
}

std::string SampleDocumentText(Session& session, const SampleDocument& sample)
{
    DocumentFileContext context = DocumentFileContextOf(session);
    context.clock = [] {
        TimeStamp t;
        t.year = 2026;
        t.month = 1;
        t.day = 15;
        t.hour = 12;
        return t;
    };
    return DocumentFileText(context, sample.fileName, sample.fileKind);
}

} // namespace zefo
