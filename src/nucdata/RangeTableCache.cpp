#include "nucdata/RangeTableCache.h"

#include "eloss/stopping.h"
#include "eloss/straggling.h"
#include "nucdata/CIngradient.h"
#include "nucdata/Celement.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/layer_print.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/stopping_power.h"
#include "numerics/interpolation.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "base/made_on_first_use.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace zefo {

namespace {
constexpr std::array<double, kEnergyGridPoints> kEnergyGrid = {
    0.001, 0.002, 0.005, 0.008, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04, 0.045,
    0.05, 0.055, 0.06, 0.07, 0.08, 0.09, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2,
    0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.25,
    1.5, 1.75, 2.0, 2.25, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0,
    6.5, 7.0, 7.5, 8.0, 8.5, 9.0, 9.5, 10.0, 11.0, 12.0, 13.0, 14.0,
    15.0, 16.0, 17.0, 18.0, 19.0, 20.0, 21.0, 22.0, 23.0, 24.0, 25.0, 27.0,
    29.0, 31.0, 33.0, 35.0, 38.0, 41.0, 44.0, 47.0, 50.0, 55.0, 60.0, 65.0,
    70.0, 75.0, 80.0, 85.0, 90.0, 95.0, 100.0, 105.0, 110.0, 115.0, 120.0, 125.0,
    130.0, 135.0, 140.0, 145.0, 150.0, 155.0, 160.0, 165.0, 170.0, 175.0, 180.0, 185.0,
    190.0, 195.0, 200.0, 210.0, 220.0, 230.0, 240.0, 250.0, 260.0, 270.0, 280.0, 290.0,
    300.0, 310.0, 320.0, 330.0, 340.0, 350.0, 360.0, 370.0, 380.0, 390.0, 400.0, 410.0,
    420.0, 430.0, 440.0, 450.0, 460.0, 470.0, 480.0, 490.0, 500.0, 520.0, 540.0, 560.0,
    580.0, 600.0, 620.0, 640.0, 660.0, 680.0, 700.0, 720.0, 740.0, 760.0, 780.0, 800.0,
    820.0, 840.0, 860.0, 880.0, 900.0, 920.0, 940.0, 960.0, 980.0, 1000.0, 1020.0, 1040.0,
    1060.0, 1080.0, 1100.0, 1120.0, 1140.0, 1160.0, 1180.0, 1200.0, 1220.0, 1240.0, 1260.0, 1280.0,
    1300.0, 1320.0, 1340.0, 1360.0, 1380.0, 1400.0, 1420.0, 1440.0, 1460.0, 1480.0, 1500.0, 1520.0,
    1540.0, 1560.0, 1580.0, 1600.0, 1620.0, 1640.0, 1660.0, 1680.0, 1700.0, 1750.0, 1800.0, 1850.0,
    1900.0, 1950.0, 2000.0, 2100.0, 2200.0, 2300.0, 2400.0, 2500.0, 2600.0, 2700.0, 2800.0, 2900.0,
    3000.0, 3200.0, 3400.0, 3600.0, 3800.0, 4000.0, 4200.0, 4400.0, 4600.0, 4800.0, 5000.0, 5250.0,
    5500.0, 6000.0, 6500.0, 7000.0, 7500.0, 8000.0, 8500.0, 9000.0, 9500.0, 10000.0, 11000.0, 12000.0,
    13000.0, 14000.0, 15000.0, 16000.0, 17000.0, 18000.0, 19000.0, 20000.0, 21000.0, 22000.0, 23000.0, 24000.0,
    25000.0, 26000.0, 27000.0, 28000.0, 29000.0, 30000.0, 32000.0, 34000.0, 36000.0, 38000.0, 40000.0, 42000.0,
    44000.0, 46000.0, 48000.0, 50000.0,
};
static_assert(kEnergyGrid[40] == 2.5, "E41 is the anchor energy of the Hubert tables");

constexpr int kAnchorRow = 40;      // R[40] is the range at E41 = 2.5 MeV/u
constexpr int kSegmentBins = kRangeSegmentBins;
constexpr int kMaxTableZ = 200;
// The target's terms of this many materials are kept per cache.
constexpr std::size_t kKeptTargetTerms = 8;

// The energy of integration point i of grid interval b.
double integrationEnergy(int b, int i)
{
    const double low = kEnergyGrid[b - 1];
    const double step = (kEnergyGrid[b] - low) / kSegmentBins;
    return low + i * step;
}

} // namespace

