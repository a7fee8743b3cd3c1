#pragma once
// The interpolation of one row of a range table, prepared once and then evaluated many times. A transport
// reads the same few rows of a table thousands of times per fragment (every sublayer of a straggling walk,
// every energy loss); the parabola through a row's three points and the weights of its inverse depend on
// the row and the ion's mass only, so they are worked out when the row is first read for that mass.
//
// Everything here gives the values of the direct computation bit for bit: the same floating-point
// operations on the same operands in the same order, only done once instead of at every call.
#include "numerics/interpolation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace zefo {

// Three points (x1, y1), (x2, y2), (x3, y3) in the order given.
struct ThreePoints {
    double x1, y1, x2, y2, x3, y3;
};

// ParabolicInterpolate(x1, y1, x2, y2, x3, y3, x) for fixed points and any x: At(points, x) returns exactly
// what that call returns. Points of the general case (three distinct finite abscissae, no two neighbours of
// equal ordinate once ordered, a non-zero determinant) keep the parabola's coefficients; any other set of
// points is answered by ParabolicInterpolate itself. The points are the caller's to keep (a row of a range
// table keeps its three points once for the range's parabola and the energy's, which swaps them).
class PreparedParabola {
public:
    void Prepare(const ThreePoints& p)
    {
        m_general = false;
        double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2, x3 = p.x3, y3 = p.y3;
        if (!(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(x3) && std::isfinite(y1) &&
              std::isfinite(y2) && std::isfinite(y3)))
            return;
        // The ordering and the coefficients of ParabolicInterpolate's general case.
        OrderThreePoints(x1, y1, x2, y2, x3, y3);
        if (x1 == x2 || x3 == x2 || y1 == y2 || y2 == y3)
            return;
        m_parabola = ParabolaThrough(x1, y1, x2, y2, x3, y3);
        if (m_parabola.d == 0.0)
            return;
        m_general = true;
    }

    // p: the points it was prepared for.
    double At(const ThreePoints& p, double x) const
    {
        if (!m_general)
            return ParabolicInterpolate(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, x);
        if (x == p.x1)
            return p.y1;
        if (x == p.x2)
            return p.y2;
        if (x == p.x3)
            return p.y3;
        return m_parabola.At(x);
    }

    bool General() const { return m_general; }

private:
    ParabolaCoefficients m_parabola;
    bool m_general = false;
};

// Row j (2..267) of a range table read for one ion mass: the range's parabola in the energy through the
// rows j-2, j-1, j, the energy's parabola in the range through the same points, the Lagrange weights
// w_i = R_i / prod(E_i - E_k) of the range's parabola (the Newton steps of the inverse); the three points
// once for both parabolas (152 bytes a row: a worker thread's first fragments fault in every page of the rows
// they make, so they are packed in a store per cache: RangeRowStore).
struct RangeRowFit {
    double E0 = 0.0, E1 = 0.0, E2 = 0.0;   // the grid energies of rows j-2, j-1, j
    double R0 = 0.0, R1 = 0.0, R2 = 0.0;   // the ranges per mass of those rows (R1, R2: the row's bounds)
    double w0 = 0.0, w1 = 0.0, w2 = 0.0;
    PreparedParabola range;    // R(E) through (E0, R0), (E1, R1), (E2, R2)
    PreparedParabola energy;   // E(R) through the same points

    // The parabolas and weights of the points set.
    void Prepare()
    {
        range.Prepare(rangePoints());
        energy.Prepare(energyPoints());
        w0 = R0 / ((E0 - E1) * (E0 - E2));
        w1 = R1 / ((E1 - E0) * (E1 - E2));
        w2 = R2 / ((E2 - E0) * (E2 - E1));
    }
    double RangeAt(double E) const { return range.At(rangePoints(), E); }
    double EnergyAt(double R) const { return energy.At(energyPoints(), R); }
    // dR/dE of the range's parabola at E.
    double SlopeAt(double e) const
    {
        return w0 * (2 * e - E1 - E2) + w1 * (2 * e - E0 - E2) + w2 * (2 * e - E0 - E1);
    }
    // The energy whose range per mass is R, for R1 < R <= R2: the energy's parabola as the estimate (good to
    // 1e-3), then two Newton steps on the range's parabola, which make the lookup and its inverse exact
    // inverses of each other; the estimate where the steps fail or leave the row.
    double InverseAt(double R) const
    {
        const double estimate = EnergyAt(R);
        double e = estimate;
        for (int step = 0; step < 2; ++step) {   // two steps from 1e-3 reach 1e-12
            const double f = w0 * (e - E1) * (e - E2) + w1 * (e - E0) * (e - E2) + w2 * (e - E0) * (e - E1) - R;
            const double slope = SlopeAt(e);
            if (!(slope > 0.0))
                return estimate;
            e -= f / slope;
        }
        return (e >= E1 && e <= E2) ? e : estimate;
    }

private:
    ThreePoints rangePoints() const { return {E0, R0, E1, R1, E2, R2}; }
    ThreePoints energyPoints() const { return {R0, E0, R1, E1, R2, E2}; }
};
static_assert(std::is_trivially_destructible_v<RangeRowFit>);

