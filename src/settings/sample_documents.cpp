#include "settings/sample_documents.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_kinds.h"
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
    // The option file the program reads at start.
    options.currentOptionFileName = options.paths.defaultOptionFile;
    for (BLOCK* block = line.head(); block; block = block->GetNext())
        if (block->GetKind() == blockkind::kDipole)
            static_cast<BLOCK_D*>(block)->SetRigidity(kDipoleBrho_Tm);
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