const std::array<double, kEnergyGridPoints>& EnergyGrid() { return kEnergyGrid; }

int RangeTableModelKey(const s_option& option)
{
    return option.Mechanism_EnergyLoss + 10 * option.Mechanism_EnergyStraggling;
}

RangeTableCache& RangeTables(NuclearData& data) { return MadeOnFirstUse(data.rangeTables); }

RangeTableCache::RangeTableCache()
{
    static_assert(kSlots * kEnergyGridPoints <= RangeRowStore::kNoPlace);
    for (auto& slot : m_slots) {
        slot = std::make_unique<RangeTable>();
        slot->rowFits.UseStore(m_rowStore);
    }
}

RangeTableCache::~RangeTableCache() = default;

RangeTargetTerms::RangeTargetTerms(const Compound& material)
    : m_elements(MassFractionElements::Of(material)), m_gas(material.GasFlag()),
      m_energy(static_cast<std::size_t>(kRangeIntegrationPoints)),
      m_terms(static_cast<std::size_t>(kRangeIntegrationPoints) * static_cast<std::size_t>(m_elements.count))
{
    // The points rise in energy: the low ones are the first.
    for (int b = 1; b < kEnergyGridPoints; ++b)
        for (int i = 0; i <= kSegmentBins; ++i)
            if (integrationEnergy(b, i) < kDedxEnergyTermsPositionOnlyFrom_MeVu)
                m_lowPoints = static_cast<std::size_t>(RangeIntegrationPoint(b, i)) + 1;
    const auto count = static_cast<std::size_t>(m_elements.count);
    m_energyTerms.resize(m_lowPoints * count);
    m_lsPosition.resize((static_cast<std::size_t>(kRangeIntegrationPoints) - m_lowPoints) * count);
    std::size_t at = 0;
    for (int b = 1; b < kEnergyGridPoints; ++b)
        for (int i = 0; i <= kSegmentBins; ++i) {
            const double E = integrationEnergy(b, i);
            const auto point = static_cast<std::size_t>(RangeIntegrationPoint(b, i));
            m_energy[point] = E;
            for (const MassFractionElement& e : m_elements) {
                const DedxEnergyTerms energy = DedxEnergyTermsOf(e.Z, E, m_gas);
                if (point < m_lowPoints)
                    m_energyTerms[at] = energy;
                else
                    m_lsPosition[at - m_lowPoints * count] = energy.lsPosition;
                m_terms[at++] = DedxTargetTermsOf(e.Z, e.mass, E, m_gas);
            }
        }
}

namespace {
// Whether two materials' elements in use are the same, Z and mass in ingredient order: with the gas flag,
// what the target's terms of a material are kept under.
bool sameElementsInOrder(const MassFractionElements& a, const MassFractionElements& b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (a.elements[k].Z != b.elements[k].Z || a.elements[k].mass != b.elements[k].mass)
            return false;
    }
    return true;
}
} // namespace

bool RangeTargetTerms::Of(const Compound& material) const
{
    return material.GasFlag() == m_gas && sameElementsInOrder(MassFractionElements::Of(material), m_elements);
}

