#pragma once
// A table of one value per nucleus (mass excesses in MeV, or half-lives or branching ratios) with its
// uncertainty, over Z 0..200 and N 0..500, kept as plain text files of "key value [error]" lines with the
// key Z * 1000 + N. A mass table belongs to the mass holder (s_mass) and fills a missing nucleus on first
// use by extrapolating from its isotopes; value tables have no holder and report -777 for a gap.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zefo {

class Celement;
class s_mass;

class s_me_table {
public:
    static constexpr int kMaxZ = 200;
    static constexpr int kMaxN = 500;
    static constexpr int kRowLength = kMaxN + 1;
    static constexpr int kMaxA = 700;

    // owner: the holder whose choice and formula the extrapolation follows (not owned; null for value
    // tables). kind: 0 table in use, 1 database table, 2 user table. withFlags: keep a flag per entry
    // (1 measured or read, 0 computed or extrapolated). Starts cleared, extrapolating on demand.
    s_me_table(s_mass* owner, int kind, bool withFlags);

    void Clear();   // every value and error -777, flags 0, empty A ranges, count 0

    // Stores without extrapolating. Ignores A outside 1..700, Z outside 0..200 and N = A - Z outside
    // 0..500. Widens the A range of row Z.
    void SetEntry(int A, int Z, double value, double error);
    // As SetEntry, but a value of -777 is first replaced by the extrapolation (with its error), and the
    // entry's flag becomes 0.
    void SetOrExtrapolate(int A, int Z, double value, double error);
    // SetOrExtrapolate, then the flag is stored when the table keeps flags and flag >= 0.
    void SetEntryFlagged(int A, int Z, double value, double error, int flag);

    // The value of (A, Z) and its error (-777 unknown). For a mass table: Z = 0 gives the neutron mass
    // excess times N, before the start-up has built the isotope grids (stage 2) A itself, N > 500 gives 0,
    // and a missing nucleus is extrapolated, stored and returned. Value tables return -777 for a gap.
    double MassExcess(int A, int Z, double& error);
    double MassExcessOf(const Celement& nucleus, double& error);
    double Lookup(int A, int Z, double& error) { return MassExcess(A, Z, error); }

    bool IsKnown(int A, int Z) const;        // a value is stored (no extrapolation)
    int FlagOf(int A, int Z) const;          // the entry's flag; -777 when the table keeps no flags
    int FlagOfNucleus(const Celement& nucleus) const;

    // Reads a table file (lines end in LF, CR LF or CR): clears the table, stores the hydrogen isotopes
    // 1H..7H (flag 1), then the file's entries (flag 1). Lines it cannot take (a key without a value, no
    // key, a number too large for the floats a table keeps) are skipped, the read goes on, and report,
    // when given, names them. False, with the table untouched and the reason in report, when the file
    // cannot be read.
    [[nodiscard]] bool Read(const std::string& path, std::string* report = nullptr);
    // Write: every known entry; WriteFlagged: only entries flagged nonzero (when the table keeps flags), so
    // computed and extrapolated values never reach the file. Rows by Z 1..200, within a row by A. The file
    // is replaced only when the whole text was written; false (with the reason in error) otherwise.
    [[nodiscard]] bool Write(const std::string& path, std::string* error = nullptr) const;
    [[nodiscard]] bool WriteFlagged(const std::string& path, std::string* error = nullptr) const;

    // Copies ranges, values, errors and count; the flags from other when it keeps them, else 1 for every
    // known value.
    void CopyFrom(const s_me_table& other);
    // Seeds one formula-based entry in every empty row Z = 1..200; returns the number of rows seeded.
    int FillMissingElements();

    void ClearFlag() { m_extrapolateOnDemand = false; }   // lookups of gaps then answer -777
    bool extrapolatesOnDemand() const { return m_extrapolateOnDemand; }

    int minA(int Z) const { return Z >= 0 && Z <= kMaxZ ? m_minA[Z] : -777; }   // -777 for an empty row
    int maxA(int Z) const { return Z >= 0 && Z <= kMaxZ ? m_maxA[Z] : -777; }
    int count() const { return m_count; }      // entries read from a file or the database
    int kind() const { return m_kind; }
    bool hasFlags() const { return m_withFlags; }
    s_mass* owner() const { return m_owner; }

private:
    friend double ExtrapolateMassExcess(s_me_table& table, int A, int Z, double& error);
    friend class s_mass;

    static bool inGrid(int A, int Z);
    static int indexOf(int A, int Z) { return Z * kRowLength + (A - Z); }
    bool write(const std::string& path, bool flaggedOnly, std::string* error) const;

    std::array<int, kMaxZ + 1> m_maxA{};
    std::array<int, kMaxZ + 1> m_minA{};
    bool m_withFlags = false;
    s_mass* m_owner = nullptr;   // not owned
    int m_kind = 0;
    std::vector<float> m_values;
    std::vector<float> m_errors;
    std::vector<std::int16_t> m_flags;   // empty when the table keeps no flags
    int m_count = 0;
    bool m_extrapolateOnDemand = true;
    bool m_fillingGap = false;   // a lookup fills a gap: its entries count in the owner's GapsFilled
};

// Fills the gap (A, Z) of a mass table from the nearest known isotopes of row Z: closes the gap between
// the row's end and A first, then shifts the owner's formula by a weighted mean of (formula - table) at up
// to three neighbours, blended with a straight-line trend of that difference when at least two exist.
// A formula choice gives the formula itself. Error -777 when nothing better is known.
double ExtrapolateMassExcess(s_me_table& table, int A, int Z, double& error);

// The value of a nucleus in a value table (mass kind), e.g. the branching ratio of its first decay mode.
double LookupMassTable(s_me_table& table, const Celement& nucleus, double& error);

} // namespace zefo
