#pragma once
// A nucleus with one charge state per rigidity block of the beam line (a block with its own rigidity
// setting, in line order) and a beam flag: the current fragment of every transmission calculation. The
// charge-state table follows the line: a record whose count no longer matches the line's count of rigidity
// blocks gets a fresh table filled with Z the next time it is touched. The line's count and charge offsets
// are those of the option record the record follows: the one it was made with (copies follow the same). A
// record given a null option record (made for a set-up bound to no options: a test's set-up on its own) has
// the fixed table of a line without rigidity blocks: one charge state, no Z - Q setting. It never reads the
// options in force. Every session binds its options to its set-up, so no calculation reaches that case.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"

#include <vector>

namespace zefo {

struct s_option;

class Creglage : public Celement {
public:
    // The record follows option (not owned; it must outlive the record and its copies).
    Creglage(const s_option& option, int Z, int N, int Q);   // flag set
    Creglage(const s_option& option, const Celement& nucleus);
    Creglage(const Creglage& other);
    // A calculation's record: follows option when given (the options of the line it is calculated on);
    // null: the copy follows the other's record, the new record the fixed table above.
    Creglage(const s_option* option, int Z, int N, int Q);   // flag set
    Creglage(const s_option* option, const Celement& nucleus);
    Creglage(const Creglage& other, const s_option* option);
    Creglage& operator=(const Creglage& other) { Assign(other); return *this; }

    // Sizes the table to the line's count of rigidity blocks (at least 1); true when it already had it.
    bool SizeChargeStates();
    void Assign(const Creglage& other);
    Creglage AssignFrom(const Creglage& other) { Assign(other); return *this; }
    void AssignFullyStripped(const Celement& nucleus);
    void SetNucleusFullyStripped(int Z, int N, int Q);
    // Charge state i = Z - (Z - Q setting of rigidity block i), at least 1 (values below 2 become 1).
    void SetChargeStatesFromOptions();
    void SetAllChargeStates(int q);   // q clamped to 1..Z
    // Same Z and A, same beam status (against the given beam, null: none), every charge state equal.
    bool SameChargeStates(const Celement* beam, const Creglage& other) const;
    // The first count charge states equal as they read after sizing (all of them when count is not
    // positive or beyond the line's count); nucleus and beam status are not compared.
    bool SameChargeStateTable(const Creglage& other, int count) const;
    // Reads what Name(4, 1) writes: "238U  92+ 91+ 90+".
    void Parse(char* text);
    void Parse(std::string_view text);

    // Kinds 2, 3, 4 (and 12, 13, 14 as plot labels) print the per-block charge states: 2 first and last
    // with ".." between ("238U92+..90+"), 3 all run together, 4 each after a blank; others as Celement.
    std::string Name(int kind = 0, int keep = 0, int mechanism = -1) const override;
    virtual void SetBeamFlag(bool flag) { m_beam = flag; }
    // The beam flag, cleared first when the nucleus is not the projectile: not the given beam (null: no
    // beam), or without one the beam of the reaction partners in force.
    virtual bool IsBeam(const Celement* beam) const;
    ZEFO_IN_FORCE bool IsBeam() const;

    int GetChargeStateCount() const { return m_count; }
    int GetChargeState(int block) const { return m_chargeStates[static_cast<std::size_t>(block)]; }
    void SetChargeState(int block, int q) { m_chargeStates[static_cast<std::size_t>(block)] = q; }
    const std::vector<int>& ChargeStates() const { return m_chargeStates; }

protected:
    // The line's count of rigidity blocks of the followed options, at least 1 (1 without a record).
    int wantedChargeStateCount() const;
    // The other record's charge state i as it reads after sizing (Z when its table is out of date or has
    // no state i).
    int effectiveChargeState(int i) const;

    std::vector<int> m_chargeStates;
    int m_count = -1;
    // Cleared lazily by IsBeam once the nucleus is no longer the projectile.
    mutable bool m_beam = false;
    const s_option* m_option = nullptr;   // the followed options (not owned); null: the fixed table above
};

} // namespace zefo