RangeIntegrand::RangeIntegrand(const Options& options, int Zp_, double Mp_, const Compound& material_,
                               const RangeTargetTerms* targetTerms_)
    : material(material_), Zp(Zp_), Mp(Mp_),
      stopping(options.option, Zp_, Mp_, material_, options.option.Mechanism_EnergyLoss),
      straggling(options, Zp_, material_, -1), targetTerms(targetTerms_),
      elements(MassFractionElements::Of(material_)), dedxOnTerms(stopping.TakesTargetTerms()), stragglingIon(Zp_)
{
    const int model = options.option.Mechanism_EnergyLoss;
    for (int i = 0; i < elements.count; ++i) {
        const MassFractionElement& e = elements.elements[static_cast<std::size_t>(i)];
        const auto k = static_cast<std::size_t>(i);
        nuclearInElement[k] = NuclearStoppingOfIon(Zp, Mp, e.Z, e.mass);
        if (dedxOnTerms)
            dedxInElement[k] = DedxOfIonInElement(Zp, e.Z, Mp, e.mass, material.GasFlag(), model == 2 ? 1 : 0);
    }
}

double RangeIntegrand::MassSlopeAt(double E) const
{
    double sum = 0.0;
    for (int i = 0; i < elements.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        sum += elements.elements[k].weight * nuclearInElement[k].MassSlopeAt(E);
    }
    return sum;
}

RangeIntegrand::Point RangeIntegrand::At(double E, int point) const
{
    const DedxTargetTerms* terms = targetTerms && dedxOnTerms ? targetTerms->At(point, E) : nullptr;
    if (!terms || elements.count == 0) {
        double S = stopping.At(E);
        if (S == 0.0)
            S = 1.0;   // no stopping at a grid point must not divide by zero
        return {E, 1.0 / S, straggling.At(E) / (S * S * S)};
    }
    // On the kept terms: StoppingOfIon::At and EnergyStragglingTerms::At with the ion's side of each element
    // taken once per table, and the ion's Pierce-Blann charge and Lindhard-Sorensen position at E, which the
    // stopping's Bethe formula and the straggling both read, once per point (StragglingIonOf::At's steps).
    const DedxEnergyTerms first = targetTerms->EnergyTermsAt(point, 0);
    const StragglingIon ion = stragglingIon.AtPosition(E, first.lsPosition);
    double S = 0.0;
    if (E >= 1e-50)
        for (int i = 0; i < elements.count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const DedxEnergyTerms energy = i == 0 ? first : targetTerms->EnergyTermsAt(point, i);
            S += elements.elements[k].weight *
                 (ion.valid ? dedxInElement[k].At(E, terms[i], energy, ion.charge) : dedxInElement[k].At(E, terms[i], energy));
        }
    if (S == 0.0)
        S = 1.0;
    const double variance = straggling.ReadsTheIon() ? straggling.AtOnIon(E, ion) : straggling.At(E);
    return {E, 1.0 / S, variance / (S * S * S)};
}

RangeSegment RangeSegmentOf(const RangeIntegrand& integrand, int b, int massNumber, RangeIntegrand::Point* carry)
{
    const double step = (kEnergyGrid[b] - kEnergyGrid[b - 1]) / kSegmentBins;   // integrationEnergy's
    double inverse[kSegmentBins + 1];
    double straggling[kSegmentBins + 1];
    for (int i = 0; i <= kSegmentBins; ++i) {
        const double E = integrationEnergy(b, i);
        // The first point is the last of the interval before when the two energies agree (they do on this
        // grid): the same values, not computed twice.
        const RangeIntegrand::Point point =
            i == 0 && carry && carry->E == E ? *carry : integrand.At(E, RangeIntegrationPoint(b, i));
        inverse[i] = point.inverse;
        straggling[i] = point.straggling;
        if (i == kSegmentBins && carry)
            *carry = point;
    }
    // d(1/S)/d ln M = -(dS_n/d ln M) / S^2; a small correction, so three of the points suffice.
    double slope[3];
    for (int i = 0; i < 3; ++i) {
        const int k = i * kSegmentBins / 2;
        const double E = integrationEnergy(b, k);
        slope[i] = -integrand.MassSlopeAt(E) * inverse[k] * inverse[k];
    }
    RangeSegment segment;
    segment.variance = SimpsonSum(straggling, kSegmentBins, step) * massNumber;
    segment.massSlope = SimpsonSum(slope, 2, step * kSegmentBins / 2) * massNumber;
    segment.range = SimpsonSum(inverse, kSegmentBins, step) * massNumber;
    return segment;
}

