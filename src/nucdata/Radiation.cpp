/*
 * Builds a network of nuclides linked by decay and evaluates how fast their yields change, for an
 * integrator. Construction gives each accepted nuclide a slot, creates its element, then links
 * daughters before parents, since the parent links are derived from the daughter slots. Codes,
 * elements, yields and the forwarding buffer share the slot index. The element rates and
 * irradiationEnd must be set before DecayChainDerivative can implant anything. Nuclides decaying
 * faster than lambdaMax are eliminated, and with conservation on their implanted rate goes to
 * their descendants.
 */
#include "nucdata/Radiation.h"

#include "nucdata/nuclide_status_grids.h"
#include "options/s_option.h"

#include <algorithm>
#include <utility>

namespace zefo {

namespace {

// The derivative that marks an eliminated element: its yield is driven below zero and cleared after every
// output time.
constexpr double kEliminatedDerivative = -1e30;
// Generations an implantation rate is passed through eliminated nuclides before it is dropped.
constexpr int kMaxForwardDepth = 64;

std::size_t listLength(const std::int16_t* list)
{
    std::size_t n = 0;
    if (list)
        while (list[n] > 0)
            ++n;
    return n;
}

} // namespace

Radiation::Radiation(const std::int16_t* list, const DecayChainSources& sources, const s_option& settings)
{
    build(list, listLength(list), sources, settings);
}

Radiation::Radiation(const std::vector<std::int16_t>& list, const DecayChainSources& sources,
                     const s_option& settings)
{
    // The list may or may not carry its end mark.
    std::size_t n = 0;
    while (n < list.size() && list[n] > 0)
        ++n;
    build(list.data(), n, sources, settings);
}

void Radiation::build(const std::int16_t* list, std::size_t n, const DecayChainSources& sources,
                      const s_option& settings)
{
    slotOfCode.assign(kNuclideCodeCount, kNoSlot);
    SetHalfLifeBounds(settings);

    // The nuclide table: the qualifying nuclides in list order, or over the chart Z by Z.
    const auto status = [&sources](int Z, int N) { return sources.status ? sources.status(Z, N) : 0; };
    if (list) {
        for (std::size_t k = 0; k < n; ++k) {
            const int code = list[k];
            // A repeated code keeps its first slot, and a code past the chart is skipped before it
            // can index the table.
            if (code >= kNuclideCodeCount || slotOfCode[static_cast<std::size_t>(code)] != kNoSlot)
                continue;
            const int Z = ZOfCode(code), N = NOfCode(code);
            if (Z < 1 || status(Z, N) <= 0)
                continue;
            slotOfCode[static_cast<std::size_t>(code)] = static_cast<std::int16_t>(codes.size());
            codes.push_back(static_cast<std::int16_t>(code));
        }
    } else {
        for (int Z = 1; Z <= kChainMaxZ; ++Z)
            for (int N = 0; N <= kChainMaxN; ++N)
                if (status(Z, N) != 0) {
                    slotOfCode[static_cast<std::size_t>(NuclideCode(Z, N))] = static_cast<std::int16_t>(codes.size());
                    codes.push_back(NuclideCode(Z, N));
                }
    }
    count = static_cast<int>(codes.size());
    elements.reserve(codes.size());
    for (const std::int16_t code : codes)
        elements.emplace_back(ZOfCode(code), NOfCode(code), sources);

    // Daughters, then parents in slot order; a fourth parent is dropped.
    for (RadElement& e : elements) {
        const int Z = ZOfCode(e.code), N = NOfCode(e.code);
        const int modes[2] = {e.mode1, e.mode2};
        for (int k = 0; k < 2; ++k) {
            if (modes[k] <= kModeStable)
                continue;
            const int d = DaughterCode(Z, N, modes[k]);
            // Markers and kNoSlot are negative and stored as they are; a daughter inside the chart
            // but outside the chain becomes kNoSlot as well.
            e.daughters[k].slot = d >= 0 ? static_cast<std::int16_t>(SlotOfCode(d)) : static_cast<std::int16_t>(d);
        }
    }
    for (int i = 0; i < count; ++i) {
        for (const DaughterLink& link : elements[static_cast<std::size_t>(i)].daughters) {
            if (link.slot < 0 || link.slot >= count)
                continue;
            RadElement& daughter = elements[static_cast<std::size_t>(link.slot)];
            if (daughter.parentCount >= 3)
                continue;
            daughter.parents[daughter.parentCount++] = {static_cast<std::int16_t>(i), link.branching};
        }
    }
    y.assign(codes.size(), 0.0);
    m_forward.assign(codes.size(), 0.0);
}

std::pair<double, double> Radiation::HalfLifeBounds(const s_option& settings)
{
    double lo = std::clamp(settings.RadiationRes_T12min, 1e-20, 1e19);
    double hi = std::clamp(settings.RadiationRes_T12max, 1e-19, 1e20);
    // T12min = 100 and T12max = 1 come back as {1, 100}. Both lower clamps are above zero, which
    // the divisions in SetHalfLifeBounds rely on.
    if (hi < lo)
        std::swap(lo, hi);
    return {lo, hi};
}

// Bounds of 1 s and 100 s give lambdaMax 0.693 and lambdaMin 0.00693. The elements keep their own
// lambda, so the bounds can change without a rebuild.
void Radiation::SetHalfLifeBounds(const s_option& settings)
{
    const auto [lo, hi] = HalfLifeBounds(settings);
    lambdaMin = kChainLn2 / hi;
    lambdaMax = kChainLn2 / lo;
    m_conservation = settings.RadiationRes_Conservation != 0;
}

int Radiation::SlotOf(int Z, int N) const
{
    // Without the N test, (5, 200) would share code 1200 with (6, 0) and return its slot.
    if (Z < 1 || Z > kChainMaxZ || N < 0 || N > kChainMaxN)
        return kNoSlot;
    return slotOfCode[static_cast<std::size_t>(NuclideCode(Z, N))];
}

int Radiation::SlotOfCode(int code) const
{
    return code >= 0 && code < kNuclideCodeCount ? SlotOf(ZOfCode(code), NOfCode(code)) : kNoSlot;
}

void Radiation::ResetRatesAndYields()
{
    for (RadElement& e : elements)
        e.rate = 0.0;
    std::fill(y.begin(), y.end(), 0.0);
}

void Radiation::ZeroBelow(double threshold)
{
    threshold = std::max(threshold, 0.0);
    for (double& v : y)
        if (v < threshold)
            v = 0.0;
}

// Negative yields are summed too, so run ZeroBelow first when eliminated slots may have been
// driven below zero.
double Radiation::TotalYield() const
{
    double sum = 0.0;
    for (const double v : y)
        sum += v;
    return sum;
}

double Radiation::Activity() const
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double lambda = elements[static_cast<std::size_t>(i)].lambda;
        if (y[static_cast<std::size_t>(i)] > 0.0 && lambda > lambdaMin)
            sum += lambda * y[static_cast<std::size_t>(i)];
    }
    return sum;
}

