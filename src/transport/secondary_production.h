#pragma once
// Fragmentation of the fragments that reach a secondary-target block in the block's material. For every
// fragment recorded there (P2calc) the nuclei it makes are found, with their cross sections, rates,
// energies, energy widths and angles, and each becomes a production entry (P2D) of its produced nucleus
// (D2calc) in the block's production list. The reaction is projectile fragmentation of the arriving
// fragment: the EPAX 2.15 cross section on the block's material, the velocity and momentum-width models of
// the settings with the arriving fragment as the projectile.
//
// The production filter ([SecTarget] daughter region, the second range of s_ST_option as the settings
// file binds it: "Dr_z0", "Dr_z1", "Dr_n0", "Dr_n1") limits the produced nuclei to a box of Z and N.
//
// Units: energies MeV/u, widths MeV/c, angles mrad, rates pps, cross sections mb, thicknesses mg/cm2.
namespace zefo {

class BLOCK_Compound;
class Celement;
class D2calcArray;
class P2calc;
struct CalculationContext;
struct FragmentModels;
struct NuclearData;
struct Options;
struct NuclideStatusGrids;
struct s_ST_option;
struct s_nuclide_region;

// The velocity model (3 convolution and 4 two-body reaction become 1, Borrel: they need the primary
// reaction), the width model (3 convolution becomes 0, Goldhaber) and the production mechanism (1 to 8
// become 0: the arriving fragment fragments, whatever made it) of the production in a block.
int SecondaryProductionVelocityModel(int model);
int SecondaryProductionWidthModel(int model);
int SecondaryProductionMechanism(int mechanism);

// Produces the nuclei of the arriving record q in block M's material into list; returns the number of
// entries made (also stored in q.produced). q must be the record stored in the block's arrival list: the
// entries keep its address. options: the [SecTarget] method, bin count, rate threshold and production
// filter, and the energy-loss and straggling models; nuclear: the masses and range tables of the energy
// losses; models: the settings, model objects and reaction partners of the kinematics models, used with
// the production models above and q as the projectile; grids: the status grid that says which nuclei
// exist. Nothing else of the program's state is read or changed.
int ProduceFragmentsInBlock(const Options& options, NuclearData& nuclear, D2calcArray& list, P2calc& q,
                            BLOCK_Compound& M, const FragmentModels& models, const NuclideStatusGrids& grids);
// The same with the settings, models and grids of the context. The production runs on its own copy of the
// options with its velocity model, width model and mechanism; the projectile (its nucleus becomes q's) is
// set for the duration of the call, for the models that read it from the reaction partners, and restored
// on every way out.
int ProduceFragmentsInBlock(const CalculationContext& context, D2calcArray& list, P2calc& q,
                            BLOCK_Compound& M);

// The production filter that lets every nucleus lighter than the projectile through: Z from 1 to the
// projectile's Z, N from 0 to its N (the daughter region of the secondary-target options).
s_nuclide_region SecondaryTargetFilterFor(const Celement& projectile);
// The daughter region holds (Z, N): its Contains.
bool SecondaryTargetFilterAccepts(const s_nuclide_region& filter, int Z, int N);

} // namespace zefo
