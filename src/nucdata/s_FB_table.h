#pragma once
// A user table of fission barriers: per nucleus an inner and an outer barrier height (MeV), read from a
// text file of "Z A inner outer" lines ('#' starts a comment line; a barrier that is not positive, or a
// missing outer one, is stored as no value). Barrier models 3 to 6 read the four installation tables.
#include <string>
#include <unordered_map>
#include <vector>

namespace zefo {

struct NuclearData;
struct s_paths;

// One nucleus of a table.
class s_FB_user {
public:
    s_FB_user(int A, int Z, double inner, double outer);

    // column 0 the inner barrier, 1 the outer, 2 the larger of the two; -777 when the chosen barrier is
    // absent (for column 2 when both are) and for any other column.
    double Value(int column) const;
    void SetValues(double inner, double outer);   // a value that is not positive is stored as -777
    int Key() const { return m_key; }              // A + 999 Z
    int GetA() const { return m_A; }
    int GetZ() const { return m_Z; }

private:
    int m_A = 0;
    int m_Z = 0;
    int m_key = 0;
    double m_inner = -777.0;   // MeV
    double m_outer = -777.0;   // MeV
};

class s_FB_table {
public:
    static constexpr double kEmptyTable = -775.0;
    static constexpr double kAbsentNucleus = -776.0;

    // An empty table; with a path it reads the file (a file that cannot be opened leaves it empty).
    explicit s_FB_table(const char* path = nullptr);

    // Adds every valid line of the file; false when it cannot be opened. Lines may be of any length (what
    // follows the fourth field is ignored) and end in LF, CR LF or CR. Lines of 0 < Z <= A < 999 (the key
    // A + 999 Z names one nucleus only there) with a separator after the third field are taken; others
    // are skipped. A barrier that is not finite is no value.
    bool Read(const std::string& path);
    // Updates the entry of (A, Z) when there is one (it keeps its place), else appends one.
    void Add(int A, int Z, double inner, double outer);
    // Searches for (A, Z); the found entry becomes the current one (none when absent).
    bool Find(int A, int Z);
    // The barrier (MeV) in the column (see s_FB_user::Value); -775 for an empty table, -776 for an absent
    // nucleus.
    double Barrier(int A, int Z, int column);

    int count() const { return static_cast<int>(m_entries.size()); }
    const s_FB_user* current() const { return m_current < 0 ? nullptr : &m_entries[m_current]; }

private:
    std::vector<s_FB_user> m_entries;   // in file order
    std::unordered_map<long long, int> m_index;   // A + 999 Z (no overflow in 64 bits) -> entry
    int m_current = -1;
};

// The table of barrier model 3..6 kept in data ("fis-barrier-etfsi.dat", "fis-barrier-user.dat",
// "fis-barrier-Divovi08.dat", "fis-barrier-Divovi15.dat", as the path record names them; a relative name
// lies in the installation's bin folder), read on first use; null for other models.
s_FB_table* FissionBarrierTableOfModel(NuclearData& data, const s_paths& paths, int model);

} // namespace zefo
