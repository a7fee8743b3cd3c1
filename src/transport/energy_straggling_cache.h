#pragma once
// Energy spreads behind a layer (EnergyStragglingInMaterial) kept for the inputs they were computed from.
// The charge-state loop carries one fragment through the same layers once per combination of charge
// states, and the combinations that agree up to a layer bring the same energy slices to it; each spread
// is a stepwise integration over the layer, so they are taken from here instead.
//
// An entry answers only for exactly its inputs: the ion's Z and bare-ion mass, the energy and the thickness
// (bit for bit), the layer's composition, density and flags, and the options the straggling reads. A
// material edited in place, another thickness or a change of options therefore never reads an old value;
// the answers are those of the uncached call, bit for bit. The ion's charge state is not a key: the
// straggling does not depend on it, and in the charge-state loop the fragment already carries the charge
// it leaves the layer with, which would split identical slices three ways. The table takes its fixed size at
// the first spread (entries are then overwritten), so that a filling cache neither allocates nor places its
// entries again. At its full size it holds the spreads of a whole area or batch run over a chart box of
// a thousand nuclei (3 MB, written only as it fills; the sample document's box of 388 nuclei needs 21 000):
// when the run is made again after a change further down the line, as a user tuning slits does, the layers
// before the change give their spreads from here instead of integrating them again (a fifth of the
// instructions of such a run).
// The caches of a parallel run's workers keep a small table each and share one full one (ShareWith).
#include "nucdata/energy_straggling.h"
#include "nucdata/layer_print.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zefo {

class Celement;
class Compound;
class SharedEnergySpreads;
struct NuclearData;
struct Options;

// The options the energy straggling reads (model, method, step count, the own formula's coefficients and
// the stopping model of the range tables).
struct StragglingSettings {
    int model = 0;
    int method = 0;
    int steps = 0;
    int energyLoss = 0;
    double k1 = 0.0;
    double k2 = 0.0;

    static StragglingSettings Of(const Options& options);
    bool operator==(const StragglingSettings& other) const = default;
};

class EnergyStragglingCache {
public:
    EnergyStragglingCache() = default;
    // Not copied: the entry numbers a cache holds of the shared spreads are its own.
    EnergyStragglingCache(const EnergyStragglingCache&) = delete;
    EnergyStragglingCache& operator=(const EnergyStragglingCache&) = delete;

    // The spreads of one ion in one layer; made by ForLayer for a step, asked for each of its slices.
    class Layer {
    public:
        // EnergyStragglingInMaterial(options, nuclear, ion, E, material, t, settings' model and method),
        // with the options and nuclear data the layer was made with.
        double Spread(double E, double t);

    private:
        friend class EnergyStragglingCache;
        Layer(EnergyStragglingCache& cache, const Options& options, NuclearData& nuclear, const Celement& ion,
              const Compound& material, const StragglingSettings& settings, int materialIndex);
        EnergyStragglingCache& m_cache;
        const Options& m_options;
        NuclearData& m_nuclear;
        const Celement& m_ion;
        const Compound& m_material;
        StragglingSettings m_settings;
        int m_materialIndex;
        int m_sharedMaterial = -1;   // the material's index in the shared spreads; -1: not shared
        int m_Z;
        std::uint64_t m_mass;
        // The spreads this layer computes (those it finds nowhere), on the ion's table, terms and stopping
        // read once for the layer: made at the first of them.
        double compute(double E, double t) const;
        mutable std::optional<LayerEnergyStraggling> m_spreads;
    };

    // The layer of this ion and material under the options (their StragglingSettings) with the ion masses and
    // range tables of nuclear; settings that differ from the held entries' empty the cache first. The
    // entries do not tell two nuclear data apart: a cache serves the one calculation context that owns it.
    Layer ForLayer(const Options& options, NuclearData& nuclear, const Celement& ion,
                   const Compound& material);
    void Clear();