// The places of fitted rows for the tables of one range table cache. A row sits at a place given when it is
// first made and kept until its table gives up its rows (its slot built again); places given up are given
// again first. A cache's tables hold at most capacity rows at once (its slots times the rows of a table).
// The rows of all the tables share one block, filled in the order the rows are made: a transport reads a few
// dozen rows of each of some forty tables, and a block per table wrote a page or two of each table's block
// for its few rows and a heap chunk's header behind every block (a fresh page costs a worker thread's first
// run some 13 us on a virtual machine, far more when eight threads fault at once); packed together they fill
// their pages. The block is taken at the first row made and written only as rows are made: its pages
// beyond the rows made stay untouched.
class RangeRowStore {
public:
    // A place: the row's number in the block.
    using Place = std::uint16_t;
    static constexpr Place kNoPlace = 0xffff;

    // capacity: the rows held at once, at most kNoPlace.
    explicit RangeRowStore(int capacity) : m_capacity(capacity) {}
    RangeRowStore(const RangeRowStore&) = delete;
    RangeRowStore& operator=(const RangeRowStore&) = delete;

    // A row kept with the mass key it was made for.
    struct Row {
        std::uint64_t massKey;
        RangeRowFit fit;
    };
    static_assert(std::is_trivially_destructible_v<Row>);

    // A place for a row: one given up before, else the next never given; kNoPlace when all capacity places
    // are held.
    Place Take()
    {
        if (m_free != kNoPlace) {
            const Place place = m_free;
            std::memcpy(&m_free, bytesAt(place), sizeof m_free);   // the next place given up
            return place;
        }
        if (m_given == m_capacity)
            return kNoPlace;
        if (!m_block)   // not zeroed: written only as rows are made
            m_block = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(m_capacity) *
                                                                      sizeof(Row));
        return static_cast<Place>(m_given++);
    }
    // Gives up the place of a row (taken, not given up since); its row is unmade.
    void GiveUp(Place place)
    {
        std::memcpy(bytesAt(place), &m_free, sizeof m_free);
        m_free = place;
    }
    // The start of the block; null until the first place is taken.
    unsigned char* Block() const { return m_block.get(); }
    // Places ever taken from the block's end (the block's rows written so far).
    int Given() const { return m_given; }
    int Capacity() const { return m_capacity; }

private:
    unsigned char* bytesAt(Place place) const { return m_block.get() + place * sizeof(Row); }
    std::unique_ptr<unsigned char[]> m_block;   // room for m_capacity rows
    int m_capacity;
    int m_given = 0;            // the places taken from the block's end
    Place m_free = kNoPlace;    // the last place given up; each holds the one given up before it
};

// The fitted rows of one table (a slot of a range table cache), all unmade whenever the slot is built again.
// A row is valid for the mass key (the bits of ln(Mp / A_tab)) it was made for, once made. The rows sit in
// the store the cache gives its slots (UseStore), or in one of the table's own, made at its first row.
class RangeRowFits {
public:
    static constexpr int kRows = 268;
    using Row = RangeRowStore::Row;

    RangeRowFits() noexcept { m_at.fill(kNotMade); }
    RangeRowFits(const RangeRowFits&) = delete;
    RangeRowFits& operator=(const RangeRowFits&) = delete;

    // The rows are made in store from now on, which must outlive this (and have room for kRows rows besides
    // those of the other tables it serves). Called while no row is made.
    void UseStore(RangeRowStore& store)
    {
        Forget();
        m_store = &store;
        m_block = store.Block();
    }

    // Row j if it was made for this mass key, else null.
    const RangeRowFit* Made(int j, std::uint64_t massKey) const
    {
        const std::uint32_t at = m_at[static_cast<std::size_t>(j)];
        if (at == kNotMade)
            return nullptr;
        const Row& row = *std::launder(reinterpret_cast<const Row*>(m_block + at));
        return row.massKey == massKey ? &row.fit : nullptr;
    }
    // Row j, to be filled for this mass key: made (for it) from now on. A row made before for another mass
    // is made again in its place.
    RangeRowFit& Make(int j, std::uint64_t massKey)
    {
        std::uint32_t& at = m_at[static_cast<std::size_t>(j)];
        if (at == kNotMade) {
            if (!m_store) {
                m_own = std::make_unique<RangeRowStore>(kRows);
                m_store = m_own.get();
            }
            // Never kNoPlace: the store has room for this table's rows.
            at = static_cast<std::uint32_t>(m_store->Take() * sizeof(Row));
            m_block = m_store->Block();
            ++m_made;
        }
        Row* row = new (m_block + at) Row;
        row->massKey = massKey;
        return row->fit;
    }
    // Unmakes every row; their places go back to the store.
    void Forget()
    {
        if (m_made == 0)
            return;
        for (std::uint32_t& at : m_at) {
            if (at != kNotMade)
                m_store->GiveUp(static_cast<RangeRowStore::Place>(at / sizeof(Row)));
            at = kNotMade;
        }
        m_made = 0;
    }
    // The rows made (each row once, whatever masses it was made for).
    int Count() const { return m_made; }

private:
    // A row's place as the byte offset of its Row in the block (no multiplication on a read).
    static constexpr std::uint32_t kNotMade = 0xffffffff;
    unsigned char* m_block = nullptr;   // the store's block (null until its first row)
    std::array<std::uint32_t, kRows> m_at;   // per row number: its place, kNotMade while not made
    int m_made = 0;
    RangeRowStore* m_store = nullptr;
    std::unique_ptr<RangeRowStore> m_own;   // the table's own store, when it was given none
};

} // namespace zefo
