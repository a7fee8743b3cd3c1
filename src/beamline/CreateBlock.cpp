#include "beamline/CreateBlock.h"

#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"

#include <cassert>

namespace zefo {

namespace {
constexpr int kBeryllium = 4;
constexpr int kSilicon = 14;
} // namespace

BLOCK* CreateBlock(BeamLine& line, int kind, const char* name, BLOCK* after)
{
    assert(!after || &after->Line() == &line);
    BeamLine& in = line;
    switch (kind) {
    case blockkind::kTarget: return new BLOCK_Cible(name, kBeryllium, after, in);
    case blockkind::kStripper: return new BLOCK_Stripper(name, kBeryllium, after, in);
    case blockkind::kWedge: return new BLOCK_Wedge(name, kBeryllium, after, in);
    case blockkind::kMaterial: return new BLOCK_M(blockkind::kMaterial, name, kSilicon, after, in);
    case blockkind::kFaradayCup: return new BLOCK_FC(name, after, in);
    case blockkind::kDipole: return new BLOCK_D(blockkind::kDipole, name, after, in);
    case blockkind::kWien: return new BLOCK_Wien(name, after, in);
    case blockkind::kDrift: return new BLOCK_Drift(name, after, in);
    case blockkind::kRotate: return new BLOCK_Rotate(name, after, in);
    case blockkind::kShift: return new BLOCK_Shift(name, after, in);
    case blockkind::kElecDip: return new BLOCK_ED(name, after, in);
    case blockkind::kGasFS: return new BLOCK_GFS(name, after, in);
    case blockkind::kCompDip: return new BLOCK_D6(name, after, in);
    case blockkind::kRFsepar: return new BLOCK_Kicker(name, after, in);
    case blockkind::kRFbuncher: return new BLOCK_Buncher(name, after, in);
    case blockkind::kSolenoid: return new BLOCK_Sol(name, after, in);
    case blockkind::kDelay: return new BLOCK_Delay(name, after, in);
    case blockkind::kFit: return new BLOCK_Fit(name, after, in);
    default: return nullptr;
    }
}

} // namespace zefo