    // Shares the spreads it computes with the other caches of one parallel run (the workers of a batch or
    // area calculation), from MakeSharedEnergySpreads: a spread none of them holds is then looked up in the
    // shared ones before it is computed. Only a spread of the very same inputs and settings is taken.
    // A cache that shares holds kSharedSlots spreads only, the ones its thread met last: the shared spreads
    // hold them all and answer nearly as fast, and eight full-size copies of them would cost eight times
    // their memory and page faults. Null ends the sharing: a table made at the sharing size is then given up
    // (its spreads with it), so that the cache makes its full one when it is next asked.
    void ShareWith(std::shared_ptr<SharedEnergySpreads> shared);
    const std::shared_ptr<SharedEnergySpreads>& Shared() const { return m_shared; }

    int Entries() const { return m_entries; }
    long long Computed() const { return m_computed; }   // spreads computed (not found) since made
    long long TakenFromShared() const { return m_taken; }

    static constexpr std::size_t kSlots = 1u << 16;          // a power of two
    static constexpr std::size_t kSharedSlots = 1u << 9;     // when shared
    static constexpr int kMaterials = 32;

private:
    friend class SharedEnergySpreads;
    // Left uninitialised when made (no member initialisers): the entries' storage is written, and its pages
    // faulted in, only as spreads arrive.
    struct Entry {
        int material, Z;
        std::uint64_t mass, E, t;
        double spread;
        // Whether the entry holds the spread of these inputs.
        bool Holds(int material_, int Z_, std::uint64_t mass_, std::uint64_t E_, std::uint64_t t_) const
        {
            return E == E_ && t == t_ && mass == mass_ && Z == Z_ && material == material_;
        }
    };

    // The entry numbers of the shared spreads this cache writes its next entries at: [next, end).
    struct EntryBlock {
        std::uint32_t next = 0, end = 0;
    };

    int materialIndex(const Compound& material);
    double find(const Layer& layer, double E, double t);
    // The entry for these inputs: an unused slot's, counted as an entry, or the first held one of a full
    // neighbourhood (or of any, once kMaxEntries are held); null when none is held there.
    Entry* place(int material, int Z, std::uint64_t mass, std::uint64_t eBits, std::uint64_t tBits);

    // The hash table holds entry numbers (0: an empty slot, otherwise the entry's place in m_store plus one);
    // the entries sit in m_store in the order they came. A table of the entries themselves, 40 bytes a slot,
    // spread a run's 21 000 spreads over all of its pages, and a fresh page costs a first run some 20 us on a
    // virtual machine (50 us when eight threads fault at once): the numbers, two bytes each, take 32 pages,
    // the entries as many as they fill. A table holds at most kMaxEntries entries (the last slot's number
    // would not fit); beyond them a spread overwrites an entry of its neighbourhood or is not kept.
    using EntryNumber = std::uint16_t;
    static constexpr int kMaxEntries = 65535;
    static_assert(kSlots <= std::size_t{kMaxEntries} + 1);
    std::vector<EntryNumber> m_slots;        // kSlots once used (kSharedSlots when shared)
    std::unique_ptr<Entry[]> m_store;        // room for one entry per slot
    std::vector<LayerPrint> m_materials;  // at most kMaterials
    // Per material of m_materials, its index among the shared spreads' (SharedEnergySpreads::MaterialIndex),
    // once asked.
    static constexpr int kSharedMaterialUnknown = -2;
    std::array<int, kMaterials> m_sharedMaterials = [] {
        std::array<int, kMaterials> unknown;
        unknown.fill(kSharedMaterialUnknown);
        return unknown;
    }();
    StragglingSettings m_settings;
    int m_entries = 0;
    long long m_computed = 0;
    long long m_taken = 0;
    std::shared_ptr<SharedEnergySpreads> m_shared;
    EntryBlock m_sharedBlock;
    std::weak_ptr<SharedEnergySpreads> m_sharedBlockOf;   // the spreads m_sharedBlock's numbers are of
};

// Empty spreads for the caches of one parallel run to share (EnergyStragglingCache::ShareWith).
std::shared_ptr<SharedEnergySpreads> MakeSharedEnergySpreads();

} // namespace zefo
