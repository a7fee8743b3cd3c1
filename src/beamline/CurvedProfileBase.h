#pragma once
// A shaped degrader that a wedge block can carry instead of a plane wedge: a curved profile (a bent foil of
// constant thickness crossed at a slope that varies across the beam) or a custom shape (a thickness profile
// given point by point). Three distributions over the transverse position x (mm) share one grid from
// -offset to extent - offset: the surface height H(x) in mm, the thickness T(x) crossed at x in micron and
// the reduced slope dH/dx. The profile "is loaded" when its distributions exist.
//
// Degrader profile file (text, one record per line):
//     ; <text 0>            seven header lines "; " + text; text 0 holds "Version ", text 4 the caption
//     ...                   of the settings line (it begins with 'N'), text 5 the settings: point count N
//     ; <text 6>            (16..1024), offset, extent, maximum (mm) and thickness (micron)
//     ;========================== curved degrader ===============================
//     ; N	X(mm)	Thick(um)	H(mm)	Tan(reduced)
//     0	-10.0000	512.3000	0.0000	-0.2	one line per point i = 0..N: i, x, thickness, height, slope
//
// The core shows no messages: SaveToFile and LoadFromFile return codes, and SaveMessage / LoadMessage give
// the texts that the degrader dialogs show for them (caption: the path, stop icon).
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zefo {

class distribution;

class CurvedProfileBase {
public:
    static constexpr int kTextCount = 7;
    static constexpr int kVersionText = 0;
    static constexpr int kCaptionText = 4;
    static constexpr int kSettingsText = 5;
    static constexpr int kCommentText = 6;
    static constexpr int kMinPoints = 16;     // point counts a profile file may give
    static constexpr int kMaxPoints = 1024;
    static constexpr double kMinOffset_mm = 0.005;
    static constexpr double kMinExtent_mm = 0.01;

    // Variants.
    static constexpr int kCurved = 0;
    static constexpr int kCustom = 1;

    // Results of the file routines (the data-line codes add the index k of the offending line).
    static constexpr int kRead = 1;
    static constexpr int kCannotOpen = -1;
    static constexpr int kNotProfileFile = -2;
    static constexpr int kEmptyFile = -3;
    static constexpr int kShortHeader = -4;
    static constexpr int kNoCaption = -5;
    static constexpr int kBadCaption = -6;
    static constexpr int kNoSettings = -7;      // no settings text, or a settings value that is not finite
    static constexpr int kBadPointCount = -8;
    static constexpr int kNotSavable = -9;      // SaveToFile: the profile lacks what a profile file needs
    static constexpr int kBadIndex = -100;
    static constexpr int kEndedAfter = -10;     // -(10 + k): the file ended after data index k
    static constexpr int kNoPosition = -200;    // -(200 + k): data line k lacks the x position
    static constexpr int kNoThickness = -300;   // -(300 + k): ... the thickness
    static constexpr int kNoHeight = -400;      // -(400 + k): ... the height
    static constexpr int kNoSlope = -500;       // -(500 + k): ... the slope

    virtual ~CurvedProfileBase();
    CurvedProfileBase(const CurvedProfileBase& other);
    CurvedProfileBase& operator=(const CurvedProfileBase& other);   // CopyFrom

    // Deletes the three distributions and the seven texts.
    void Clear();
    // With clear, Clear first. nPoints <= 0 takes the fixed default bin count of distribution; the offset is
    // raised to at least 0.005 mm, the extent to 0.01 mm. Creates the three distributions (values 0) over
    // -offset .. extent - offset.
    void SetShape(int nPoints, double offset_mm, double extent_mm, bool clear);
    // Moves the grid of all three distributions to -offset .. extent - offset (values kept, offset and
    // extent clamped as in SetShape). False when the profile is not loaded.
    bool SetRange(double offset_mm, double extent_mm);
    // Scales the profile to the thickness |t| (micron) on the axis: thickness i = 1 / cos(atan(slope i)),
    // times t / T(0). Sets the maximum height, the offset and extent from the grid and the effective wedge
    // angle at x = 0; a curved profile's thickness becomes its thinnest point. Returns 0 when the profile is
    // not loaded (only the thickness is stored and the angle and maximum become 0), else 1.
    int SetThickness(double thickness_um);
    // Clear, then copies of other's distributions (those it has), its variant, texts and numbers.
    void CopyFrom(const CurvedProfileBase& other);
    // Stores a copy of text at index 0..6, without a final line feed (a one-character text keeps it).
    // Returns the stored copy; null, with nothing changed, for an index outside 0..6 or a null text.
    const char* SetText(int index, const char* text);
    const char* GetText(int index) const;   // null when the text does not exist

    // Writes the profile file. With file given, writes at its current position and leaves it open (the
    // document writer embeds profiles); otherwise writes path atomically (a failed save keeps the old file).
    // kRead (1) or kCannotOpen (-1); kNotSavable, with nothing written, when LoadFromFile would refuse what
    // would be written: no points, a text 0 without "Version ", a text 4 not beginning with 'N', a text 5
    // whose point count is not the profile's or that holds a number that is not finite, or a point that
    // is not finite. Unset texts are written as empty lines, line breaks in texts 0..5 as blanks.
    [[nodiscard]] int SaveToFile(const char* path, std::FILE* file = nullptr) const;
    // Reads a profile file (lines end in LF, CR LF or CR; a header text starts after the ';' and one blank
    // there). With file given, reads from its current position up to the last data line and leaves it
    // open; otherwise opens path. kRead (1) or a negative code (see the constants). The profile
    // changes only on success; the angle is not recomputed (SetThickness does that when the owner takes the
    // profile).
    [[nodiscard]] int LoadFromFile(const char* path, std::FILE* file = nullptr);

    // The texts the dialogs show for a code of SaveToFile / LoadFromFile; empty when the code has none.
    static std::string SaveMessage(int result);
    static std::string LoadMessage(int result);

    bool isLoaded() const { return m_height != nullptr; }
    int variant() const { return m_variant; }
    // The distributions; null when the profile is not loaded.
    distribution* heightDistribution() const { return m_height.get(); }         // H(x), mm
    distribution* thicknessDistribution() const { return m_thickness.get(); }   // T(x), micron
    distribution* slopeDistribution() const { return m_slope.get(); }           // dH/dx
    double thickness_um() const { return m_thickness_um; }
    double offset_mm() const { return m_offset_mm; }
    double extent_mm() const { return m_extent_mm; }
    double maximum_mm() const { return m_maximum_mm; }
    double angle_mrad() const { return m_angle_mrad; }   // effective wedge angle at x = 0

protected:
    explicit CurvedProfileBase(int variant);

private:
    void swapWith(CurvedProfileBase& other) noexcept;
    int readFrom(std::FILE* in);
    bool savable() const;
    void writeTo(std::FILE* out) const;

    std::array<std::optional<std::string>, kTextCount> m_texts;
    std::unique_ptr<distribution> m_height;
    std::unique_ptr<distribution> m_thickness;
    std::unique_ptr<distribution> m_slope;
    double m_thickness_um = 0.0;
    double m_offset_mm = 0.0;
    double m_extent_mm = 0.0;
    double m_maximum_mm = 0.0;
    double m_angle_mrad = 0.0;
    int m_variant = kCurved;
};

} // namespace zefo
