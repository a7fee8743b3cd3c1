/*
 * Foil calculator data is turned into profile text and back, with the same section and key names
 * on both sides, so a key changed in one direction must be changed in the other. Reading works on
 * copies of the caller's objects, replaces unusable values by the present ones, and assigns the
 * copies back only at the end. Writing builds the complete text first and then saves it through a
 * ProfileFile. The material limits are applied on reading by the same function that is offered to
 * other callers.
 */
#include "utilities/foil_file.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/element_table.h"
#include "numerics/BEAM.h"
#include "platform/ProfileFile.h"
#include "settings/compound_ini.h"
#include "settings/ini_values.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The position in this list is the row of the beam vector, for reading and writing alike, so
// reordering it would mix up the coordinates of existing files.
constexpr const char* kFoilBeamKeys[6] = {"X", "T", "Y", "P", "L", "D"};
constexpr int kFoilMaxN = 400;   // above any nucleus of the mass tables

// A real read with the present value as default; a value that is no finite number keeps the present one.
double foilReal(const ProfileFile& file, const char* section, const char* key, double present)
{
    const double v = ReadIniDouble(file, section, key, present);
    return std::isfinite(v) ? v : present;
}

// A code in [0, last], else the present value.
int foilCode(const ProfileFile& file, const char* section, const char* key, int present, int last)
{
    const int v = file.getInt(section, key, present);
    return v >= 0 && v <= last ? v : present;
}

// Takes each value from the file with the projectile's own as default, checks them, and assigns a
// newly built projectile at the end.
void foilReadProjectile(const ProfileFile& file, Cproj& projectile)
{
    const Cproj& p = projectile;
    int Z = file.getInt("Projectile", "Z", p.GetZ());
    int N = file.getInt("Projectile", "N", p.GetN());
    int Q = file.getInt("Projectile", "Q", p.GetQ());
    // Z, N and Q are accepted or rejected together, so that values from two different ions are
    // never mixed: Z = 6 with Q = 7 fails Q > Z, and all three go back to the present ones.
    if (Z < 1 || Z > kMaxZ || N < 0 || N > kFoilMaxN || Q < 1 || Q > Z) {
        Z = p.GetZ();
        N = p.GetN();
        Q = p.GetQ();
    }
    double energy = foilReal(file, "Projectile", "Energy", p.GetEnergy());
    if (!(energy > 0.0))
        energy = p.GetEnergy();
    double intensity = foilReal(file, "Projectile", "Intensity", p.GetPnA());
    if (intensity < 0.0)
        intensity = p.GetPnA();
    // The intensity was read against GetPnA and is written from it, so it has to be handed over
    // with the kPnA unit.
    projectile.Assign(Cproj(Z, N, Q, energy, intensity, Cproj::kPnA));
}

