#include "utilities/catcher_file.h"

#include "base/number_text.h"
#include "nucdata/element_table.h"
#include "platform/ProfileFile.h"
#include "settings/compound_ini.h"
#include "utilities/o_isol_catcher.h"

#include <cmath>

namespace zefo {

namespace {

constexpr const char* kCatcherEmittanceKeys[6] = {"X", "T", "Y", "P", "L", "D"};
constexpr int kCatcherMaxN = 400;   // above any nucleus of the mass tables

std::string catcherLayerSection(int layer) { return StringPrintf("Material_0%d", layer + 1); }
std::string catcherLayerKey(int layer) { return StringPrintf("m%d", layer + 1); }

// A finite value, else the fallback (a "nan" or "inf" in the file reads as missing).
double catcherFinite(const ProfileFile& file, std::string_view section, std::string_view key, double fallback)
{
    const double v = file.getDouble(section, key, fallback);
    return std::isfinite(v) ? v : fallback;
}

// A length or size: negative values become 0.
double catcherLength(const ProfileFile& file, std::string_view section, std::string_view key, double fallback)
{
    const double v = catcherFinite(file, section, key, fallback);
    return v < 0.0 ? 0.0 : v;
}

// A code in [0, last], else the fallback.
int catcherCode(const ProfileFile& file, std::string_view key, int fallback, int last)
{
    const int v = file.getInt("options", key, fallback);
    return v >= 0 && v <= last ? v : fallback;
}

// A material read from its section when the file has one; a thickness that reads negative or not at all
// becomes 0 in its unit.
void catcherReadMaterial(const ProfileFile& file, std::string_view section, Compound& material)
{
    if (!file.hasSection(section))
        return;
    ReadCompoundFromIni(file, section, material, "");
    const double t = material.GetThickness();
    if (!std::isfinite(t) || t < 0.0)
        material.SetThickness(0.0, material.UnitIndex());
}

bool catcherNucleusValid(int Z, int N) { return Z >= 1 && Z <= kMaxZ && N >= 0 && N <= kCatcherMaxN; }

} // namespace

CatcherFileRead ReadCatcherFile(const std::filesystem::path& path, o_isol_catcher& model,
                                std::string_view crossSectionsFolder)
{
    CatcherFileRead result;
    std::error_code ec;
    ProfileFile file;
    // A missing file loads as empty: it counts as one that cannot be opened.
    if (!std::filesystem::is_regular_file(path, ec) || !file.load(path))
        return result;
    result.opened = true;
    o_isol_catcher& M = model;

    M.sourceTargetDistance = catcherLength(file, "geometry", "Length: Source_Target", M.sourceTargetDistance);
    M.targetCatcherDistance = catcherLength(file, "geometry", "Length: Target_Capture", M.targetCatcherDistance);
    M.targetRadius = catcherLength(file, "geometry", "Target Radius", M.targetRadius);
    M.catcherRadius1 = catcherLength(file, "geometry", "Catcher Radius1", M.catcherRadius1);
    M.catcherRadius2 = catcherLength(file, "geometry", "Catcher Radius2", M.catcherRadius2);
    M.minimumSize = catcherLength(file, "geometry", "MinimumSize", M.minimumSize);

    catcherReadMaterial(file, "target", M.target);
    M.target.AllowMixtures();
    catcherReadMaterial(file, "catcher", M.catcher);

    // The projectile is made anew from its nucleus, energy and intensity in pnA; a nucleus outside the
    // element table, a charge outside 1..Z or an energy or intensity not above 0 keep the model's.
    const Cproj& p = M.projectile;
    int Z = file.getInt("projectile", "Z", p.GetZ());
    int N = file.getInt("projectile", "N", p.GetN());
    int Q = file.getInt("projectile", "Q", p.GetQ());
    if (!catcherNucleusValid(Z, N) || Q < 1 || Q > Z) {
        Z = p.GetZ();
        N = p.GetN();
        Q = p.GetQ();
    }
    double energy = catcherFinite(file, "projectile", "Energy", p.GetEnergy());
    if (energy <= 0.0)
        energy = p.GetEnergy();
    double intensity = catcherFinite(file, "projectile", "Intensity", p.GetPnA());
    if (intensity <= 0.0)
        intensity = p.GetPnA();
    M.projectile.Assign(Cproj(Z, N, Q, energy, intensity, Cproj::kPnA));

    const int fragmentZ = file.getInt("fragment", "Z", M.fragment.GetZ());
    const int fragmentN = file.getInt("fragment", "N", M.fragment.GetN());
    if (catcherNucleusValid(fragmentZ, fragmentN))
        M.fragment.SetZNQ(fragmentZ, fragmentN, -1);

    for (int i = 0; i < 6; ++i)
        M.emittance(i, 0) = catcherLength(file, "beam_emittance", kCatcherEmittanceKeys[i], M.emittance(i, 0));

    M.place = catcherCode(file, "place", M.place, 2);
    M.plot = catcherCode(file, "plot", M.plot, 4);
    M.reaction = catcherCode(file, "reaction", 0, 1);
    M.crossSectionSource = catcherCode(file, "crosssection", 0, 1);

    // A name that does not begin with "NULL" is loaded; an empty one names no file either.
    const std::string name = file.getString("options", "excitation_file", "NULL");
    if (name.empty() || name.compare(0, 4, "NULL") == 0) {
        M.SetExcitationFileName(nullptr);
    } else {
        M.SetExcitationFileName(name.c_str());
        result.excitationFile = name;
        result.excitationCode = M.LoadExcitationFunction(crossSectionsFolder);
        if (result.excitationCode < 0) {
            result.excitationMessage = o_isol_catcher::ExcitationMessage(result.excitationCode);
            M.SetExcitationFileName(nullptr);
        }
    }

    for (int k = 0; k < o_isol_catcher::kLayers; ++k) {
        const auto i = static_cast<std::size_t>(k);
        M.layerUsed[i] = file.getInt("materials", catcherLayerKey(k), M.layerUsed[i]) != 0 ? 1 : 0;
        catcherReadMaterial(file, catcherLayerSection(k), M.layers[i]);
    }
    return result;
}

std::string CatcherFileText(const o_isol_catcher& M)
{
    ProfileFile file;
    file.setString("geometry", "Length: Source_Target", StringPrintf("%.3f", M.sourceTargetDistance));
    file.setString("geometry", "Length: Target_Capture", StringPrintf("%.3f", M.targetCatcherDistance));
    file.setString("geometry", "Target Radius", StringPrintf("%.3f", M.targetRadius));
    file.setString("geometry", "Catcher Radius1", StringPrintf("%.3f", M.catcherRadius1));
    file.setString("geometry", "Catcher Radius2", StringPrintf("%.3f", M.catcherRadius2));
    file.setString("geometry", "MinimumSize", StringPrintf("%.4f", M.minimumSize));
    WriteCompoundToIni(file, "target", M.target);
    WriteCompoundToIni(file, "catcher", M.catcher);
    file.setString("projectile", "Z", StringPrintf("%d", M.projectile.GetZ()));
    file.setString("projectile", "N", StringPrintf("%d", M.projectile.GetN()));
    file.setString("projectile", "Q", StringPrintf("%d", M.projectile.GetQ()));
    file.setString("projectile", "Energy", StringPrintf("%.4f", M.projectile.GetEnergy()));
    file.setString("projectile", "Intensity", StringPrintf("%.4g", M.projectile.GetPnA()));
    file.setString("fragment", "Z", StringPrintf("%d", M.fragment.GetZ()));
    file.setString("fragment", "N", StringPrintf("%d", M.fragment.GetN()));
    for (int i = 0; i < 6; ++i)
        file.setString("beam_emittance", kCatcherEmittanceKeys[i], StringPrintf("%.4f", M.emittance(i, 0)));
    file.setString("options", "place", StringPrintf("%d", M.place));
    file.setString("options", "plot", StringPrintf("%d", M.plot));
    file.setString("options", "reaction", StringPrintf("%d", M.reaction));
    file.setString("options", "crosssection", StringPrintf("%d", M.crossSectionSource));
    const char* name = M.GetExcitationFileName();
    file.setString("options", "excitation_file", name ? name : "NULL");
    for (int k = 0; k < o_isol_catcher::kLayers; ++k)
        file.setString("materials", catcherLayerKey(k),
                       StringPrintf("%d", M.layerUsed[static_cast<std::size_t>(k)]));
    for (int k = 0; k < o_isol_catcher::kLayers; ++k)
        WriteCompoundToIni(file, catcherLayerSection(k), M.layers[static_cast<std::size_t>(k)]);
    return file.text();
}

Result<bool> WriteCatcherFile(const std::filesystem::path& path, const o_isol_catcher& model)
{
    ProfileFile file;
    file.setText(CatcherFileText(model));
    std::string error;
    if (!file.save(path, &error))
        return Result<bool>::failure(-1, "Catcher set-up \"" + path.string() + "\" was not written: " + error);
    return Result<bool>::success(true);
}

} // namespace zefo
