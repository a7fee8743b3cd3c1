#include "dialogs/materials/degrader_profile.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CurvedProfileBase.h"
#include "numerics/distribution.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zefo {

namespace {

constexpr int kProfileMicronUnit = 2;
constexpr int kProfileMgcm2Unit = 3;

// The profile's grid: shaped anew when the point count changed, else moved to the range.
void shapeProfileGrid(CurvedProfileBase& p, int points, double x0_mm, double l_mm)
{
    if (!p.isLoaded() || p.thicknessDistribution()->GetNumberOfBins() != points)
        p.SetShape(points, x0_mm, l_mm, true);
    else
        p.SetRange(x0_mm, l_mm);
}

} // namespace

double FillSheetShape(CurvedProfileBase& profile, double e0_um, bool shiftToZero)
{
    distribution& t = *profile.thicknessDistribution();
    distribution& tangent = *profile.slopeDistribution();
    distribution& height = *profile.heightDistribution();
    const int n = t.GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        const double ti = t.GetBin(i);
        const double ratio = std::fabs(ti) < 1e-10 ? 1.0 : std::clamp(e0_um / ti, -1.0, 1.0);
        tangent.SetBin(i, std::tan(std::acos(ratio)));
    }
    const double s = std::fabs(t.GetStep());
    double h = 0.0;
    if (t.LastValue() >= t.FirstValue()) {
        height.SetBin(0, 0.0);
        for (int i = 1; i <= n; ++i)
            height.SetBin(i, height.GetBin(i - 1) + s * (tangent.GetBin(i - 1) + tangent.GetBin(i)) / 2.0);
        h = height.GetBin(n);
    } else {
        height.SetBin(n, 0.0);
        for (int i = n - 1; i >= 0; --i)
            height.SetBin(i, height.GetBin(i + 1) + s * (tangent.GetBin(i + 1) + tangent.GetBin(i)) / 2.0);
        h = height.GetBin(0);
    }
    if (shiftToZero) {
        const double lowest = height.MinValue();
        for (int i = 0; i <= n; ++i)
            height.SetBin(i, height.GetBin(i) - lowest);
    }
    height.ResetStatistics();
    tangent.ResetStatistics();
    return h;
}

CurvedProfileResult CalculateCurvedProfile(const BLOCK_Wedge_Dlg& geometry, double angle_mrad, int points,
                                           double x0_mm, double l_mm, CurvedProfileBase& working)
{
    shapeProfileGrid(working, points, x0_mm, l_mm);
    Ctarget material = geometry.wedge.Material();   // converts without touching the wedge
    distribution& t = *working.thicknessDistribution();
    const int n = t.GetNumberOfBins();
    for (int i = 0; i <= n; ++i) {
        material.SetThickness(geometry.ThicknessAt(t.GetX(i), angle_mrad), kProfileMgcm2Unit);
        t.SetBin(i, material.ThicknessInUnit(kProfileMicronUnit));
    }
    t.ResetStatistics();
    CurvedProfileResult r;
    r.e0_um = std::min(t.FirstValue(), t.LastValue());
    if (r.e0_um <= 0.0) {
        r.h_mm = kMissingValue;
        return r;
    }
    r.ok = true;
    r.h_mm = FillSheetShape(working, r.e0_um, false);
    return r;
}

ProfileClock SystemProfileClock()
{
    return [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
}

std::array<std::string, 7> ProfileHeaderTexts(ProfileKind kind, const ProfileClock& clock,
                                              const ProfileHeaderFacts& f)
{
    const std::tm now = clock();
    const bool curved = kind == ProfileKind::kCurved;
    std::array<std::string, 7> t;
    t[0] = StringPrintf(curved ? "Curved profile*  %s   %02d-%02d-%4d   %02d:%02d:%02d"
                               : "Custom shape*  %s   %02d-%02d-%4d   %02d:%02d:%02d",
                        kProfileVersion, now.tm_mday, now.tm_mon + 1, now.tm_year + 1900, now.tm_hour, now.tm_min,
                        now.tm_sec);
    t[1] = StringPrintf("Block: \"%s\"    Settings: %s      Energy before block: %.2f MeV/u", f.wedgeName.c_str(),
                        f.fragmentName.c_str(), f.energyBefore_MeVu);
    t[2] = StringPrintf("Degrader: %s     Dispersion: %.2f mm/%%", f.degraderText.c_str(), f.dispersion_mmPerPercent);
    t[3] = StringPrintf("Mode: %s for Block \"%s\"    Wedge angle=%.4f mrad", f.modeName.c_str(),
                        f.referenceName.c_str(), f.angle_mrad);
    if (curved) {
        t[4] = "NP      X0      L       h       E0 (as it was created)";
        t[5] = StringPrintf("%-7d %-7.2f %-7.2f %-7.2f %-7.2f", f.points, f.x0_mm, f.l_mm, f.h_mm, f.e0_um);
    } else {
        t[4] = "NP      X0      L       E0 (as it was created)";
        t[5] = StringPrintf("%-7d %-7.2f %-7.2f %-7.2f", f.points, f.x0_mm, f.l_mm, f.e0_um);
    }
    t[6] = "comments here: " + f.comment;
    return t;
}

std::string ProfilePathInFolder(const std::string& degraderFolder, const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path given(name);
    if (given.is_absolute())
        return given.lexically_normal().string();
    // Only the parts that stay below the folder: "../x" and "a/../../x" name x in the folder.
    fs::path inside;
    for (const fs::path& part : given.lexically_normal()) {
        if (part == ".." || part == "." || part.empty() || part.has_root_name() || part.has_root_directory())
            continue;
        inside /= part;
    }
    if (inside.empty())
        inside = given.filename();
    return (fs::path(degraderFolder) / inside).lexically_normal().string();
}

ProfileWritePlace ResolveProfileWritePlace(const std::string& degraderFolder, const std::string& name,
                                           const std::set<std::string>& chosenThisRun)
{
    ProfileWritePlace place;
    place.path = ProfilePathInFolder(degraderFolder, name);
    place.askFirst = chosenThisRun.count(place.path) == 0;
    return place;
}

std::string ProfileNameToStore(const std::string& degraderFolder, const std::string& path)
{
    std::string name = path;
    std::string folder = degraderFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    RemovePathPrefix(name, folder);
    return name;
}

ProfileReadVerdict JudgeProfileRead(int code, const std::string& path)
{
    ProfileReadVerdict v;
    if (code == CurvedProfileBase::kRead) {
        v.taken = true;
        return v;
    }
    if (code >= CurvedProfileBase::kNotProfileFile) {
        v.caption = path;
        v.text = CurvedProfileBase::LoadMessage(code);
        return v;
    }
    v.eraseCurrent = true;
    v.caption = StringPrintf("Error = %d", code);
    v.text = "The degrader file could not be read.\nPlease report this error value\ntogether with the degrader "
             "file:\n" + path;
    return v;
}

} // namespace zefo
