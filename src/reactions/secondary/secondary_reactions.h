#pragma once
// Secondary reactions in a thick target: the beam and a list of nuclei between the projectile and the
// fragment of interest are followed slice by slice through the target depth. Each listed nucleus is made
// from the beam (primary), made from heavier listed nuclei (secondary) and lost by its own reactions. The
// ratio total/primary over depth becomes the nucleus's factor curve in a curve store (Base_SR); ten depth
// profiles (of the fragment of interest and summed over the list) are filled for the plots; the report
// mode also writes "contribution.txt" and the contribution list of the contribution plot.
//
// Cross sections in mb, depths in target atoms per cm2 x 1e-27 (so that sigma x depth is a probability
// exponent), thicknesses in mg/cm2 along the beam.
#include "nucdata/Ccross.h"
#include "nucdata/Celement.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Base_SR;
class Compound;
class Cproj;
struct NuclearData;
struct Options;
struct s_abrasion_range;
struct SecondaryReactionStores;

// Modes of SecondaryReactionProduction.
enum SecondaryReactionMode : int {
    kSecondaryOneFragment = 0,   // the fragment of interest only, over the margin-extended thickness
    kSecondaryArea = 1,          // every known nucleus of the box gets a curve
    kSecondaryReport = 2,        // as 0 without margin, with the report and the contribution list
};

// The EPAX model (EPAX::kEpax1 ...) of the secondary reactions for a [SecReactions] CrossSectionSR value
// 0..3: EPAX 1, EPAX 2.15, EPAX 3.1a, FRACS 1.1; other values take EPAX 3.1a.
int SecondaryReactionEpaxModel(int crossSectionSR);

// What a source nucleus (reaction cross section sigmaSource, mb) makes of a product (sigmaProduct) with
// the production cross section sigma over the depth x (atoms/cm2 x 1e-27), per source nucleus at the
// start of the depth; equal reaction cross sections (closer than 1e-10 mb) take the difference 10 mb.
double SecondaryTwoStepYield(double x, double sigmaSource, double sigmaProduct, double sigma);

// Everything a run reads and changes besides its arguments. Nothing is owned.
struct SecondaryReactionRunContext {
    const Options* options = nullptr;      // NP, CrossSectionSR, filters
    int mechanism = 0;                     // the calculation's production mechanism
    s_abrasion_range* range = nullptr;     // its lowest Z falls to the area's lowest Z (not owned)
    NuclearData* nuclear = nullptr;        // range tables of the beam's slowing down; must be given
    SecondaryReactionStores* stores = nullptr;   // the depth profiles and the two curve stores
    int storeIndex = 0;                    // the store filled: 0 the first, 1 the one without shrink check
    const Cproj* beam = nullptr;           // the projectile with its energy (MeV/u)
    Compound* targetMaterial = nullptr;    // the target block's material: replaced for the run, restored
    Celement fragment;                     // the current fragment
    // Whether (Z, N) is a known nucleus (status grid positive).
    std::function<bool(int Z, int N)> isKnown;
    // The production cross section of the nucleus from the beam in the target (mb), and the sum over the
    // selected abrasion-fission variants (called under mechanisms 4..6 only).
    std::function<double(const Celement&)> productionCrossSection;
    std::function<double(const Celement&)> abrasionFissionCrossSection;
    const bool* productionStopped = nullptr;   // set when the production calculation was interrupted
    int* busyCount = nullptr;                  // raised for the run
    bool showProgress = false;                 // "Secondary reactions" progress and ESC
    // Mode 2: the contribution list of the plot (replaced) and the report's folder and header texts.
    std::vector<Ccross>* contributions = nullptr;
    std::filesystem::path reportFolder;        // empty: no report
    int distributionPoints = 64;               // the default bin count of the distributions
};

// One list entry after the run, with its values at the target exit.
struct SecondaryReactionEntry {
    int Z = 0;
    int N = 0;
    double sigmaP = 0.0;       // production from the beam
    double sigmaUsed = 0.0;    // the production cross section used (abrasion-fission: the variants' sum)
    double sigmaR = 0.0;       // total reaction cross section in the material
    bool tracked = false;
    double Q = 0.0;            // primary, surviving
    double X = 0.0;            // secondary, surviving
    double W = 0.0;            // total
    double Y = 0.0;            // primary lost
    double lost = 0.0;         // secondary lost in the last slice
    double V = 0.0;            // without corrections
    double C = 0.0;            // contribution into the fragment of interest
};

struct SecondaryReactionResult {
    int Zmin = 0, Zmax = 0, Nmin = 0, Nmax = 0;
    int fragmentIndex = 0;     // G; 0 (the beam) when the fragment is not listed
    bool interrupted = false;
    std::vector<SecondaryReactionEntry> list;
};

// The run. Returns the box size (Nmax - Nmin + 1)(Zmax - Zmin + 1), or -1 when interrupted (ESC, or the
// production calculation stopped): the selected store is then invalidated. listSize receives the list
// size. Null upper takes the projectile, null lower the current fragment. result (optional) receives the
// list with the exit values.
int SecondaryReactionProduction(const SecondaryReactionRunContext& context, const Compound& material, int mode,
                                int* listSize, const Celement* upper, const Celement* lower,
                                SecondaryReactionResult* result = nullptr);

} // namespace zefo
