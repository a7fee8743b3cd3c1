#pragma once
// The common base of the eighteen kinds of beam-line block. A block is a link of its line's doubly-linked
// list: it links itself in when constructed and unlinks itself when destroyed, so removing a block from
// the line is deleting it. It carries the two transverse planes (slits, apertures, angular acceptances and
// the fractions of the beam they pass), the momentum distributions that the transmission calculation
// fills, its default or user name and its running number among the blocks of its kind.
//
// Units: lengths m, slits mm, angles mrad, rotations degrees, momenta MeV/c, ion energies MeV/u.
#include "beamline/BLOCK_Component.h"
#include "beamline/block_envelope.h"
#include "beamline/block_kinds.h"
#include "beamline/block_records.h"
#include "beamline/s_slit_pair.h"
#include "platform/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zefo {

class BeamLine;
class Celement;
class distribution;

class BLOCK {
public:
    // Links a block of this kind into line right behind insertAfter (a block of that line), or behind the
    // tail when it is null. With a name the block is user-named; without, it gets the default name
    // "<short kind name> <number>". Concrete classes run this first, then set their category and own members.
    BLOCK(int kind, const char* name, BLOCK* insertAfter, BeamLine& line);
    virtual ~BLOCK();
    BLOCK(const BLOCK&) = delete;
    BLOCK& operator=(const BLOCK&) = delete;

    // Fraction of the beam that the block passes: the product of the two planes' factors. With a result
    // row, the total, X space, Y space, X angular and Y angular factors go to the block's columns (only
    // once the column layout has given the block its columns, and no more than it has).
    virtual double Transmission(double* row);
    // Momentum (MeV/c) of the ion at the block's entrance for the line's current settings: taken from the
    // nearest rigidity block before it (or, with searchForward, after it), carried through the materials
    // in between; without one, from the energy behind the stripper (energy_MeVu >= 0) or from the
    // reference calculation of the ion leaving the target (energy_MeVu < 0).
    virtual double CentralMomentum(const Celement& ion, double energy_MeVu, bool searchForward);
    // The momentum the block is tuned for; here the central momentum.
    virtual double ReferenceMomentum(const Celement& ion, double energy_MeVu, bool searchForward);
    // Re-makes the momentum distributions and both planes' distributions (their ranges follow the slits).
    virtual void Reset();
    // The length of an optical block that is enabled (or with includeDisabled, any optical block); 0 else.
    virtual double GetLength(bool includeDisabled) const;
    // Ignored for matter blocks. noRebuild is for the kinds whose matrix follows the length (a drift
    // rebuilds its matrix unless it is set).
    virtual void SetLength(double length_m, bool noRebuild);
    // All four plane factors 1.
    virtual void ResetTransmission();
    virtual void FreeDistributions();
    // The two momentum distributions over 0..10000 MeV/c with the default bin count.
    virtual void CreateDistributions();
    // After a document gave the block all its keys: the values derived from several of them (a dipole's
    // field from its rigidity and radius, ...) follow the values read, whatever order the keys came in.
    virtual void UpdateAfterRead() {}

    // Names and numbers. SetName with a text stores it whole (newlines included) as a user name or not;
    // with null it goes back to the default numbered name.
    void SetName(const char* text, bool userName);
    const char* GetName() const { return m_name.c_str(); }
    bool HasUserName() const { return m_userName; }
    // Numbers the blocks of the kind in list order (enabled or not) and renames those without a user name;
    // returns how many there are.
    int RenumberKind(int kind);
    // "<letter><number within kind>", e.g. "D2": how files and plot menus refer to blocks.
    const char* GetId();
    // With null: the number within kind. Else the count of blocks of this kind from start (included) up
    // to this block, walking all blocks.
    int IndexAmongKind(const BLOCK* start) const;