RangeSegment RangeSegmentOf(const Options& options, int Zp, double Mp, int b, const Compound& material,
                            int massNumber)
{
    return RangeSegmentOf(RangeIntegrand(options, Zp, Mp, material), b, massNumber, nullptr);
}

RangeTable& RangeTableCache::renewRingSlot()
{
    ++m_builds;
    RangeTable& table = *m_slots[m_ring];
    table.rowFits.Forget();   // the fits of the table that was in the slot
    return table;
}

void RangeTableCache::Build(const Options& options, const Celement& ion, const Compound& material)
{
    const int A = GetRangeBinMass(std::clamp(ion.GetZ(), 1, kMaxTableZ));
    const RangeIntegrand integrand(options, ion.GetZ(), A, material, targetTermsOf(options, material, true));
    RangeIntegrand::Point carry;
    RangeSegments segments;
    for (int b = 1; b < kEnergyGridPoints; ++b)
        segments[b] = RangeSegmentOf(integrand, b, A, &carry);
    buildFromSegments(options, ion.GetZ(), material, segments, true);
}

void RangeTableCache::buildFromSegments(const Options& options, int ionZ, const Compound& material,
                                        const RangeSegments& segments, bool integrated)
{
    if (integrated)
        ++m_computed;
    RangeTable& table = renewRingSlot();
    const int Z = std::clamp(ionZ, 1, kMaxTableZ);
    const s_option& option = options.option;
    table.massNumber = GetRangeBinMass(Z);
    table.modelKey = RangeTableModelKey(option);
    const int A = table.massNumber;
    // The table is that of the ion of mass A_tab, whichever isotope asked first: every isotope of the element
    // shares it (scaled by its mass), so an answer cannot depend on the order of the calls.
    const double Mp = A;
    auto& R = table.range;
    for (int b = 1; b < kEnergyGridPoints; ++b) {
        table.variance[b] = segments[b].variance;
        table.massSlope[b] = segments[b].massSlope;
    }
    const auto segment = [&](int b) { return segments[b].range; };

    // Range at E1, taken as growing linearly with the energy below E2. The first interval's integral also
    // serves as R[1] - R[0] below instead of being integrated again.
    const double first = segment(1);
    const double r1 = first * kEnergyGrid[0] / (kEnergyGrid[1] - kEnergyGrid[0]);
    if (option.Mechanism_EnergyLoss != 0 || material.GetFlag8()) {
        R[0] = r1;
        R[1] = r1 + first;
        for (int b = 2; b < kEnergyGridPoints; ++b)
            R[b] = R[b - 1] + segment(b);
    } else {
        // Hubert tables in a solid: anchored at 2.5 MeV/u on the library's range there.
        R[kAnchorRow] =
            MassFractionSum(material, [Z](int Zt, double) { return GetRangeBinR(Z, std::clamp(Zt, 1, 92)); });
        for (int b = kAnchorRow + 1; b < kEnergyGridPoints; ++b)
            R[b] = R[b - 1] + segment(b);
        for (int b = kAnchorRow; b >= 2; --b)
            R[b - 1] = R[b] - segment(b);
        R[0] = R[1] - first;
        // Bend the rows below the anchor so that the table starts at r1.
        std::array<double, kAnchorRow + 1> old;
        std::copy_n(R.begin(), old.size(), old.begin());
        R[0] = r1;
        const double c = (r1 - old[0]) / (old[kAnchorRow] - old[1]);
        for (int k = 1; k < kAnchorRow; ++k)
            R[k] = R[k - 1] + (1.0 - c) * (old[k] - old[k - 1]);
    }
    table.ionZ = Z;
    table.material.Assign(material);
    table.compositionKey = CompositionKey(material);

    auto& V = table.variance;
    const double E1 = kEnergyGrid[0];
    const double S1 = StoppingPowerOfIon(option, ionZ, Mp, material, E1, option.Mechanism_EnergyLoss);
    V[0] = S1 != 0.0 ? EnergyStragglingTermOfIon(options, ionZ, Mp, E1, material, -1) * r1 / (S1 * S1)
                     : 0.0;
    // The mass slope below E2 grows linearly with the energy, as the range does there.
    auto& G = table.massSlope;
    G[0] = G[1] * kEnergyGrid[0] / (kEnergyGrid[1] - kEnergyGrid[0]);
    for (int k = 1; k < kEnergyGridPoints; ++k) {
        V[k] += V[k - 1];
        G[k] += G[k - 1];
    }
}

