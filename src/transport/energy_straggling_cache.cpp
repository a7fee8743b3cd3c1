#include "transport/energy_straggling_cache.h"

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
// for what it does not hold itself, and the materials once each (under the lock); the spreads are found and
// added without one. All sharing caches calculate with the same settings; a layer of other settings is not
// shared.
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

    // Neither a lookup nor an addition takes a lock: an entry is written before its number is published in
    // its slot (by the addition that wins the free slot), and neither changes after. The threads of a first
    // run carry the beam's slices side by side, so they ask for and add the same spreads at the same moments:
    // with a lock per bucket they queued on the same lock, behind a holder whose first write to a fresh page
    // of the entries took tens of microseconds.
    std::optional<double> Find(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits) const
    {
        const std::size_t bucket = bucketOf(material, Z, mass, eBits, tBits);
        for (int k = 0; k < kProbes; ++k) {
            const Number n = m_slots[bucket + static_cast<std::size_t>(k)].load(std::memory_order_acquire);
            if (n != 0 && m_store[n - 1].Holds(material, Z, mass, eBits, tBits))
                return m_store[n - 1].spread;
        }
        return std::nullopt;
    }

    // Keeps the spread in the first free slot of its bucket. A full bucket keeps what it holds (a published
    // entry never changes), and once every entry number is given no spread is kept. A spread another thread
    // kept meanwhile (the same inputs give the same spread) is not kept again. The entry is written at the
    // next number of the calling cache's block (EntryBlock), which a publication uses up.
    void Add(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits, double spread,
             EnergyStragglingCache::EntryBlock& block)
    {
        if (block.next == block.end && !takeBlock(block))
            return;
        const Number mine = static_cast<Number>(block.next);
        m_store[mine - 1] = {material, Z, mass, eBits, tBits, spread};   // read by no one before it is published
        const std::size_t bucket = bucketOf(material, Z, mass, eBits, tBits);
        for (int k = 0; k < kProbes; ++k) {
            std::atomic<Number>& slot = m_slots[bucket + static_cast<std::size_t>(k)];
            Number n = slot.load(std::memory_order_acquire);
            if (n == 0) {
                if (slot.compare_exchange_strong(n, mine, std::memory_order_release, std::memory_order_acquire)) {
                    ++block.next;
                    return;
                }
                // another thread's entry took the slot: n is its number
            }
            if (m_store[n - 1].Holds(material, Z, mass, eBits, tBits))
                return;
        }
    }

private:
    // The spreads sit in buckets of kProbes slots.
    static constexpr std::size_t kSlots = 1u << 16;   // a power of two
    static constexpr std::size_t kMaterials = 64;
    static std::size_t bucketOf(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits)
    {
        return homeSlot(material, Z, mass, eBits, tBits, kSlots) & ~static_cast<std::size_t>(kProbes - 1);
    }

    std::mutex m_mutex;   // the settings and materials
    std::optional<StragglingSettings> m_settings;
    std::vector<LayerPrint> m_materials;
    // Entry numbers and entries as in EnergyStragglingCache: the entries' pages are written as they fill.
    using Number = EnergyStragglingCache::EntryNumber;
    static_assert(kSlots <= std::size_t{EnergyStragglingCache::kMaxEntries} + 1);
    static_assert(std::atomic<Number>::is_always_lock_free && sizeof(std::atomic<Number>) == sizeof(Number));
    std::unique_ptr<std::atomic<Number>[]> m_slots = std::make_unique<std::atomic<Number>[]>(kSlots);   // all 0
    std::unique_ptr<EnergyStragglingCache::Entry[]> m_store =
        std::make_unique_for_overwrite<EnergyStragglingCache::Entry[]>(kSlots);
    std::atomic<std::uint32_t> m_count{0};   // entry numbers handed out in blocks

    // The next kEntryBlock entry numbers for one cache: each thread writes its entries into a block of its
    // own, so that eight threads adding side by side neither write into one another's cache lines nor take
    // their numbers one by one from one counter. False once every number is given.
    bool takeBlock(EnergyStragglingCache::EntryBlock& block)
    {
        constexpr std::uint32_t kEntryBlock = 128;   // 5 kB: a thread mostly writes pages of its own
        const auto last = static_cast<std::uint32_t>(EnergyStragglingCache::kMaxEntries);
        // Once the numbers are gone, the count is not raised further (it would wrap round to given ones).
        if (m_count.load(std::memory_order_relaxed) >= last)
            return false;
        const std::uint32_t first = m_count.fetch_add(kEntryBlock, std::memory_order_relaxed) + 1;
        if (first > last)
            return false;
        block.next = first;
        block.end = std::min(first + kEntryBlock, last + 1);
        return true;
    }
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
    if (m_shared) {
        // Asked of the shared spreads (under their lock) once per material of this cache, not at every layer.
        int& shared = m_sharedMaterials[static_cast<std::size_t>(layer.m_materialIndex)];
        if (shared == kSharedMaterialUnknown)
            shared = m_shared->MaterialIndex(settings, m_materials[static_cast<std::size_t>(layer.m_materialIndex)]);
        layer.m_sharedMaterial = shared;
    }
    return layer;
}

void EnergyStragglingCache::ShareWith(std::shared_ptr<SharedEnergySpreads> shared)
{
    // The block's numbers are those of the spreads it was taken from: kept while no other spreads are shared
    // (the main session lets go of them after each run and shares them again at the next; a block given up
    // each time would use up the numbers without entries), given up for others.
    if (shared && m_sharedBlockOf.lock() != shared) {
        m_sharedBlock = {};
        m_sharedBlockOf = shared;
    }
    m_shared = std::move(shared);
    m_sharedMaterials.fill(kSharedMaterialUnknown);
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
    m_sharedMaterials.fill(kSharedMaterialUnknown);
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
            m_shared->Add(layer.m_sharedMaterial, layer.m_Z, layer.m_mass, eBits, tBits, spread, m_sharedBlock);
    }
    if (Entry* entry = place(layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits))
        *entry = {layer.m_materialIndex, layer.m_Z, layer.m_mass, eBits, tBits, spread};
    return spread;
}

} // namespace zefo
