#pragma once
// The beam line: the ordered list of blocks with its two permanent first blocks, the production target
// and the stripper foil behind it. The program has one line, part of the line set-up; every block
// belongs to exactly one line and reaches it through BLOCK::Line(). The questions asked of the line as a
// whole (first rigidity block, last block reached by the beam, which of two blocks comes first, ...) are
// answered here; the steps from one block to the next are the free walkers of block_walkers.h.
//
// "Stop at a cup" (stopAtCup true): when an enabled Faraday cup is met before a match, the walk gives up;
// the cup test comes before the match test.
#include "beamline/line_optics.h"

#include <functional>
#include <utility>

namespace zefo {

class BLOCK;
class BLOCK_Cible;
class BLOCK_Stripper;
class Cproj;
class Creglage;
struct LineSetup;
struct NuclearData;
struct Options;
struct s_physline_request;

class BeamLine {
public:
    // The calculations below come from the layer above the line, each bound to what it works in (a session
    // binds itself and makes its calculation context at each call), so that a line answers with the state
    // its own session has then, whatever session is in force.
    //
    // The calculation behind the momentum of an ion leaving the target: it reads the setting fragment
    // (which CentralMomentum sets to the ion) and returns its momentum behind the stripper (MeV/c).
    using ReferenceMomentumCalculation = std::function<double()>;
    // The fast line calculation of one fragment (the input beam of blocks that need the beam arriving at
    // them, such as the solenoid and the kicker).
    using PhysLineCalculation = std::function<void(s_physline_request& request)>;
    // The transport of a fragment through the line, which leaves its distributions in the blocks' planes.
    using FragmentTransportCalculation = std::function<void(const Creglage& fragment)>;
    // The energy per nucleon behind the stripper (mean and standard deviation, MeV/u) of a fragment put in
    // the place of the setting fragment: where the fast line calculation starts a request that gives none.
    struct StripperEnergy {
        double mean_MeVu = 0.0;
        double sigma_MeVu = 0.0;
    };
    using StripperEnergyCalculation = std::function<StripperEnergy(const Creglage& fragment)>;

    // setup: the set-up the line belongs to (not owned; null for a line on its own).
    explicit BeamLine(LineSetup* setup = nullptr) : m_setup(setup) {}
    ~BeamLine();   // deletes every block, last first
    BeamLine(const BeamLine&) = delete;
    BeamLine& operator=(const BeamLine&) = delete;

    // Appends the target block "Target" (beryllium, 1800 mg/cm2) and the stripper block "Stripper"
    // (carbon) and keeps them as the line's permanent blocks. Does nothing when they exist.
    void CreatePermanentBlocks();

    BLOCK* head() const { return m_head; }
    BLOCK* tail() const { return m_tail; }
    // Null before CreatePermanentBlocks (and if the block has been deleted).
    BLOCK_Cible* TargetBlock() const { return m_target; }
    BLOCK_Stripper* StripperBlock() const { return m_stripper; }
    BLOCK* StripperAsBlock() const;

    // Number of blocks in the list, enabled or not.
    int CountBlocks() const;
    // Gives the blocks of the kind their running numbers 1, 2, ... in list order and the blocks without a
    // user name their default names; returns the count of blocks of the kind.
    int RenumberKind(int kind);
    // Exchanges the places of two blocks of this line (either order, adjacent or not).
    void SwapBlocks(BLOCK* a, BLOCK* b);

    // Walks from the head through the enabled blocks.
    BLOCK* FindEnabledBlockOfKind(int kind, int n) const;        // the n-th (1-based) of the kind
    BLOCK* FirstFaradayCup() const;
    BLOCK* FirstRigidityBlock(bool stopAtCup) const;
    BLOCK* SecondRigidityBlock(bool stopAtCup) const;
    // The rigidity (Tm, or MJ/C for an electric block) of those two, stopping at a cup; 0 when absent.
    double FirstBlockRigidity() const;
    double SecondBlockRigidity() const;
    int CountRigidityBlocks(bool stopAtCup) const;
    bool IsBlockInLine(const BLOCK* block, bool stopAtCup) const;
    bool HasSolenoidBlock(bool stopAtCup) const;
    // The first of the two met along the enabled line; null when neither is met.
    BLOCK* EarlierOfTwoBlocks(BLOCK* a, BLOCK* b) const;
    // b when a is null, a when b is null; else the later of the two (a when a equals b); null when one
    // of them is never met.
    BLOCK* LaterOfTwoBlocks(BLOCK* a, BLOCK* b) const;
    bool IsBlockNotAfter(BLOCK* a, BLOCK* b) const { return a == EarlierOfTwoBlocks(a, b); }
    // The last enabled block of the line; null when every block is disabled.
    BLOCK* LastEnabledBlock() const;
    // The last enabled optical block of the line.
    BLOCK* LastOpticBlock() const;
    // Where the beam ends: the first enabled Faraday cup, else the last enabled optical block, else the
    // stripper block.
    BLOCK* LastBlockOfLine() const;