namespace {

// A table without its row fits.
void copyRangeTable(const RangeTable& from, RangeTable& to)
{
    to.ionZ = from.ionZ;
    to.massNumber = from.massNumber;
    to.modelKey = from.modelKey;
    to.material.Assign(from.material);
    to.compositionKey = from.compositionKey;
    to.range = from.range;
    to.variance = from.variance;
    to.massSlope = from.massSlope;
}

} // namespace

// The tables built by the caches of one parallel run, for the others to copy instead of building them again:
// the threads start on the same beam and layers and meet the same ions later, and a table costs as much as a
// few fragments' transport. The thread that builds a table claims it first; the threads that need it meanwhile
// integrate its intervals with it (each interval is integrated on its own, the table is then summed up by the
// builder in its order, so the table is the one a single thread builds), and once none is left to take
// integrate again those still under way and sum the table up themselves instead of waiting for it. Guarded
// by the mutex; a published table never changes.
class SharedRangeTables {
public:
    struct Entry {
        int askedZ = 0;       // the ion's Z as asked (the table's is clamped to 1..200)
        LayerPrint layer;     // the very layer it is built for
        RangeTable table;     // its row fits stay null: each cache makes its own
        bool ready = false;   // published; before that the claimed key only
        bool abandoned = false;
        // The intervals while the table is built: the next one to take, their increments, whether each is
        // written (by the thread that took it; read without the lock) and whether one failed.
        RangeSegments segments;
        std::array<std::atomic<bool>, kEnergyGridPoints> segmentWritten{};
        std::atomic<int> nextSegment{1};
        bool segmentFailed = false;
    };

    // The published table of the key: when another thread builds it, this one integrates intervals of it
    // until none is left to take, then integrates again those still being integrated by others and gives the
    // whole table's increments in finished (true returned, null published), for the caller to sum up as the
    // builder does (the same table): it waits neither for the slowest of the threads nor for the builder.
    // Null published and false when none is: claimed is then the caller's to build (BuildClaimed) and publish
    // (or abandon). targetTerms gives the material's terms of the caller's cache, null when it has none.
    using TargetTerms = std::function<const RangeTargetTerms*()>;

    bool FindOrClaim(const Options& options, int askedZ, int modelKey, const Compound& material,
                     const TargetTerms& targetTerms, std::shared_ptr<const Entry>& published,
                     std::shared_ptr<Entry>& claimed, RangeSegments& finished)
    {
        const std::uint64_t composition = CompositionKey(material);
        const LayerPrint layer = LayerPrint::Of(material);
        std::shared_ptr<Entry> fresh;   // the claim, made (13 kB, fresh pages) while the lock is not held
        std::unique_lock lock(m_mutex);
        for (;;) {
            const std::shared_ptr<Entry> found = findLocked(askedZ, modelKey, composition, layer);
            if (!found && !fresh) {
                lock.unlock();
                fresh = std::make_shared<Entry>();
                fresh->askedZ = askedZ;
                fresh->layer = layer;
                RangeTable& table = fresh->table;
                table.modelKey = modelKey;
                table.compositionKey = composition;
                table.material.Assign(material);
                lock.lock();
                continue;   // another thread may have claimed it meanwhile
            }
            if (!found) {
                claimed = std::move(fresh);
                insertLocked(claimed);
                return false;
            }
            // The entry stays while it is integrated (found holds it).
            if (!found->ready && !found->abandoned &&
                integrateAndFinish(*found, options, material, targetTerms, lock, finished))
                return true;
            m_published.wait(lock, [&] { return found->ready || found->abandoned; });
            if (found->ready) {
                published = found;
                return false;
            }
            // its builder failed: look again (claimed now by this thread or another)
        }
    }

