#pragma once
// The sample document (48Ca at 140 MeV/u on Be, two dipoles, a wedge between them) read into a session as
// File > Open reads it, for the benchmarks of the wedge dialogs: the line's blocks counted, their
// distributions made and the reference momenta set. Needs ZEFO_EXAMPLES_DIR.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <filesystem>
#include <string>

namespace zefo::bench {

// The line's first enabled wedge; null with the reason in why.
inline BLOCK_Wedge* ReadSampleWedgeLine(Session& s, std::string& why)
{
    const auto path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    DocumentFileContext context = DocumentFileContextOf(s);
    if (!file || !ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false)) {
        why = "the sample document cannot be read";
        return nullptr;
    }
    BeamLine& line = *s.lineSetup.line;
    s.lineSetup.calcBlock->LineChanged(line);
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        b->CreateDistributions();
    UpdateReferenceMomenta(CalculationContextOf(s));
    auto* wedge = dynamic_cast<BLOCK_Wedge*>(line.FindEnabledBlockOfKind(blockkind::kWedge, 1));
    if (!wedge)
        why = "the sample line has no wedge";
    return wedge;
}

} // namespace zefo::bench
