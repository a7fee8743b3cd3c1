#pragma once
// The logic of the acceptances-and-slits dialog of one block, without the window. The block's two slit
// records are edited in place (the sliders and limit editors move them at once) and put back exactly by
// Restore; the shapes, use flags, show flags and angular acceptances stay here until Apply writes them.
//
// Sliders work in whole millimetres. The horizontal pair shows the edges as they are; the vertical pair
// grows downwards, so each edge is shown mirrored about the aperture centre (2c - edge). One poll applies at
// most one slider change: X upper, X lower, Y upper, Y lower, in that order; a dragged edge stops 1 mm short
// of the other one, while a typed edge pushes the other one in front of it.
//
// Units: slits and apertures mm, angular acceptances (half-angles) mrad, dispersions mm/% and mrad/%,
// momentum acceptances %, solid angles msr.
#include "beamline/s_slit_one.h"
#include "beamline/s_slit_pair.h"

namespace zefo {

class BLOCK;
class BLOCK_Optic;

class SlitDialogModel {
public:
    enum Dispersion : int { kXD = 0, kYD = 1, kAD = 2, kBD = 3 };   // (x|d), (y|d), (a|d), (b|d)
    struct Sliders { int lower = 0; int upper = 0; };               // positions of one plane's two sliders
    struct SliderRange { int minimum = 0; int maximum = 0; int step = 1; };

    static constexpr const char* kMixedShapeMessage =
        "X and Y slits in the\nElliptical mode should\nbe together turned on,\nor turned off.\nCheck settings!";

    // Saves both slit records, reads the block's settings and finds the dispersions: those of the block or
    // of the nearest enabled optical block before it (0 without one; each below 0.001 in magnitude is 0).
    // Stored edges outside their aperture are pulled inside (the saved copies keep them as they were).
    explicit SlitDialogModel(BLOCK& block);

    BLOCK& block() const { return m_block; }
    BLOCK_Optic* optic() const { return m_optic; }   // null for a matter block
    bool isMatter() const;
    // Strippers, wedges and rotations have no slits to set here: the dialog closes at once.
    bool closesAtOnce() const;
    double dispersion(int which) const { return m_dispersion[which]; }

    s_slit_one& slit(int plane) const { return plane == 0 ? *m_pair.x : *m_pair.y; }   // the block's record
    const s_slit_one& saved(int plane) const { return m_saved[plane ? 1 : 0]; }

    // What OK writes to the block.
    int slitShape = s_slit_pair::kRectangle;
    int apertureShape = s_slit_pair::kRectangle;
    int angularShape = s_slit_pair::kRectangle;
    bool slitsUsed[2] = {false, false};
    bool apertureUsed[2] = {false, false};
    bool shown[2] = {false, false};
    bool angularUsed[2] = {false, false};   // a matter block has none: shown cleared, cleared at OK
    double angularAcceptance[2] = {0.0, 0.0};   // mrad, horizontal and vertical

    // The sliders of a plane: range from the aperture limits (whole mm), ticks, and where they stand.
    SliderRange sliderRange(int plane) const;
    Sliders sliders(int plane) const;
    // Applies the first slider that differs from its edge; the plane changed (0 X, 1 Y), or -1.
    int Poll(const Sliders& x, const Sliders& y);
    // The conjoint radio: the slit becomes symmetric about the axis in a symmetric aperture, or free again.
    void SetConjoint(int plane, bool on);
    // Values typed in the limit editor: a slit edge (upper: the lower one gives way; lower: the upper one
    // gives way) or an aperture limit.
    void SetTypedEdge(int plane, bool upper, double value_mm);
    void SetTypedLimit(int plane, bool upper, double value_mm);

    double slitMomentumAcceptance(int plane) const;
    double angularMomentumAcceptance(int plane) const;
    double solidAngle() const;

    // The caption of the box that refuses OK (an elliptical shape with only one plane in use), or null.
    const char* OkRefusal() const;
    // OK: shapes, flags and angular acceptances to the block; the working pair over the block's pair.
    void Apply();
    // Cancel: both slit records exactly as they were when the dialog opened.
    void Restore();

private:
    double edgeAt(int plane, int position) const;

    BLOCK& m_block;
    BLOCK_Optic* m_optic = nullptr;   // not owned
    s_slit_pair m_pair;               // refers to the block's live records
    s_slit_one m_saved[2];
    double m_dispersion[4] = {0.0, 0.0, 0.0, 0.0};
};

} // namespace zefo