    // Integrates the claimed table's intervals with the threads that wait for it, then those still under
    // way again (as FindOrClaim's finished) instead of waiting for them: the whole table's increments in
    // segments. False when one failed.
    bool BuildClaimed(Entry& claimed, const Options& options, const Compound& material,
                      const TargetTerms& targetTerms, RangeSegments& segments)
    {
        std::unique_lock lock(m_mutex);
        return integrateAndFinish(claimed, options, material, targetTerms, lock, segments);
    }

    void Publish(const std::shared_ptr<Entry>& claimed, const RangeTable& built)
    {
        {
            std::lock_guard lock(m_mutex);
            copyRangeTable(built, claimed->table);
            claimed->ready = true;
        }
        m_published.notify_all();
    }

    // The target's terms of the material (RangeTargetTerms), made by the first caller (outside the lock) and
    // then only read. Null while another thread makes them: the caller integrates without them (the same
    // values, bit for bit) instead of waiting. The threads of a first run meet the target's terms together,
    // at their first table: when the thread that claimed it made them first (a few milliseconds), the
    // others waited for them, and then for the table, with its intervals left to do.
    std::shared_ptr<const RangeTargetTerms> TargetTermsOf(const Compound& material)
    {
        const MassFractionElements elements = MassFractionElements::Of(material);
        const int gas = material.GasFlag();
        const auto making = [&](const TermsInMaking& other) {
            return other.gas == gas && sameElementsInOrder(other.elements, elements);
        };
        {
            std::lock_guard lock(m_termsMutex);
            for (const auto& terms : m_targetTerms)
                if (terms->Of(material))
                    return terms;
            if (std::any_of(m_termsInMaking.begin(), m_termsInMaking.end(), making))
                return nullptr;
            m_termsInMaking.push_back({elements, gas});
        }
        std::shared_ptr<const RangeTargetTerms> made;
        try {
            made = std::make_shared<const RangeTargetTerms>(material);
        } catch (...) {
            std::lock_guard lock(m_termsMutex);
            std::erase_if(m_termsInMaking, making);
            throw;
        }
        std::lock_guard lock(m_termsMutex);
        std::erase_if(m_termsInMaking, making);
        constexpr std::size_t kKeptTerms = 32;   // the caches hold those they took
        if (m_targetTerms.size() >= kKeptTerms)
            m_targetTerms.erase(m_targetTerms.begin());
        m_targetTerms.push_back(made);
        return made;
    }

    // The terms of the material when made; null when not (yet).
    std::shared_ptr<const RangeTargetTerms> KeptTargetTermsOf(const Compound& material)
    {
        std::lock_guard lock(m_termsMutex);
        for (const auto& terms : m_targetTerms)
            if (terms->Of(material))
                return terms;
        return nullptr;
    }

    void Abandon(const std::shared_ptr<Entry>& claimed)
    {
        {
            std::lock_guard lock(m_mutex);
            claimed->abandoned = true;
            std::erase(m_entries, claimed);
        }
        m_published.notify_all();
    }

private:
    // Takes intervals of the entry's table until none is left (lock held on entry and exit, released
    // meanwhile). The material is the caller's own, the very same layer as the entry's.
    void integrateSegments(Entry& entry, const Options& options, const Compound& material,
                           const TargetTerms& targetTerms, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        const int A = GetRangeBinMass(std::clamp(entry.askedZ, 1, kMaxTableZ));
        bool failed = false;
        try {
            const RangeIntegrand integrand(options, entry.askedZ, A, material, targetTerms());
            // The threads take intervals in turn: an interval's first point is the last one of the
            // interval before only where this thread took that one too.
            RangeIntegrand::Point carry;
            for (int b = entry.nextSegment++; b < kEnergyGridPoints; b = entry.nextSegment++) {
                entry.segments[b] = RangeSegmentOf(integrand, b, A, &carry);
                entry.segmentWritten[static_cast<std::size_t>(b)].store(true, std::memory_order_release);
            }
        } catch (...) {   // the builder makes the table on its own
            failed = true;
        }
        lock.lock();
        entry.segmentFailed = entry.segmentFailed || failed;
    }

