#pragma once
// The coordinate set of one fragment at one place of the beam line: one tabulated spectrum per coordinate
// (intensity, momentum, energy, positions, angles and their lower and upper spreads), all against a common
// axis coordinate. Spectrum i has the axis coordinate's values as its grid and coordinate i's values as its
// values; the axis spectrum itself holds the identity. Coordinate 0, the intensity, is the weight of the set:
// its non-zero range is the useful axis range and the set is valid only while its maximum is positive.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"
#include "numerics/distribution2.h"

#include <memory>
#include <vector>

namespace zefo {

class BLOCK;
struct Options;
class NuclearData;

class distrFour {
public:
    // The coordinates and their names (the unit texts of the spectra).
    enum Coordinate {
        kIntensity = 0, kMomentum, kEnergy, kX, kY, kAngleX, kAngleY,
        kMomentumDown, kMomentumUp, kEnergyDown, kEnergyUp, kXDown, kXUp, kYDown, kYUp,
        kCoordinateCount
    };
    static const char* CoordinateName(int i);   // "e4I", "e4P", ...; "" outside 0..14

    // n coordinates (at most kCoordinateCount); mode 2 takes the secondary-target bin count ([SecTarget]
    // "NPforST"), the others the default bin count ([Distribution] "NPsimple"). Axis 1 (momentum), not
    // ready; the fragment a placeholder (Z 14) that the transport replaces. The bin counts are those of
    // options (without them: of the options in force).
    distrFour(const Options& options, int n, int mode);
    // The same with the bin count given (a layout that already holds the count it was made for).
    distrFour(int n, int mode, int bins);
    ZEFO_IN_FORCE distrFour(int n, int mode);
    distrFour(const distrFour& other);
    distrFour& operator=(const distrFour& other) { Assign(other); return *this; }
    ~distrFour();

    int Count() const { return static_cast<int>(m_coordinates.size()); }
    int Mode() const { return m_mode; }
    int Bins() const { return m_bins; }
    int AxisCoordinate() const { return m_axis; }
    // Names coordinate a as the axis without touching the spectra (the caller fills them to match); the
    // set is no longer ready.
    void SetAxisCode(int a)
    {
        m_axis = a;
        m_ready = false;
    }
    bool IsReady() const { return m_ready; }
    // After the spectra were changed by hand: the next SyncToAxis brings the set onto its axis again.
    void ClearReady() { m_ready = false; }
    distribution2& Spectrum(int i) { return *m_coordinates[static_cast<std::size_t>(i)]; }
    const distribution2& Spectrum(int i) const { return *m_coordinates[static_cast<std::size_t>(i)]; }
    Celement& Fragment() { return m_fragment; }
    const Celement& Fragment() const { return m_fragment; }
    // The block of the line that the set belongs to: a caller that wants the set at one block names it
    // here (not owned; null when none). The copy constructor copies it; Assign keeps the set's own.
    const BLOCK* Block() const { return m_block; }
    void SetBlock(const BLOCK* block) { m_block = block; }

    // Every empty slot i gets a spectrum over [0, 1] with the set's bins and coordinate i's name.
    void AllocateMissing();
    void FreeAll();
    // FreeAll, the bin count re-read from the options by mode, AllocateMissing.
    void Rebuild(const Options& options);

    // Makes coordinate a the axis when the mode permits it (modes 0 and 2: 1..6; mode 1: 1..6 except 4 and
    // 5); every spectrum then holds its coordinate against a. With realign, SyncToAxis follows.
    void SetAxis(int a, bool realign);
    // The axis coordinate (as AxisCoordinate).
    int GetAxis() const { return m_axis; }
    // Brings the set onto an even grid of the axis over the range where the intensity is not 0. false (and
    // nothing changed) when the intensity has no positive value.
    bool SyncToAxis();
    // Every spectrum other than the axis takes the axis spectrum's grid, the axis spectrum the identity.
    void AlignAll();
    // The axis spectrum the identity, every other spectrum 0.
    void ClearAll();
    void SetAxisValues();
    // MakeIncreasing on every spectrum; true only when every one had to be reordered.
    bool MakeAllIncreasing();
    bool IsValid();

    void Assign(const distrFour& other);
    // Copies other into this set's bin count; -777 when the coordinate counts differ, else 1.
    int AssignResampled(distrFour& other);

    // The momentum columns (1, 7, 8) from the energy columns (2, 9, 10) of every point, and the mirror.
    // With clear, a point of negative energy or momentum is cleared. The fragment's ion mass from the mass
    // tables of data and the ion-mass option of options.
    void MomentumFromEnergy(const Options& options, const NuclearData& data, bool clear);
    void EnergyFromMomentum(const Options& options, const NuclearData& data, bool clear);

    // Spread of coordinate i weighted by the intensity; -777 for i = 0.
    double SigmaOf(int i);

private:
    // SyncToAxis; with gridOwner (not null), the spectra other than the axis are to take gridOwner's grid
    // (SetAxis left them without the copy): the resampling reads it there, and they take it when the set
    // fails.
    bool syncToAxis(const distribution2* gridOwner);

    std::vector<std::unique_ptr<distribution2>> m_coordinates;
    int m_mode = 0;
    int m_bins = 0;
    int m_axis = kMomentum;
    bool m_ready = false;
    Celement m_fragment;
    const BLOCK* m_block = nullptr;
    // The spectra SyncToAxis resamples together, and the intervals they share (kept between calls).
    std::vector<distribution2*> m_resampled;
    distribution2::SharedIntervals m_intervals;
    // New spectra of the set's bins, one per coordinate, whose state Rebuild gives the spectra (made on its
    // first use, not copied).
    std::vector<std::unique_ptr<distribution2>> m_blanks;
};

} // namespace zefo
