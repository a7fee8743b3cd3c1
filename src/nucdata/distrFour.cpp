#include "nucdata/distrFour.h"

#include "nucdata/kinematics.h"
#include "options/Options.h"

#include <algorithm>
#include <cstring>

namespace zefo {

namespace {
constexpr const char* kCoordinateNames[distrFour::kCoordinateCount] = {
    "e4I", "e4P", "e4E", "e4X", "e4Y", "e4AX", "e4AY", "e4Pd",
    "e4Pu", "e4Ed", "e4Eu", "e4dXd", "e4dXu", "e4dYd", "e4dYu",
};

int binsForMode(const Options& options, int mode)
{
    return mode == 2 ? options.secondaryTarget.NPforST : options.values.Distribution_NPsimple;
}

bool axisPermitted(int mode, int a)
{
    switch (mode) {
    case 0:
    case 2:
        return a >= 1 && a <= 6;
    case 1:
        return a >= 1 && a <= 6 && a != 4 && a != 5;
    default:
        return false;
    }
}

// The smallest and largest x of the points whose value is not 0 (LowestNonZeroX and HighestNonZeroX) on a
// grid that rises: the first and the last such point. positive: whether a value is above 0. false (nothing
// found out) when the grid does not rise from point to point or no value is 0 or more than 0.
bool nonZeroRangeOnRisingGrid(const distribution2& axis, const double* values, double& lo, double& hi,
                              bool& positive)
{
    const int n = axis.GetNumberOfBins();
    const double* x = axis.GetGrid();
    for (int i = 1; i <= n; ++i)
        if (!(x[i - 1] <= x[i]))
            return false;
    int first = 0;
    while (first <= n && values[first] == 0.0)
        ++first;
    if (first > n)
        return false;
    int last = n;
    while (values[last] == 0.0)
        --last;
    lo = x[first];
    hi = x[last];
    positive = false;
    for (int i = first; i <= last && !positive; ++i)
        positive = values[i] > 0.0;
    return true;
}

} // namespace

const char* distrFour::CoordinateName(int i)
{
    return i >= 0 && i < kCoordinateCount ? kCoordinateNames[i] : "";
}

distrFour::distrFour(const Options& options, int n, int mode) : distrFour(n, mode, binsForMode(options, mode)) {}

distrFour::distrFour(int n, int mode, int bins)
    : m_coordinates(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(kCoordinateCount)))),
      m_mode(mode), m_bins(bins), m_fragment(14, -1, -1, 1)
{
    AllocateMissing();
}

distrFour::distrFour(const distrFour& other)
    : m_coordinates(other.m_coordinates.size()), m_mode(other.m_mode), m_bins(other.m_bins),
      m_axis(other.m_axis), m_ready(other.m_ready), m_fragment(other.m_fragment), m_block(other.m_block)
{
    for (std::size_t i = 0; i < m_coordinates.size(); ++i)
        m_coordinates[i] = std::make_unique<distribution2>(*other.m_coordinates[i]);
}

distrFour::~distrFour() { FreeAll(); }

void distrFour::AllocateMissing()
{
    for (std::size_t i = 0; i < m_coordinates.size(); ++i)
        if (!m_coordinates[i])
            m_coordinates[i] = std::make_unique<distribution2>(0.0, 1.0, m_bins, kCoordinateNames[i]);
}

void distrFour::FreeAll()
{
    for (auto& spectrum : m_coordinates)
        spectrum.reset();
}

void distrFour::Rebuild(const Options& options)
{
    const int bins = binsForMode(options, m_mode);
    const bool complete = std::all_of(m_coordinates.begin(), m_coordinates.end(),
                                      [](const auto& spectrum) { return spectrum != nullptr; });
    if (bins != m_bins || !complete) {
        FreeAll();
        m_bins = bins;
        AllocateMissing();
        m_blanks.clear();
        return;
    }
    // The same bins: each spectrum takes the state of a new one in its own storage (the target block
    // rebuilds its sets for every fragment it transports).
    if (m_blanks.size() != m_coordinates.size()
        || (!m_blanks.empty() && m_blanks.front()->GetNumberOfBins() != m_bins)) {
        m_blanks.clear();
        for (std::size_t i = 0; i < m_coordinates.size(); ++i)
            m_blanks.push_back(std::make_unique<distribution2>(0.0, 1.0, m_bins, kCoordinateNames[i]));
    }
    for (std::size_t i = 0; i < m_coordinates.size(); ++i)
        m_coordinates[i]->Assign(*m_blanks[i]);
}

