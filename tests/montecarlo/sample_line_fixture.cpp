#include "sample_line_fixture.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/s_slit_one.h"
#include "beamline/selected_fragment.h"
#include "montecarlo/TransPlot_component.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "support/sample_document.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/charge_states_transmission.h"
#include "transport/reference_momenta.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zefo::test {

SampleLine::SampleLine()
{
    SessionInForce installed(session());   // the document reader reads the session in force
    if (!ReadSampleDocument(session()))
        return;
    EXPECT_GT(UpdateReferenceMomenta(context()), 0) << "the sample line was not tuned to its setting fragment";
}

CalculationContext SampleLine::context() { return CalculationContextOf(session()); }

BeamLine& SampleLine::line() { return *session().lineSetup.line; }

BLOCK* SampleLine::Block(const char* name)
{
    for (BLOCK* b = line().head(); b; b = NextEnabledBlock(b))
        if (std::strcmp(b->GetName(), name) == 0)
            return b;
    ADD_FAILURE() << "the sample line has no block " << name;
    return nullptr;
}

BLOCK* SampleLine::LastBlock()
{
    BLOCK* last = line().head();
    while (BLOCK* next = NextEnabledBlock(last))
        last = next;
    return last;
}

void SampleLine::OpticsOnly()
{
    SessionInForce installed(session());
    for (BLOCK* b = line().StripperAsBlock(); b; b = b->GetNext()) {
        if (b->IsMatter() && b != line().StripperAsBlock())
            b->SetEnabled(false);
        for (int plane = 0; plane < 2; ++plane) {
            b->Plane(plane).Slit().SetUsed(false);
            b->Plane(plane).Slit().SetApertureUsed(false);
        }
    }
    session().lineSetup.calcBlock->LineChanged(line());
    EXPECT_GT(UpdateReferenceMomenta(context()), 0);
}

void SampleLine::TuneTo(int Z, int N)
{
    SessionInForce installed(session());
    LineSetup& setup = session().lineSetup;
    Creglage& fragment = SelectedFragment(setup);
    fragment.SetNucleusFullyStripped(Z, N, Z);
    fragment.SetChargeStatesFromOptions();
    setup.settingFragment->Assign(fragment);
    EXPECT_GT(UpdateReferenceMomenta(context()), 0) << "the line was not tuned to Z " << Z << " N " << N;
}

void SampleLine::SetHorizontalSlit(BLOCK& block, double halfWidth_mm)
{
    s_slit_one& slit = block.Plane(0).Slit();
    slit.SetUsed(true);
    slit.SetEdges(-halfWidth_mm, halfWidth_mm, 1, 0);
}

const Ccalc* SampleLine::Calculate(int Z, int N, bool required)
{
    SessionInForce installed(session());
    Creglage nucleus(session().options.option, Celement(Z, N, Z, 1));
    RemoveCalculatedNucleus(CalculatedFragments(session().calculation), nucleus);   // calculated anew
    nucleus.SetChargeStatesFromOptions();
    const CalculationContext c = context();
    CalculateChargeStatesTransmission(c, nucleus, 0, 1);
    const CalculatedFragmentStore& store = CalculatedFragments(session().calculation);
    for (int i = 0; i <= store.Top(); ++i)
        if (store.Entry(i).GetZ() == Z && store.Entry(i).GetN() == N)
            return &store.Entry(i);
    if (required)
        ADD_FAILURE() << "Z " << Z << " N " << N << " was not calculated";
    return nullptr;
}

std::unique_ptr<MC_TransPlot> SampleLine::Isotope(int Z, int N, RayTransport& transport, const Ccalc* calculated)
{
    SessionInForce installed(session());
    auto fragment = calculated ? std::make_unique<Ccalc>(*calculated) : std::make_unique<Ccalc>(Z, N);
    if (!calculated) {
        fragment->SizeValueArray();
        fragment->SizeChargeStates();
        fragment->SetAllChargeStates(Z);
    }
    fragment->SetMechanism(0);
    auto entry = std::make_unique<MC_TransPlot>(std::move(fragment), &transport);
    BLOCK* last = LastBlock();
    entry->axes[0] = TransPlot_component(mckind::kX, BlockRef(session().lineSetup, last), {}, {});
    entry->axes[1] = TransPlot_component(mckind::kY, BlockRef(session().lineSetup, last), {}, {});
    const int prepared = entry->Prepare();
    if (prepared < 0) {
        ADD_FAILURE() << "Z " << Z << " N " << N << " was not prepared: " << prepared;
        return nullptr;
    }
    return entry;
}

} // namespace zefo::test
