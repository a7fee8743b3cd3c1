#include "settings/document_bindings.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "session/Session.h"

namespace zefo {

DocumentBindings BindingsOf(Session& session, DocumentTexts& texts)
{
    DocumentBindings bindings{session.options, session.lineSetup, session.nuclear, session.calculation,
                              session.windows, texts};
    bindings.beamOffset = &session.lineSetup.beamOffset;
    bindings.monteCarloGates = &session.monteCarloGates;
    // The gate components: kind, RF flag and the ids of their blocks (the stripper's for a reference not
    // set or gone stale); read back as texts that ResolveBlocks turns into blocks.
    for (std::size_t i = 0; i < session.monteCarloGates.size(); ++i) {
        TransPlot_component& c = session.monteCarloGates[i].Component();
        LineSetup& setup = session.lineSetup;
        bindings.gateComponents[i].get = [&c, &setup] {
            GateComponentValues v{c.kind, c.rfFlag, {}};
            for (int which = 0; which < 3; ++which) {
                BLOCK* block = c.Block(which);
                if (!block && setup.line)
                    block = setup.line->StripperAsBlock();
                v.ids[static_cast<std::size_t>(which)] = block ? block->GetId() : "";
            }
            return v;
        };
        bindings.gateComponents[i].set = [&c](const GateComponentValues& v) {
            c.kind = v.mode;
            c.rfFlag = v.rfTof ? 1 : 0;
            for (int which = 0; which < 3; ++which)
                c.SetBlockText(which, v.ids[static_cast<std::size_t>(which)].c_str());
        };
    }
    return bindings;
}

} // namespace zefo