void distrFour::SetAxis(int a, bool realign)
{
    if (!axisPermitted(m_mode, a) || a >= Count())
        return;
    const int c = m_axis;
    if (a != c) {
        m_axis = a;
        // Spectrum a holds coordinate a against c; its inverse is coordinate c against a.
        distribution2& previous = Spectrum(c);
        previous.Assign(Spectrum(a));
        previous.SwapXY();
        // A falling grid is turned around once, on the previous axis, and the others take it turned with
        // their values reversed: what MakeIncreasing would make of each (a grid of mixed direction is
        // sorted by each spectrum's own MakeIncreasing below).
        const int last = previous.GetNumberOfBins();
        bool falling = previous.Direction() < 0 && previous.GetGridX(0) > previous.GetGridX(last);
        for (int i = 0; i < Count() && falling; ++i)
            falling = Spectrum(i).GetNumberOfBins() == last;
        if (falling)
            previous.EnsureAscending();
        // With realign, the spectra the synchronisation resamples from the new grid onto the even one (all
        // but the new axis) take the grid from the previous axis's spectrum there instead of each taking a
        // copy here; on a rising grid MakeIncreasing would only set their ranges, which the copy sets.
        const bool deferred = realign && previous.Direction() > 0;
        for (int i = 0; i < Count(); ++i) {
            // Named again where the name changed (the previous axis took a's): a comparison of the C
            // strings is SetUnit's own test without its call (no unit text holds a zero byte).
            if (std::strcmp(Spectrum(i).GetUnitText(), kCoordinateNames[i]) != 0)
                Spectrum(i).SetUnit(kCoordinateNames[i]);
            if (i != c) {
                if (falling) {
                    double* values = Spectrum(i).GetValues();
                    std::reverse(values, values + last + 1);
                }
                if (!deferred || i == a)
                    Spectrum(i).CopyGrid(previous);   // spectrum a becomes the identity
                else
                    Spectrum(i).ResetStatistics();   // as the copy would (the intensity's maximum is read)
            }
        }
        m_ready = false;
        if (deferred) {
            syncToAxis(&previous);
            return;
        }
        MakeAllIncreasing();
    }
    if (realign)
        SyncToAxis();
}

bool distrFour::SyncToAxis() { return syncToAxis(nullptr); }

bool distrFour::syncToAxis(const distribution2* gridOwner)
{
    if (m_ready)
        return true;
    distribution2& axis = Spectrum(m_axis);
    const double* intensity = Spectrum(kIntensity).GetValues();
    double lo = 0.0, hi = 0.0;
    bool positive = false;
    if (!nonZeroRangeOnRisingGrid(axis, intensity, lo, hi, positive)) {
        lo = axis.LowestNonZeroX(intensity);
        hi = axis.HighestNonZeroX(intensity);
    }
    if (hi <= lo) {
        lo = axis.Low();
        hi = axis.High();
    }
    // A positive intensity is what IsValid asks; its search for the maximum (kept by the intensity) is
    // needed only when the set fails or the intensity is the axis, since the resampling below forgets it.
    if (!(positive && m_axis != kIntensity) && !IsValid()) {
        if (gridOwner)
            for (int i = 0; i < Count(); ++i)
                if (i != m_axis && &Spectrum(i) != gridOwner)
                    Spectrum(i).CopyGrid(*gridOwner);
        m_ready = false;
        return false;
    }
    axis.SetRange(lo, hi);
    // The spectra share their grid: resampled together, the intervals found once (the intensity's
    // log-linear resampling takes those of the linear ones).
    m_resampled.clear();
    for (int i = 0; i < Count(); ++i)
        if (i != m_axis && i != kIntensity)
            m_resampled.push_back(&Spectrum(i));
    const int count = static_cast<int>(m_resampled.size());
    distribution2* logarithmic = m_axis != kIntensity ? &Spectrum(kIntensity) : nullptr;
    if (gridOwner)
        distribution2::ResampleFromGridOntoGrid(m_resampled.data(), count, logarithmic, *gridOwner, axis, false,
                                                true, m_intervals);
    else
        distribution2::ResampleOntoSharedGrid(m_resampled.data(), count, logarithmic, axis, false, true,
                                              m_intervals);
    axis.FillWithAbscissae();
    if (m_axis != kIntensity)
        Spectrum(kIntensity).RepairNegativeBins();
    m_ready = true;
    return true;
}

void distrFour::AlignAll()
{
    const distribution2& axis = Spectrum(m_axis);
    for (int i = 0; i < Count(); ++i)
        if (i != m_axis)
            Spectrum(i).CopyGrid(axis);
    SetAxisValues();
    m_ready = false;
}

void distrFour::ClearAll()
{
    SetAxisValues();
    for (int i = 0; i < Count(); ++i)
        if (i != m_axis)
            Spectrum(i).Clear();
}

void distrFour::SetAxisValues()
{
    distribution2& axis = Spectrum(m_axis);
    for (int j = 0; j <= axis.GetNumberOfBins(); ++j)
        axis.SetBin(j, axis.GetGridX(j));
}