// Each code is limited by its last valid value, while reals are accepted when finite, whatever
// their sign; only the two clamped at the end have limits here.
void foilReadSettings(const ProfileFile& file, FoilLifetimeSettings& s)
{
    s.fluxStructure = foilCode(file, "BeamOptions", "Select", s.fluxStructure, 3);
    s.PulseDuration = foilReal(file, "BeamOptions", "PulseDuration", s.PulseDuration);
    s.RepetitionFrequency = foilReal(file, "BeamOptions", "RepetitionFrequency", s.RepetitionFrequency);
    s.RotationTargetRadius = foilReal(file, "BeamOptions", "RotationTargetRadius", s.RotationTargetRadius);
    s.RotationTargetFrequency = foilReal(file, "BeamOptions", "RotationTargetFrequency", s.RotationTargetFrequency);
    s.beamShape = foilCode(file, "BeamShapes", "Select", s.beamShape, 2);
    s.procent = foilReal(file, "BeamShapes", "procent", s.procent);
    s.heatCapacityMode = foilCode(file, "MaterialProperties", "Select", s.heatCapacityMode, 1);
    s.SelectK1 = foilCode(file, "MaterialProperties", "SelectK1", s.SelectK1, 1);
    s.epsilon = foilReal(file, "MaterialProperties", "epsilon", s.epsilon);
    s.DisplacementEnergy = foilReal(file, "MaterialProperties", "DisplacementEnergy", s.DisplacementEnergy);
    s.foil_k1 = foilReal(file, "MaterialProperties", "foil_k1", s.foil_k1);
    s.foil_k2 = foilReal(file, "MaterialProperties", "foil_k2", s.foil_k2);
    s.foil_k10 = foilReal(file, "MaterialProperties", "foil_k10", s.foil_k10);
    s.foil_k11 = foilReal(file, "MaterialProperties", "foil_k11", s.foil_k11);
    s.CapacityConstant = foilReal(file, "MaterialProperties", "CapacityConstant", s.CapacityConstant);
    s.InitialTemperature = foilReal(file, "MaterialProperties", "InitialTemperature", s.InitialTemperature);
    // The last code 4 matches the five step budgets that FoilStepBudget chooses from.
    s.plotMode = foilCode(file, "Sublimation1", "Select", s.plotMode, 4);
    s.alphaPulsed = foilReal(file, "Sublimation1", "alpha", s.alphaPulsed);
    s.alphaStationary = foilReal(file, "Sublimation2", "alpha", s.alphaStationary);
    s.ZEFOcoef = foilReal(file, "Sublimation2", "ZEFOcoef", s.ZEFOcoef);
    ClampFoilMaterialSettings(s);
}

// Four significant digits: 12345.6 is written as 1.235e+04 and reads back as 12350, so saving and
// loading can change a value slightly.
std::string foilG(double v) { return StringPrintf("%.4g", v); }
// Four fixed decimals: a value of 0.00004 is written as 0.0000 and comes back as 0.
std::string foilF(double v) { return StringPrintf("%.4f", v); }
std::string foilD(int v) { return StringPrintf("%d", v); }

} // namespace

// The negated comparisons also catch NaN, which std::min passes through here: it becomes 0 for the
// emissivity and 0.1 for the power factor. Ordinary cases: epsilon 1.7 gives 1 and -0.2 gives 0;
// ZEFOcoef 25 gives 10 and 0.05 gives 0.1.
void ClampFoilMaterialSettings(FoilLifetimeSettings& s)
{
    s.epsilon = std::min(s.epsilon, 1.0);
    if (!(s.epsilon > 0.0))
        s.epsilon = 0.0;
    s.ZEFOcoef = std::min(s.ZEFOcoef, 10.0);
    if (!(s.ZEFOcoef > 0.1))
        s.ZEFOcoef = 0.1;
}

// The content is passed by value but consists of references, so the assignments at the end reach
// the caller's objects.
bool ReadFoilFile(const std::filesystem::path& path, FoilFileContent content)
{
    // With an error code the file check reports a file system problem as false instead of
    // throwing.
    std::error_code ec;
    ProfileFile file;
    // A missing file loads as empty: it counts as one that cannot be opened.
    if (!std::filesystem::is_regular_file(path, ec) || !file.load(path))
        return false;

    // Everything is read into copies first, so that the calculator's copies change together.
    Cproj projectile(content.projectile);
    foilReadProjectile(file, projectile);
    Compound foil(content.foil);
    // Without this section the foil is left as it is, rather than being read from absent keys.
    if (file.hasSection("Target")) {
        ReadCompoundFromIni(file, "Target", foil, "");
        // Unlike the other values, an unusable thickness is not replaced by the present one but
        // set to 0, in the unit the foil has after reading.
        const double t = foil.GetThickness();
        if (!std::isfinite(t) || t < 0.0)
            foil.SetThickness(0.0, foil.UnitIndex());
    }
    BEAM beam(content.beam);
    for (int i = 0; i < 6; ++i)
        beam(i, 0) = foilReal(file, "BeamVector", kFoilBeamKeys[i], beam(i, 0));
    FoilLifetimeSettings settings = content.settings;
    foilReadSettings(file, settings);

    // From here on nothing is checked or rejected any more; a return of false can only happen
    // before the caller's objects are touched.
    content.projectile.Assign(projectile);
    content.foil.Assign(foil);
    content.beam.Assign(beam);
    content.settings = settings;
    return true;
}

