#pragma once
// What the curved-profile and custom-shape degrader dialogs share without Qt: the profile of a bent sheet
// of constant thickness that presents a given thickness along the beam at every transverse position, the
// seven header texts of a degrader profile file, the place a profile file may be written to, and what a
// failed profile read does to the dialog's current profile.
//
// A sheet of thickness E0 crossed at slope tangent t presents E0 / cos(atan t) along the beam, so a wanted
// thickness T gives t = tan(acos(E0 / T)); the sheet's height follows by the trapezoid rule from its thin
// end. Units: x and heights mm, thicknesses micron along the beam, angles mrad.
#include <array>
#include <ctime>
#include <functional>
#include <set>
#include <string>

namespace zefo {

class BLOCK_Wedge_Dlg;
class CurvedProfileBase;

inline constexpr const char* kProfileVersion = "Version 10.1.71";
inline constexpr const char* kNoAttachedFile = "no attached file!";
inline constexpr const char* kNegativeProfileThickness = "Settings are wrong! \nThickness (at X=0) \nis negative.";

// Tangents and heights of the sheet over the profile's thickness distribution (micron) for a sheet of
// thickness e0 (micron): thicknesses below e0 count as e0 (a flat sheet). The height starts at 0 at the
// thinner end and the height at the other end is returned. With shiftToZero the lowest height is
// subtracted afterwards (a custom shape's lowest point is 0).
double FillSheetShape(CurvedProfileBase& profile, double e0_um, bool shiftToZero);

struct CurvedProfileResult {
    bool ok = false;       // false: the thinner end is not positive (kNegativeProfileThickness)
    double e0_um = 0.0;    // the sheet thickness: the thinner of the two ends
    double h_mm = 0.0;     // the height of the profile; -777 when not ok
};

// The curved profile for a plane wedge of the angle on the geometry's wedge: the working profile is shaped
// anew with points intervals over -x0 .. l - x0 when its point count differs (else only its range moves),
// its thickness is the plane wedge's (BLOCK_Wedge_Dlg::ThicknessAt) in tilted micron of the wedge's
// material, and its tangents and heights are those of a sheet as thick as its thinner end.
CurvedProfileResult CalculateCurvedProfile(const BLOCK_Wedge_Dlg& geometry, double angle_mrad, int points,
                                           double x0_mm, double l_mm, CurvedProfileBase& working);

// The clock of the header texts' date and time; tests set their own.
using ProfileClock = std::function<std::tm()>;
ProfileClock SystemProfileClock();

// What the header texts of a profile describe.
struct ProfileHeaderFacts {
    std::string wedgeName;
    std::string fragmentName;        // the setting fragment
    double energyBefore_MeVu = 0.0;
    std::string degraderText;        // material and thickness as the dialog shows them
    double dispersion_mmPerPercent = 0.0;
    std::string modeName;
    std::string referenceName;       // the last block
    double angle_mrad = 0.0;
    int points = 0;                  // grid intervals
    double x0_mm = 0.0, l_mm = 0.0, h_mm = 0.0, e0_um = 0.0;
    std::string comment;
};
enum class ProfileKind { kCurved, kCustom };
std::array<std::string, 7> ProfileHeaderTexts(ProfileKind kind, const ProfileClock& clock,
                                              const ProfileHeaderFacts& facts);

// Where a profile file named by the user or by a document is written. A relative name stays inside the
// degrader folder (leading ".." and root parts are dropped); an absolute name is kept. A name that was not
// chosen in a save dialog during this run of the program is written only after the user agreed to
// "Overwrite <path>?": a document may name any file.
struct ProfileWritePlace {
    std::string path;
    bool askFirst = true;
};
ProfileWritePlace ResolveProfileWritePlace(const std::string& degraderFolder, const std::string& name,
                                           const std::set<std::string>& chosenThisRun);
// The full path the profile files are read from and written to: relative names in the degrader folder.
std::string ProfilePathInFolder(const std::string& degraderFolder, const std::string& name);
// The name as it is stored: relative to the degrader folder when it lies there.
std::string ProfileNameToStore(const std::string& degraderFolder, const std::string& path);

// What a profile read means for the dialog's current profile.
struct ProfileReadVerdict {
    bool taken = false;        // the profile was read
    bool eraseCurrent = false; // a file that is broken inside: the current profile is erased
    std::string caption;       // the message, when there is one ("Error = <code>" for a broken file)
    std::string text;
};
ProfileReadVerdict JudgeProfileRead(int code, const std::string& path);

} // namespace zefo