bool distrFour::MakeAllIncreasing()
{
    bool all = true;
    for (auto& spectrum : m_coordinates)
        all = spectrum->MakeIncreasing() && all;
    return all;
}

bool distrFour::IsValid() { return Count() > 0 && Spectrum(kIntensity).MaxValue() > 0.0; }

void distrFour::Assign(const distrFour& other)
{
    if (this == &other)
        return;
    if (Count() != other.Count() || m_bins != other.m_bins) {
        FreeAll();
        m_coordinates.resize(other.m_coordinates.size());
        m_bins = other.m_bins;
        AllocateMissing();
    }
    for (int i = 0; i < Count(); ++i)
        Spectrum(i).Assign(other.Spectrum(i));
    m_mode = other.m_mode;
    m_axis = other.m_axis;
    m_ready = other.m_ready;
    m_fragment.Assign(other.m_fragment);
}

int distrFour::AssignResampled(distrFour& other)
{
    if (Count() != other.Count())
        return -777;
    if (m_bins == other.m_bins) {
        Assign(other);
        return 1;
    }
    SyncToAxis();
    m_axis = other.m_axis;
    m_fragment.Assign(other.m_fragment);
    if (other.m_bins > m_bins) {
        // Every k-th point of the finer set.
        const int k = other.m_bins / m_bins;
        for (int i = 0; i < Count(); ++i) {
            distribution2& target = Spectrum(i);
            const distribution2& source = other.Spectrum(i);
            for (int j = 0; j <= m_bins; ++j)
                target.SetPoint(j, source.GetGridX(k * j), source.GetBin(k * j));
            target.SyncRange();
        }
    } else {
        // The coarser set evaluated on an even grid over its axis range.
        const distribution2& otherAxis = other.Spectrum(other.m_axis);
        const double low = otherAxis.Low(), high = otherAxis.High();
        for (int i = 0; i < Count(); ++i) {
            distribution2& target = Spectrum(i);
            distribution2& source = other.Spectrum(i);
            target.SetRange(low, high);
            for (int j = 0; j <= m_bins; ++j)
                target.SetBin(j, source.InterpolateAt(target.GetGridX(j), 2, false, false));
        }
    }
    return 1;
}

namespace {
// Column `to` with its lower and upper spreads from column `from` and its spreads, point by point:
// to = g(from), down = g(from) - g(from - from down), up = g(from + from up) - g(from) (spreads not below 0).
// With clear, a point whose from or to is negative has from cleared and gets 0 everywhere.
template <typename Convert>
void convertColumns(distrFour& set, const int (&from)[3], const int (&to)[3], bool clear, Convert g)
{
    distribution2& source = set.Spectrum(from[0]);
    for (int j = 0; j <= set.Bins(); ++j) {
        double x = source.GetBin(j);
        double y = g(x);
        if (clear && (x < 0.0 || y < 0.0)) {
            source.SetBin(j, 0.0);
            x = y = 0.0;
        }
        set.Spectrum(to[0]).SetBin(j, y);
        set.Spectrum(to[1]).SetBinNonNegative(j, y - g(x - set.Spectrum(from[1]).GetBin(j)));
        set.Spectrum(to[2]).SetBinNonNegative(j, g(x + set.Spectrum(from[2]).GetBin(j)) - y);
    }
}
} // namespace

void distrFour::MomentumFromEnergy(const Options& options, const NuclearData& data, bool clear)
{
    if (Count() < kCoordinateCount)
        return;
    const double mass = m_fragment.GetIonMass(data, options.option);
    convertColumns(*this, {kEnergy, kEnergyDown, kEnergyUp}, {kMomentum, kMomentumDown, kMomentumUp}, clear,
                   [mass](double T) { return MomentumFromEnergyPerNucleonOfMass(mass, T, 0.0); });
}

void distrFour::EnergyFromMomentum(const Options& options, const NuclearData& data, bool clear)
{
    if (Count() < kCoordinateCount)
        return;
    const double mass = m_fragment.GetIonMass(data, options.option);
    convertColumns(*this, {kMomentum, kMomentumDown, kMomentumUp}, {kEnergy, kEnergyDown, kEnergyUp}, clear,
                   [mass](double P) { return EnergyFromMomentumAndMass(mass, P, 0.0); });
}

double distrFour::SigmaOf(int i)
{
    if (i == kIntensity || i < 0 || i >= Count())
        return -777.0;
    if (i == m_axis)
        return Spectrum(kIntensity).Sigma();
    distribution2 weighted(Spectrum(kIntensity));
    weighted.SetGrid(Spectrum(i).GetValues());
    return weighted.PointMoments();
}

} // namespace zefo
