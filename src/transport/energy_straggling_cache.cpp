#include "transport/energy_straggling_cache.h"

#include "base/cache_line.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/energy_straggling.h"
#include "options/Options.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <optional>

namespace zefo {

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

constexpr int kProbes = 8;

std::size_t homeSlot(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits,
                     std::size_t slots)
{
    std::uint64_t h = mix(mix(mix(mix(0, static_cast<std::uint64_t>(material) << 8 | static_cast<std::uint64_t>(Z)),
                                  mass),
                              eBits),
                          tBits);
    // The energies of one layer's slices differ in their mantissa's middle bits only: without a full
    // avalanche (MurmurHash3's 64-bit finaliser) a few thousand of them share a hundred home slots.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (slots - 1);
}

} // namespace

// The spreads computed by the caches of one parallel run: the threads carry their nuclei through the same
// layers, and the beam's slices through the target are the same for every nucleus. A cache asks here only
// for what it does not hold itself, so the lock is taken once per spread a thread would otherwise compute.
// All sharing caches calculate with the same settings; a layer of other settings is not shared.
class SharedEnergySpreads {
public:
    // The index of the material among the shared ones; -1 when the settings are not those of the spreads
    // kept, or too many materials are.
    int MaterialIndex(const StragglingSettings& settings, const LayerPrint& print)
    {
        std::lock_guard lock(m_mutex);
        if (!m_settings)
            m_settings = settings;
        else if (!(*m_settings == settings))
            return -1;
        for (std::size_t i = 0; i < m_materials.size(); ++i)
            if (m_materials[i] == print)
                return static_cast<int>(i);
        if (m_materials.size() >= kMaterials)
            return -1;
        m_materials.push_back(print);
        return static_cast<int>(m_materials.size()) - 1;
    }

    std::optional<double> Find(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits)
    {
        const std::size_t bucket = bucketOf(material, Z, mass, eBits, tBits);
        std::lock_guard lock(m_stripes[stripeOf(bucket)]);
        for (int k = 0; k < kProbes; ++k) {
            const Number n = m_slots[bucket + static_cast<std::size_t>(k)];
            if (n != 0 && m_store[n - 1].Holds(material, Z, mass, eBits, tBits))
                return m_store[n - 1].spread;
        }
        return std::nullopt;
    }

    void Add(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits, double spread)
    {
        const std::size_t bucket = bucketOf(material, Z, mass, eBits, tBits);
        std::lock_guard lock(m_stripes[stripeOf(bucket)]);
        Number* free = nullptr;
        for (int k = 0; k < kProbes && !free; ++k) {
            Number& n = m_slots[bucket + static_cast<std::size_t>(k)];
            if (n == 0 || m_store[n - 1].Holds(material, Z, mass, eBits, tBits))
                free = &n;
        }
        Number* slot = free ? free : &m_slots[bucket];   // a full bucket loses its first
        // A slot, once given an entry, keeps it (the bucket's lock guards both), so the count stays within
        // the store. Once every entry number is given, the spread takes the bucket's first entry, if any.
        if (*slot == 0) {
            const std::uint32_t n = m_count.fetch_add(1, std::memory_order_relaxed) + 1;
            if (n <= static_cast<std::uint32_t>(EnergyStragglingCache::kMaxEntries))
                *slot = static_cast<Number>(n);
            else
                slot = &m_slots[bucket];
        }
        if (*slot != 0)
            m_store[*slot - 1] = {material, Z, mass, eBits, tBits, spread};
    }

private:
    // The spreads sit in buckets of kProbes entries, each bucket under one of kStripes locks, so that the
    // threads of a run, which all miss at the start of the run, seldom wait for each other.
    static constexpr std::size_t kSlots = 1u << 16;   // a power of two
    static constexpr std::size_t kStripes = 256;
    static constexpr std::size_t kMaterials = 64;
    static std::size_t bucketOf(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits)
    {
        return homeSlot(material, Z, mass, eBits, tBits, kSlots) & ~static_cast<std::size_t>(kProbes - 1);
    }
    static std::size_t stripeOf(std::size_t bucket) { return (bucket / kProbes) % kStripes; }

    // A stripe's lock on a cache line of its own: the threads that take neighbouring stripes do not pass
    // one line between their cores.
    struct alignas(kCacheLine_bytes) Stripe : std::mutex {};

    std::mutex m_mutex;   // the settings and materials
    std::optional<StragglingSettings> m_settings;
    std::vector<LayerPrint> m_materials;
    std::array<Stripe, kStripes> m_stripes;
    // Entry numbers and entries as in EnergyStragglingCache: the entries' pages are written as they fill.
    using Number = EnergyStragglingCache::EntryNumber;
    static_assert(kSlots <= std::size_t{EnergyStragglingCache::kMaxEntries} + 1);
    std::vector<Number> m_slots = std::vector<Number>(kSlots, 0);
    std::unique_ptr<EnergyStragglingCache::Entry[]> m_store =
        std::make_unique_for_overwrite<EnergyStragglingCache::Entry[]>(kSlots);
    std::atomic<std::uint32_t> m_count{0};
};

std::shared_ptr<SharedEnergySpreads> MakeSharedEnergySpreads() { return std::make_shared<SharedEnergySpreads>(); }