    char GetLetter() const { return m_letter; }
    const char* GetTypeName() const { return m_shortName; }
    const char* GetLongTypeName() const { return m_longName; }
    int GetKind() const { return m_kind; }
    int GetCategory() const { return m_category; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    BLOCK* GetNext() const { return m_next; }
    BLOCK* GetPrevious() const { return m_previous; }
    BeamLine& Line() const { return *m_line; }
    // The mass (u) of the ion with q electrons removed, from the nuclear data and options of the line.
    double ionMass(const Celement& ion, int q) const;

    // Category predicates, whatever the enabled state.
    bool IsOpticalElement() const { return m_category == blockcategory::kRigidity; }
    bool IsOptic() const
    {
        return m_category == blockcategory::kOptic || m_category == blockcategory::kRigidity;
    }
    bool IsMatter() const { return m_category == blockcategory::kMatter; }
    bool IsFaradayCup() const { return m_kind == blockkind::kFaradayCup; }
    bool IsType11() const { return m_kind == blockkind::kGasFS; }
    double StoredLength() const { return m_length; }   // m, whatever the category and state

    // Moves the block right behind after (nothing when after is null or the block itself, or for the
    // line's first block); both kinds are renumbered.
    void MoveAfter(BLOCK* after);

    // Sum of the rotation blocks' angles from the start of the line up to this block (degrees); kept by
    // the column layout pass.
    double GetFrameRotation() const { return m_frameRotation; }
    void SetFrameRotation(double degrees) { m_frameRotation = degrees; }
    // The block's run of result columns; -1 until the column layout is made.
    int GetFirstColumn() const { return m_firstColumn; }
    int GetColumnCount() const { return m_columnCount; }
    void SetColumns(int first, int count) { m_firstColumn = first; m_columnCount = count; }

    // Planes: 0 X (horizontal), 1 Y (vertical).
    BLOCK_Component& Plane(int plane) { return plane == 0 ? m_x : m_y; }
    const BLOCK_Component& Plane(int plane) const { return plane == 0 ? m_x : m_y; }
    s_slit_pair& SlitPair() { return m_slitPair; }
    const s_slit_pair& SlitPair() const { return m_slitPair; }
    // 0 at the block's entrance (kIncomingMomentum), 1 at its exit (kOutgoingMomentum), as the transport
    // fills them; null only between FreeDistributions and CreateDistributions.
    static constexpr int kIncomingMomentum = 0;
    static constexpr int kOutgoingMomentum = 1;
    distribution* MomentumDistribution(int i) { return m_momentum[i].get(); }
    DoublePair& MomentumSpread() { return m_momentumSpread; }             // MeV/c below and above
    BeamCharacteristics& DebugCharacteristics() { return m_beamCharacteristics; }
    // Of the momentum and energy distributions.
    CharacteristicsRecord& Characteristics(int i) { return m_characteristics[i]; }
    // The envelope of the last fragment transported while envelopes were being recorded.
    BlockEnvelope& Envelope() { return m_envelopeValues; }
    const BlockEnvelope& Envelope() const { return m_envelopeValues; }

    // The reference ray at the exit (set by the Monte Carlo), the cubic of the ray inside the block per
    // plane (0 X, 1 Y) and the loss counters of the Monte Carlo statistics.
    ReferenceRay& GetReferenceRay() { return m_referenceRay; }
    const ReferenceRay& GetReferenceRay() const { return m_referenceRay; }
    TrajectoryPlane& Trajectory(int plane) { return m_trajectory[plane ? 1 : 0]; }
    LossCounters& GetLossCounters() { return m_lossCounters; }
    const LossCounters& GetLossCounters() const { return m_lossCounters; }
    McBlockValues& MonteCarloValues() { return m_mcValues; }
    const McBlockValues& MonteCarloValues() const { return m_mcValues; }
    // The reference ray at s m from the entrance: position (mm) and angle (mrad) in the plane. The cubic
    // through the previous block's and this block's reference rays is fitted on first use. -777 outside
    // 0..length or when the rays needed for the fit are missing.
    double ValueAtPosition(double s_m, int plane);
    double AngleAtPosition(double s_m, int plane);

    // What the beam-line scheme knows of the block: the window pixels its shape covered in the last
    // drawing (empty until it is drawn) and whether it is highlighted under the mouse. Only the scheme
    // writes them.
    Rect& SchemeRect() { return m_schemeRect; }
    const Rect& SchemeRect() const { return m_schemeRect; }
    bool IsSchemeHighlighted() const { return m_schemeHighlight != 0; }
    void SetSchemeHighlight(bool on) { m_schemeHighlight = on ? 1 : 0; }

protected:
    void SetCategory(int category) { m_category = category; }   // concrete constructors only
    // Writes value into column offset of the block's group of a result row, only once the column layout
    // has given the block its group and only when the group has that column: a group laid out shorter
    // than the kind's full set (the Faraday cup has two) must not reach into the next block's columns.
    void WriteColumn(double* row, int offset, double value) const;
    void StoreLength(double length_m) { m_length = length_m; }

private:
    friend class BeamLine;
    void setNumber(int number) { m_number = number; }
    void setDefaultName();
    bool fitTrajectory();   // false when the block cannot be fitted

    BLOCK_Component m_x;
    BLOCK_Component m_y;
    s_slit_pair m_slitPair;
    std::unique_ptr<distribution> m_momentum[2];
    DoublePair m_momentumSpread;
    char m_id[16] = {};
    int m_firstColumn = -1;
    int m_columnCount = -1;
    bool m_userName = false;
    BeamCharacteristics m_beamCharacteristics;
    CharacteristicsRecord m_characteristics[4];
    BlockEnvelope m_envelopeValues;
    ReferenceRay m_referenceRay;
    TrajectoryPlane m_trajectory[2];
    LossCounters m_lossCounters;
    McBlockValues m_mcValues;
    Rect m_schemeRect;
    std::uint8_t m_schemeHighlight = 0;
    char m_letter = '?';
    std::string m_name;
    const char* m_shortName = "";
    const char* m_longName = "";
    int m_number = 0;
    double m_length = 0.0;          // m
    double m_frameRotation = 0.0;   // degrees
    int m_kind = -1;
    int m_category = blockcategory::kNone;
    bool m_enabled = true;
    bool m_askingSelf = false;      // CentralMomentum is asking this block for its own setting
    BLOCK* m_previous = nullptr;
    BLOCK* m_next = nullptr;
    BeamLine* m_line = nullptr;     // not owned
};

// Energy (MeV/u) of the ion behind the block: its central momentum, lowered by the block's own material
// for a matter block other than the stripper.
double EnergyAfterBlock(BLOCK& block, const Celement& ion, double energy_MeVu);
// The momentum (MeV/c) of that energy.
double MomentumAfterBlock(BLOCK& block, const Celement& ion, double energy_MeVu);
// Energy per nucleon of the ion in front of the block: from the previous rigidity block's central momentum,
// else from p0_MeVc (when not negative) or the stripper's reference momentum; through the layers between.
double EnergyBeforeBlock(const Celement& ion, BLOCK& block, double p0_MeVc);

} // namespace zefo
