/*
 * Keeps the ray-file settings within the limits of their tables. Numbers and axis choices move to
 * the nearest limit, while switches and selectors fall back to a fixed value; both helpers add to
 * one count of changes. Assign uses this check after copying, and SetMode sets the fixed layout
 * that goes with a positive mode.
 */
#include "options/s_RayFileData.h"

#include <algorithm>

namespace zefo {

namespace {

// value into lo..hi; counts a change.
void clampInto(int& value, int lo, int hi, int& changes)
{
    const int clamped = std::clamp(value, lo, hi);
    if (clamped != value) {
        value = clamped;
        ++changes;
    }
}

// A value outside lo..hi becomes fallback.
void resetOutside(int& value, int lo, int hi, int fallback, int& changes)
{
    if (value < lo || value > hi) {
        value = fallback;
        ++changes;
    }
}

} // namespace

void s_RayFileData::Assign(const s_RayFileData& other)
{
    *this = other;
    // The source may hold values out of range, so the check follows the copy; its count is
    // dropped.
    ClampToTables();
}

void s_RayFileData::SetMode(int mode)
{
    // A negative argument keeps the present mode but still applies the layout below if that mode
    // is positive.
    if (mode >= 0)
        Mode = mode;
    // Mode 0 keeps the user's own layout.
    if (Mode <= 0)
        return;
    Nlocations = 1;
    Nfields = kFieldKinds;
    order = kInputRaysOrder;
    WriteRays = 0;
    Unit = 0;
    Ncolumn = 0;
}

int s_RayFileData::ClampToTables()
{
    int changes = 0;
    for (int& kind : order)
        clampInto(kind, 0, kQuantities - 1, changes);
    for (int& location : locat)
        clampInto(location, 0, 1 << 30, changes);
    clampInto(Nfields, 1, kFieldKinds, changes);
    clampInto(Nlocations, 1, kLocations, changes);
    clampInto(Nrays, 1, kMaxRays, changes);
    resetOutside(Separator, 0, kSeparators - 1, 0, changes);
    resetOutside(Mode, 0, kModes - 1, 0, changes);
    clampInto(X_axis, 0, kQuantities - 1, changes);
    clampInto(Y_axis, 0, kQuantities - 1, changes);
    resetOutside(WriteRays, 0, 1, 0, changes);
    resetOutside(Unit, 0, 1, 0, changes);
    // Unlike the switches above, an invalid value becomes 1 here, not 0.
    resetOutside(Ncolumn, 0, 1, 1, changes);
    return changes;
}

} // namespace zefo
