#pragma once
// A fragment arriving at a secondary-target block (a matter block marked as secondary target), recorded
// while it is transported: its nucleus and charge states, the mechanism that made it and what it brings
// into the block. P2calcArray holds the records of one such block in the order of recording.
// Units: energies MeV/u, rates pps, spreads mm.
#include "nucdata/Creglage.h"
#include "transport/Trans2block.h"

#include <memory>
#include <vector>

namespace zefo {

struct Options;
struct s_ST_option;

class P2calc : public Creglage {
public:
    // Placeholder: 28Si fully stripped, mechanism -777, following these options, with the Trans2block
    // layout of their secondary-target options.
    explicit P2calc(const Options& options);
    // With the Trans2block layout of these secondary-target options.
    P2calc(const Creglage& fragment, int mechanism, int n, const s_ST_option& options);

    // Deep copy, the Trans2block included.
    P2calc& Assign(const P2calc& other);

    // Same nucleus and mechanism, and the charge states agree over the first n of a's.
    static bool Equals(const P2calc& a, const P2calc& b);

    int mechanism = -777;     // production mechanism of the arriving fragment
    int n = 0;                // rigidity blocks passed before the block (charge-state index there)
    double E_in = 0.0;        // mean energy entering the block
    double dE_in = 0.0;       // energy half-width entering
    double E_out = 0.0;
    double dE_out = 0.0;
    double rate = 0.0;        // rate at the block
    double sigma_x = 0.0;     // position spreads of the block
    double sigma_y = 0.0;
    int produced = 0;         // nuclei produced from this record
    // What the fragment brings into the block (without the with-distributions flag).
    Trans2block transfer;
    double E_after = 0.0;     // the fragment's energy after the production stage (value entry 7)
    double sigma_after = 0.0; // and its spread (entry 8)
};

class P2calcArray {
public:
    P2calc& Add(const P2calc& record);   // stores a copy and returns it
    P2calc* Find(const P2calc& record);  // the first stored record equal to it, or null
    // Sum of the rates of all records, or of those with produced nuclei only.
    double SumRates(bool all) const;
    int GetCount() const { return static_cast<int>(m_records.size()); }
    P2calc& operator[](int i) { return *m_records[static_cast<std::size_t>(i)]; }
    void Flush() { m_records.clear(); }   // deletes every record

private:
    // Stable addresses: production entries refer to their parent record.
    std::vector<std::unique_ptr<P2calc>> m_records;
};

} // namespace zefo