// Values are written as they stand, without clamping; the limits take effect when the file is
// read.
std::string FoilFileText(const Cproj& projectile, const Compound& foil, const BEAM& beam,
                         const FoilLifetimeSettings& s)
{
    ProfileFile file;
    file.setString("Projectile", "Z", foilD(projectile.GetZ()));
    file.setString("Projectile", "N", foilD(projectile.GetN()));
    file.setString("Projectile", "Q", foilD(projectile.GetQ()));
    file.setString("Projectile", "Energy", foilF(projectile.GetEnergy()));
    file.setString("Projectile", "Intensity", foilG(projectile.GetPnA()));
    // Has to use the section name that ReadFoilFile tests and passes to ReadCompoundFromIni.
    WriteCompoundToIni(file, "Target", foil);
    for (int i = 0; i < 6; ++i)
        file.setString("BeamVector", kFoilBeamKeys[i], foilF(beam(i, 0)));
    file.setString("BeamOptions", "Select", foilD(s.fluxStructure));
    file.setString("BeamOptions", "PulseDuration", foilG(s.PulseDuration));
    file.setString("BeamOptions", "RepetitionFrequency", foilG(s.RepetitionFrequency));
    file.setString("BeamOptions", "RotationTargetRadius", foilG(s.RotationTargetRadius));
    file.setString("BeamOptions", "RotationTargetFrequency", foilG(s.RotationTargetFrequency));
    file.setString("BeamShapes", "Select", foilD(s.beamShape));
    file.setString("BeamShapes", "procent", foilF(s.procent));
    file.setString("MaterialProperties", "Select", foilD(s.heatCapacityMode));
    file.setString("MaterialProperties", "SelectK1", foilD(s.SelectK1));
    file.setString("MaterialProperties", "epsilon", foilG(s.epsilon));
    file.setString("MaterialProperties", "DisplacementEnergy", foilG(s.DisplacementEnergy));
    file.setString("MaterialProperties", "foil_k1", foilG(s.foil_k1));
    file.setString("MaterialProperties", "foil_k2", foilG(s.foil_k2));
    file.setString("MaterialProperties", "foil_k10", foilG(s.foil_k10));
    file.setString("MaterialProperties", "foil_k11", foilG(s.foil_k11));
    file.setString("MaterialProperties", "CapacityConstant", foilG(s.CapacityConstant));
    file.setString("MaterialProperties", "InitialTemperature", foilG(s.InitialTemperature));
    file.setString("Sublimation1", "Select", foilD(s.plotMode));
    file.setString("Sublimation1", "alpha", foilG(s.alphaPulsed));
    file.setString("Sublimation2", "alpha", foilG(s.alphaStationary));
    file.setString("Sublimation2", "ZEFOcoef", foilG(s.ZEFOcoef));
    return file.text();
}

Result<bool> WriteFoilFile(const std::filesystem::path& path, const Cproj& projectile, const Compound& foil,
                           const BEAM& beam, const FoilLifetimeSettings& settings)
{
    ProfileFile file;
    // Going through FoilFileText keeps the saved file and the text given to other callers from
    // drifting apart.
    file.setText(FoilFileText(projectile, foil, beam, settings));
    std::string error;
    if (!file.save(path, &error))
        return Result<bool>::failure(-1, "Stripper foil file \"" + path.string() + "\" was not written: " + error);
    return Result<bool>::success(true);
}

// Only the start of the string is compared: ".foil" gives a blank, while "runs/my.foil" gives
// "my.foil". A string shorter than five characters cannot match and is treated as a file name.
std::string FoilFileCellText(const std::string& currentFile)
{
    if (currentFile.compare(0, 5, kNoFoilFile) == 0)
        return " ";
    return std::filesystem::path(currentFile).filename().string();
}

} // namespace zefo