    // Integrates intervals of the entry until none is left to take, then those still under way again: the
    // whole table's increments in finished, true returned and the lock released. False, the lock held, when
    // an interval failed or the table was published or abandoned meanwhile.
    bool integrateAndFinish(Entry& entry, const Options& options, const Compound& material,
                            const TargetTerms& targetTerms, std::unique_lock<std::mutex>& lock,
                            RangeSegments& finished)
    {
        integrateSegments(entry, options, material, targetTerms, lock);
        if (entry.ready || entry.abandoned || entry.segmentFailed)
            return false;
        lock.unlock();   // the intervals are only read from now on
        finishSegments(entry, options, material, targetTerms, finished);
        return true;
    }

    // The entry's increments, every interval taken: those written taken over, the others integrated here (an
    // interval's increments do not depend on who integrates it, nor on the point carried from the one before).
    static void finishSegments(const Entry& entry, const Options& options, const Compound& material,
                               const TargetTerms& targetTerms, RangeSegments& finished)
    {
        const int A = GetRangeBinMass(std::clamp(entry.askedZ, 1, kMaxTableZ));
        std::optional<RangeIntegrand> integrand;   // made when an interval is left
        for (int b = 1; b < kEnergyGridPoints; ++b) {
            if (entry.segmentWritten[static_cast<std::size_t>(b)].load(std::memory_order_acquire)) {
                finished[b] = entry.segments[b];
                continue;
            }
            if (!integrand)
                integrand.emplace(options, entry.askedZ, A, material, targetTerms());
            finished[b] = RangeSegmentOf(*integrand, b, A, nullptr);
        }
    }

    std::shared_ptr<Entry> findLocked(int askedZ, int modelKey, std::uint64_t composition,
                                      const LayerPrint& layer) const
    {
        for (const auto& entry : m_entries) {
            const RangeTable& table = entry->table;
            if (entry->askedZ == askedZ && table.modelKey == modelKey && table.compositionKey == composition &&
                entry->layer == layer)
                return entry;
        }
        return nullptr;
    }

