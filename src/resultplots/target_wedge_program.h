#pragma once
// The target-and-wedge optimisation on the program's own line: the services that set the thicknesses,
// search the charge states, retune the rigidities, set the wedge angles and calculate the rectangle of
// nuclei into the store at each point, and the guard that gives back what a run changes.
#include "resultplots/target_wedge_scan.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class BLOCK_Wedge;
class BeamLine;
class CalculationSteps;
class Compound;
class Creglage;
class Session;

// The (index + 1)-th enabled wedge of the line; null for a negative index or when there are fewer.
BLOCK_Wedge* EnabledWedge(BeamLine& line, int index);

// The letters of the enabled blocks after the stripper, up to a Faraday cup.
std::string TargetWedgeBlockLetters(BeamLine& line);

// What a run changes on the line and in the options, given back when the guard ends (ESC included): the
// target's and the wedges' materials with their thicknesses, the wedges' angles, the setting fragment, the
// rigidity and Z - Q of exactly the rigidity blocks after the stripper up to a Faraday cup (the blocks
// behind a cup are not touched), [SecReactions] "SecondaryReactions" and "NPsecondary_reactions" and the
// optimisation flag of the transport. `afterwards` runs last (the rates cleared, the views refreshed).
class TargetWedgeRestore {
public:
    TargetWedgeRestore(Session& session, BLOCK_Wedge* wedge1, BLOCK_Wedge* wedge2, std::function<void()> afterwards);
    ~TargetWedgeRestore();
    TargetWedgeRestore(const TargetWedgeRestore&) = delete;
    TargetWedgeRestore& operator=(const TargetWedgeRestore&) = delete;

    // The thickness (tilted mg/cm2) and angle (mrad) wedge i (0, 1) had at the start; 0 without it.
    double InitialThickness(std::size_t i) const;
    double InitialAngle(std::size_t i) const;

private:
    struct Wedge;
    struct Rigidity {
        BLOCK_Optic* block;
        int zMinusQ;
    };
    Session& m_session;
    std::vector<Wedge> m_wedges;
    std::vector<Rigidity> m_blocks;
    std::unique_ptr<Compound> m_target;
    std::unique_ptr<Creglage> m_setting;
    int m_secondary;
    int m_secondaryPoints;
    bool m_flag;
    std::function<void()> m_afterwards;
};

// What the services ask of the windows around them; each may be left empty.
struct TargetWedgeWindowSteps {
    std::function<void()> clearRates;          // the store emptied and shown so
    std::function<void()> refreshSetupPanel;
    std::function<void(int ms)> wait;
    std::function<void()> synchronise;         // after new charge states: the views follow the line
};

class ProgramTargetWedgeServices : public TargetWedgeServices {
public:
    struct Wedge {
        BLOCK_Wedge* block = nullptr;
        double initialThickness_mgcm2 = 0.0;
        double initialAngle_mrad = 0.0;
    };
    // keep: the block whose rigidity stays (null: every rigidity is retuned); angleOption: [DataTW]
    // "WdegeAngle". steps: the charge-state calculation and the area loop's polls (not owned).
    ProgramTargetWedgeServices(Session& session, CalculationSteps& steps, TargetWedgeWindowSteps window, BLOCK* keep,
                               Wedge wedge1, Wedge wedge2, int angleOption, bool showChargeSearch);

    void SetTargetThickness(double thickness_mgcm2) override;
    void SetWedgeThickness(int wedge, double thickness_mgcm2) override;
    double OptimizeChargeStates() override;
    void AcceptChargeStates() override;
    bool TuneLine() override;
    double AdjustWedgeAngles() override;
    void CalculateArea() override;
    void CalculatePrimaryBeam() override;
    TargetWedgeRates ReadRates() override;

private:
    Session& m_session;
    CalculationSteps& m_steps;
    TargetWedgeWindowSteps m_window;
    BLOCK* m_keep;
    Wedge m_wedges[2];
    int m_angleOption;
    bool m_showChargeSearch;
};

} // namespace zefo
