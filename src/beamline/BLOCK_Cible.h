#pragma once
// The production target (kind 0): the first, permanent block of the line. Besides its material it keeps
// what the transmission calculation leaves there for the fragment being calculated: the two plane records,
// the fragment's coordinate sets leaving the target (the current one and a kept copy), the reaction-
// kinematics matrix and the secondary-reaction factor by which it raises the production in the target.
#include "beamline/BLOCK_Cible_Component.h"
#include "beamline/BLOCK_Compound_CS.h"

#include <array>
#include <memory>

namespace zefo {

class MatrixKinem;
class distrFour;
class distribution;

class BLOCK_Cible : public BLOCK_Compound_CS {
public:
    static constexpr int kSecondaryReactionColumn = 8;
    static constexpr double kMinThicknessFactor = 1e-99;

    // What the transport leaves in the target block for the fragment it last calculated: both coordinate
    // sets, the two plane records, the incoming and outgoing momentum distributions and the reaction
    // kinematics matrix. A calculation run for another ion on the side (CentralMomentum of an ion leaving
    // the target) saves it before and restores it after, so the selected fragment's results survive.
    // Copies are shared so that the types stay incomplete for users of this header.
    struct TransportState {
        struct PlaneState {
            double position[2] = {0.0, 0.0};
            using Distributions =
                std::array<std::shared_ptr<const distribution>, BLOCK_Cible_Component::kDistributions>;
            Distributions distributions;
        };
        std::shared_ptr<const distrFour> distributions;   // the current set
        std::shared_ptr<const distrFour> previous;        // the set kept before the last block's steps
        std::array<PlaneState, 2> planes;
        std::array<std::shared_ptr<const distribution>, 2> momentum;   // incoming, outgoing
        // The matrix itself: it cannot be copied, so saving takes it out of the block (which gets an
        // empty one of the same bin count) and restoring puts it back (shared with the state).
        std::shared_ptr<MatrixKinem> kinematics;
    };

    // Time-of-flight resolution 0.001 ns, reactions on, secondary-reaction factor 1. The two coordinate
    // sets have the bin count of the line's options, or of the default options ("NPsimple" 64) on a line
    // without options bound.
    BLOCK_Cible(const char* name, int Z, BLOCK* insertAfter, BeamLine& line);
    ~BLOCK_Cible() override;

    TransportState SaveTransportState();
    void RestoreTransportState(const TransportState& state);

    // The matter blocks' transmission times the secondary-reaction factor, which goes to column 8.
    double Transmission(double* row) override;
    // New plane-record distributions, the base reset, both coordinate sets rebuilt empty, and the
    // kinematics matrix re-allocated with the line's bin count when it had storage.
    void Reset() override;
    // The material factors 1, then Reset, then the secondary-reaction factor 1.
    void ResetTransmission() override;

    // The secondary-reaction factor; values below 1e-99 are raised to it.
    void SetThicknessFactor(double factor);
    double GetThicknessFactor() const { return m_thicknessFactor; }

    BLOCK_Cible_Component& PlaneRecord(int plane) { return m_planeRecords[plane ? 1 : 0]; }
    MatrixKinem& Kinematics() { return *m_kinematics; }
    // 0 the fragment's coordinates leaving the target (15 coordinates), 1 the kept copy.
    distrFour& DistributionSet(int i) { return *m_sets[i ? 1 : 0]; }
    // The current set into the kept one.
    void CopyDistributions();
    // The four loss-counter records the Monte Carlo keeps for the target beside the block's own.
    LossCounters& TargetLossCounters(int i) { return m_targetCounters[i]; }

private:
    BLOCK_Cible_Component m_planeRecords[2];
    std::unique_ptr<distrFour> m_sets[2];
    std::shared_ptr<MatrixKinem> m_kinematics;
    double m_thicknessFactor = 1.0;
    LossCounters m_targetCounters[4];
};

} // namespace zefo