int Radiation::CollectResidues(std::vector<std::int16_t>* list)
{
    residueCount = 0;
    for (int i = 0; i < count; ++i) {
        if (y[static_cast<std::size_t>(i)] <= 0.0)
            continue;
        ++residueCount;
        if (list)
            list->push_back(codes[static_cast<std::size_t>(i)]);
    }
    return residueCount;
}

// Adds up decay loss, implantation and parent feed per slot, then hands on the rates implanted
// into eliminated nuclides. Calls write m_forward and derivativeCalls, so one Radiation cannot
// serve two threads at once. dydt must not overlap yields, which later slots still read for their
// parents.
void Radiation::DecayChainDerivative(double t, const double* yields, double* dydt)
{
    ++derivativeCalls;
    double* F = m_forward.data();
    const bool implanting = t < irradiationEnd;
    for (int i = 0; i < count; ++i) {
        const RadElement& e = elements[static_cast<std::size_t>(i)];
        // A negative yield counts as zero; otherwise -lambda * y would turn positive and create
        // atoms.
        double d = yields[i] > 0.0 && e.lambda > lambdaMin ? -e.lambda * yields[i] : 0.0;
        F[i] = 0.0;
        if (implanting && e.rate > 0.0) {
            d += e.rate;
            F[i] = e.rate;
        }
        // The marker overwrites the implanted rate in d, so for an eliminated slot it survives
        // only in F[i]. Other slots already have it in d, and keeping F[i] would count it twice.
        if (e.lambda > lambdaMax)
            d = kEliminatedDerivative;
        else
            F[i] = 0.0;
        for (int k = 0; k < e.parentCount; ++k) {
            const int p = e.parents[k].slot;
            const double lp = elements[static_cast<std::size_t>(p)].lambda;
            if (yields[p] > 0.0 && lp > lambdaMin)
                d += lp * e.parents[k].branching * yields[p];
        }
        dydt[i] = d;
    }
    if (!m_conservation)
        return;
    // The recursion may empty a later slot early: with 100 of its own pending and 30 arriving, it
    // passes on 130 at once and is skipped here.
    for (int j = 0; j < count; ++j)
        if (F[j] != 0.0)
            forwardEliminatedRate(j, dydt, 0);
}

void Radiation::forwardEliminatedRate(int j, double* dydt, int depth)
{
    double* F = m_forward.data();
    const RadElement& e = elements[static_cast<std::size_t>(j)];
    const double x = F[j];
    // Cleared before the shares go out, because a decay loop can lead back to j, and only what
    // arrives then may be passed on again.
    F[j] = 0.0;
    if (x <= 0.0 || e.mode1 <= 0)
        return;
    giveToDaughter(e.daughters[0].slot, x * e.daughters[0].branching, dydt, depth);
    if (e.daughters[1].branching > 0.0)
        giveToDaughter(e.daughters[1].slot, x * e.daughters[1].branching, dydt, depth);
}

void Radiation::giveToDaughter(int d, double x, double* dydt, int depth)
{
    if (d < 0 || d >= count)   // markers, kNoSlot: the share is lost
        return;
    // An eliminated daughter is known by its decay constant rather than by the marker derivative, which a
    // large feed from a parent would have moved off its exact value.
    if (!eliminated(d)) {
        dydt[d] += x;
        return;
    }
    // The share is dropped before it enters m_forward, so reaching the limit leaves nothing
    // pending.
    if (depth >= kMaxForwardDepth)
        return;
    m_forward[static_cast<std::size_t>(d)] += x;
    forwardEliminatedRate(d, dydt, depth + 1);
}

} // namespace zefo