    // Keeps at most kKept tables: the oldest published one goes first (a thread copying it holds it).
    void insertLocked(std::shared_ptr<Entry> entry)
    {
        constexpr std::size_t kKept = 500;
        if (m_entries.size() >= kKept) {
            const auto oldest =
                std::find_if(m_entries.begin(), m_entries.end(), [](const auto& kept) { return kept->ready; });
            if (oldest != m_entries.end())
                m_entries.erase(oldest);
        }
        m_entries.push_back(std::move(entry));
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_published;
    std::deque<std::shared_ptr<Entry>> m_entries;
    // The elements (Z and mass in order) and gas flag of terms a thread is making: RangeTargetTerms::Of's keys.
    struct TermsInMaking {
        MassFractionElements elements;
        int gas = 0;
    };

    std::mutex m_termsMutex;   // guards m_targetTerms and m_termsInMaking
    std::vector<std::shared_ptr<const RangeTargetTerms>> m_targetTerms;
    std::vector<TermsInMaking> m_termsInMaking;
};

const RangeTargetTerms* RangeTableCache::targetTermsOf(const Options& options, const Compound& material, bool make)
{
    const int model = options.option.Mechanism_EnergyLoss;
    if (model != 2 && model != 3)
        return nullptr;
    for (const auto& terms : m_targetTerms)
        if (terms->Of(material))
            return terms.get();
    // The caches of a parallel run take one copy made by the first that needs it (the same values: the terms
    // depend on the material alone); while another thread makes it, none (asked again at the next table).
    std::shared_ptr<const RangeTargetTerms> terms;
    if (!m_shared)
        terms = std::make_shared<const RangeTargetTerms>(material);
    else
        terms = make ? m_shared->TargetTermsOf(material) : m_shared->KeptTargetTermsOf(material);
    if (!terms)
        return nullptr;
    if (m_targetTerms.size() >= kKeptTargetTerms)
        m_targetTerms.erase(m_targetTerms.begin());
    m_targetTerms.push_back(std::move(terms));
    return m_targetTerms.back().get();
}

std::shared_ptr<SharedRangeTables> MakeSharedRangeTables() { return std::make_shared<SharedRangeTables>(); }

void RangeTableCache::buildOrCopy(const Options& options, const Celement& ion, const Compound& material)
{
    if (!m_shared) {
        Build(options, ion, material);
        return;
    }
    std::shared_ptr<SharedRangeTables::Entry> claimed;
    // A shared table is integrated on the material's terms when they are made, without them (the same values)
    // when not: its builder makes them once the table is published, so that the threads that wait for the
    // table do not wait for the terms too.
    const SharedRangeTables::TargetTerms targetTerms = [&] { return targetTermsOf(options, material, false); };
    std::shared_ptr<const SharedRangeTables::Entry> published;
    RangeSegments finished;
    if (m_shared->FindOrClaim(options, ion.GetZ(), RangeTableModelKey(options.option), material, targetTerms,
                              published, claimed, finished)) {
        buildFromSegments(options, ion.GetZ(), material, finished, false);
        return;
    }
    if (published) {
        copyRangeTable(published->table, renewRingSlot());
        return;
    }
    try {
        if (m_shared->BuildClaimed(*claimed, options, material, targetTerms, finished))
            buildFromSegments(options, ion.GetZ(), material, finished, true);
        else
            Build(options, ion, material);
    } catch (...) {   // the threads waiting for it build it themselves
        m_shared->Abandon(claimed);
        throw;
    }
    m_shared->Publish(claimed, *m_slots[m_ring]);
    targetTermsOf(options, material, true);   // for the material's tables after this one
}

int RangeTableCache::FindOrBuild(const Options& options, const Celement& ion, const Compound& material)
{
    // Tables are stored under the clamped Z, so an ion beyond 1..200 is looked up the same way.
    const int Z = std::clamp(ion.GetZ(), 1, kMaxTableZ);
    const int key = RangeTableModelKey(options.option);
    const auto matches = [&](const RangeTable& table) {
        return table.ionZ == Z && table.modelKey == key && table.material.SameComposition(material);
    };
    // A transport asks for the same ion and layer many times in a row, or for two in turn (the beam and the
    // fragment in the target, a fragment in two layers).
    if (matches(*m_slots[m_found]))
        return m_found;
    if (matches(*m_slots[m_foundBefore])) {
        std::swap(m_found, m_foundBefore);
        return m_found;
    }
    const std::uint64_t composition = CompositionKey(material);
    for (int i = 0; i < kSlots; ++i) {
        const RangeTable& table = *m_slots[i];
        if (table.compositionKey == composition && matches(table)) {
            m_foundBefore = m_found;
            m_found = i;
            return i;
        }
    }
    m_ring = (m_ring + 1) % kSlots;
    buildOrCopy(options, ion, material);
    m_foundBefore = m_found;
    m_found = m_ring;
    return m_ring;
}

std::uint64_t CompositionKey(const Compound& material)
{
    // FNV-1a over the exact parts.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (int i = 0; i < Compound::kIngredients; ++i) {
        const bool used = material.IngredientUsed(i);
        mix(used ? 1 : 0);
        if (!used)
            continue;
        const CIngradient& ingredient = *material.Ingredient(i);
        mix(static_cast<std::uint64_t>(ingredient.GetZ()));
        mix(static_cast<std::uint64_t>(ingredient.GetN()));
        mix(static_cast<std::uint64_t>(ingredient.GetAtoms()));
    }
    mix(static_cast<std::uint64_t>(material.GasFlag()));
    mix(static_cast<std::uint64_t>(material.MainIngredientIndex()));
    return hash;
}

} // namespace zefo