StragglingSettings StragglingSettings::Of(const Options& options)
{
    StragglingSettings s;
    s.model = options.option.Mechanism_EnergyStraggling;
    s.method = options.option.Mechanism_EnerStrag_method;
    s.steps = options.option.energyStragglingSteps;
    s.energyLoss = options.option.Mechanism_EnergyLoss;
    s.k1 = options.values.Mechanism_CoefStraggK1;
    s.k2 = options.values.Mechanism_CoefStraggK2;
    return s;
}

EnergyStragglingCache::Layer::Layer(EnergyStragglingCache& cache, const Options& options,
                                    NuclearData& nuclear, const Celement& ion, const Compound& material,
                                    const StragglingSettings& settings, int materialIndex)
    : m_cache(cache), m_options(options), m_nuclear(nuclear), m_ion(ion), m_material(material),
      m_settings(settings), m_materialIndex(materialIndex),
      m_Z(ion.GetZ()), m_mass(bits(ion.GetBareIonMass(nuclear, options.option)))
{
}

double EnergyStragglingCache::Layer::Spread(double E, double t) { return m_cache.find(*this, E, t); }

double EnergyStragglingCache::Layer::compute(double E, double t) const
{
    if (!m_spreads)
        m_spreads.emplace(m_options, m_nuclear, m_ion, m_material, m_settings.model, m_settings.method);
    return m_spreads->Spread(E, t);
}

EnergyStragglingCache::Layer EnergyStragglingCache::ForLayer(const Options& options, NuclearData& nuclear,
                                                             const Celement& ion, const Compound& material)
{
    const StragglingSettings settings = StragglingSettings::Of(options);
    if (!(settings == m_settings)) {
        Clear();
        m_settings = settings;
    }
    Layer layer(*this, options, nuclear, ion, material, settings, materialIndex(material));
    if (m_shared)
        layer.m_sharedMaterial = m_shared->MaterialIndex(settings, m_materials[static_cast<std::size_t>(layer.m_materialIndex)]);
    return layer;
}

void EnergyStragglingCache::ShareWith(std::shared_ptr<SharedEnergySpreads> shared)
{
    m_shared = std::move(shared);
    if (!m_shared && !m_slots.empty() && m_slots.size() != kSlots) {
        m_slots = {};
        m_store.reset();
        m_materials.clear();
        m_entries = 0;
    }
}

void EnergyStragglingCache::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), EntryNumber{0});
    m_materials.clear();
    m_entries = 0;
}

int EnergyStragglingCache::materialIndex(const Compound& material)
{
    const LayerPrint print = LayerPrint::Of(material);
    for (std::size_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[i] == print)
            return static_cast<int>(i);
    if (m_materials.size() >= kMaterials)
        Clear();   // the entries refer to the materials by index
    if (m_materials.capacity() < kMaterials)
        m_materials.reserve(kMaterials);
    m_materials.push_back(print);
    return static_cast<int>(m_materials.size()) - 1;
}

EnergyStragglingCache::Entry* EnergyStragglingCache::place(int material, int Z, std::uint64_t mass, std::uint64_t eBits,
                                                           std::uint64_t tBits)
{
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t home = homeSlot(material, Z, mass, eBits, tBits, m_slots.size());
    for (int k = 0; k < kProbes; ++k) {
        EntryNumber& n = m_slots[(home + static_cast<std::size_t>(k)) & mask];
        if (n == 0) {
            if (m_entries == kMaxEntries)
                break;
            n = static_cast<EntryNumber>(++m_entries);   // at most one entry per slot
            return &m_store[n - 1];
        }
    }
    // A full neighbourhood loses its first entry (the home slot's); with no entry number left, the first
    // one held there.
    for (int k = 0; k < kProbes; ++k)
        if (const EntryNumber n = m_slots[(home + static_cast<std::size_t>(k)) & mask]; n != 0)
            return &m_store[n - 1];
    return nullptr;
}

double EnergyStragglingCache::find(const Layer& layer, double E, double t)
{
    // The table takes its whole size at the first spread: growing it by doubling placed every entry again
    // at each step and faulted in each new table's pages besides the old ones', a large share of a first
    // run's extra time. A sharing cache keeps its small table (the shared one holds them all).
    if (m_slots.empty()) {
        const std::size_t slots = m_shared ? kSharedSlots : kSlots;
        m_slots.assign(slots, EntryNumber{0});
        m_store = std::make_unique_for_overwrite<Entry[]>(slots);
    }
    const std::uint64_t eBits = bits(E), tBits = bits(t);
    const std::size_t mask = m_slots.size() - 1;
    const std::size_t home = homeSlot(layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits, m_slots.size());
    for (int k = 0; k < kProbes; ++k) {
        const EntryNumber n = m_slots[(home + static_cast<std::size_t>(k)) & mask];
        if (n != 0 && m_store[n - 1].Holds(layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits))
            return m_store[n - 1].spread;
    }
    std::optional<double> shared;
    if (layer.m_sharedMaterial >= 0)
        shared = m_shared->Find(layer.m_sharedMaterial, layer.m_Z, layer.m_mass, eBits, tBits);
    double spread = 0.0;
    if (shared) {
        spread = *shared;
        ++m_taken;
    } else {
        spread = layer.compute(E, t);   // EnergyStragglingInMaterial with the settings' model and method
        ++m_computed;
        if (layer.m_sharedMaterial >= 0)
            m_shared->Add(layer.m_sharedMaterial, layer.m_Z, layer.m_mass, eBits, tBits, spread);
    }
    if (Entry* entry = place(layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits))
        *entry = {layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits, spread};
    return spread;
}

} // namespace zefo