    // Set once, asked often: the getters hand out the line's own calculation, not a copy.
    void SetReferenceMomentumCalculation(ReferenceMomentumCalculation calculation)
    {
        m_reference = std::move(calculation);
    }
    const ReferenceMomentumCalculation& GetReferenceMomentumCalculation() const { return m_reference; }
    void SetPhysLineCalculation(PhysLineCalculation calculation) { m_physLine = std::move(calculation); }
    void SetFragmentTransportCalculation(FragmentTransportCalculation calculation)
    {
        m_transport = std::move(calculation);
    }
    void SetStripperEnergyCalculation(StripperEnergyCalculation calculation)
    {
        m_stripperEnergy = std::move(calculation);
    }
    const StripperEnergyCalculation& GetStripperEnergyCalculation() const { return m_stripperEnergy; }
    // Run the calculations installed above; false (request untouched) when none is installed.
    bool CalculatePhysLine(s_physline_request& request) const;
    bool TransportFragment(const Creglage& fragment) const;

    // What the line is set up for, through its set-up: the primary beam and the fragment the line is set
    // for (null without a set-up or before the start-up made them).
    LineSetup* Setup() const { return m_setup; }
    const Cproj* Beam() const;
    Creglage* SettingFragment() const;
    // The options the line is calculated with, those bound to its set-up: the blocks and the walks over the
    // line read their settings (charge-state mode, bin count, time reference, ...) here. A line without a
    // set-up, or a set-up without options, stops the program with a message: there is no fallback.
    const Options& CalculationOptions() const;
    // The nuclear data the line is calculated with (range tables, masses, charge-state cache), bound to its
    // set-up as the options are; the same stop without them.
    NuclearData& CalculationNuclearData() const;
    // What a new block of the line starts from (bin counts, layer defaults): the options above; for a line
    // without options bound (one on its own, as tests make) a default-constructed record.
    const Options& OptionsOrDefaults() const;
    // The bin count of the distributions the blocks make: Options::CurrentDistributionPoints of
    // OptionsOrDefaults (Options::kDefaultDistributionPoints for a line without options).
    int DistributionPoints() const;

    // A number that changes whenever a block joins or leaves the line, two blocks change places, or the
    // line itself goes: a window that keeps blocks notes it and knows its blocks may be gone once it
    // differs. With a set-up the count lives there, so a line that replaces another goes on counting.
    unsigned long long Generation() const;

    // The line's matrix, beam and recalculation bookkeeping (line_sweeps.h keeps them up to date).
    LineOptics& Optics() { return m_optics; }
    const LineOptics& Optics() const { return m_optics; }

private:
    friend class BLOCK;
    // Links the block right behind after, or behind the tail when after is null.
    void link(BLOCK* block, BLOCK* after);
    void unlink(BLOCK* block);
    void forget(const BLOCK* block);   // a permanent block is being destroyed
    void bumpGeneration();

    BLOCK* m_head = nullptr;
    BLOCK* m_tail = nullptr;
    BLOCK_Cible* m_target = nullptr;         // owned through the list
    BLOCK_Stripper* m_stripper = nullptr;    // owned through the list
    LineSetup* m_setup = nullptr;
    ReferenceMomentumCalculation m_reference;
    PhysLineCalculation m_physLine;
    FragmentTransportCalculation m_transport;
    StripperEnergyCalculation m_stripperEnergy;
    bool m_destroying = false;
    unsigned long long m_generation = 0;     // without a set-up
    LineOptics m_optics;
};

struct LineSetup;
// The line of a set-up (made with its permanent blocks on first use).
BeamLine& CurrentBeamLine(LineSetup& setup);

} // namespace zefo
