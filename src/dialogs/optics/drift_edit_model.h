#pragma once
// What the magnetic multipole and the electrostatic quadrupole dialogs share about the drift block they
// edit live: the flags that say whether the cells were edited since the last matrix calculation, whether
// nothing was done yet and whether a new matrix was made; which controls the state allows; the
// rigidity-change action, the fit records and the effective length; and the values Cancel gives back.
//
// A block whose matrix is linked to an outside map keeps that map: nothing that would compute or fit a
// matrix is offered, and the action "recalculate the matrix" reads as "no actions".
#include "beamline/s_fit_variable.h"

#include <array>

namespace zefo {

class BLOCK_Drift;

// Enabled states of one fit record's controls.
struct FitBoxes {
    bool useEnabled = false;      // "use in fit"
    bool gateEnabled = false;     // "use bounds"
    bool boundsEnabled = false;   // the two bound cells
};

class DriftEditModel {
public:
    // Rigidity-change actions.
    static constexpr int kNoAction = 0, kFollowWithFields = 1, kRecalculateMatrix = 2;
    static constexpr const char* kRefusedRescaleText = "The fixed rigidity must be above 0.";
    static constexpr const char* kRecalculateText =
        "Some dialog cells has been edited, but the Matrix was not recalculated.\nDou you want to recalculate?";
    static constexpr const char* kRecalculateCaption = "Recalculate?";
    static constexpr const char* kCheckMatrixText = "Some dialog cells has been edited, the Matrix has been "
                                                    "recalculated.\nBut you cancelled, the new values were not saved!";
    static constexpr const char* kCheckMatrixCaption = "Check the matrix!";

    DriftEditModel(const DriftEditModel&) = delete;
    DriftEditModel& operator=(const DriftEditModel&) = delete;

    BLOCK_Drift& block() const { return m_block; }
    bool linked() const;
    bool cellsEdited() const { return m_cellsEdited; }
    bool fresh() const { return m_fresh; }
    bool matrixChanged() const { return m_matrixChanged; }
    // The matrix dialog accepted a matrix.
    void SetMatrixChanged() { m_matrixChanged = true; }

    // What the controls show.
    bool ReminderShown() const;        // "Do not forget to recalculate ..."
    bool CalculateEnabled() const;     // edited or fresh, and not linked
    bool OptionsEnabled() const;       // second order, remote recalculation, third action: not linked
    FitBoxes FitControls(int which) const;
    bool EffectiveLengthReadOnly() const;   // unless the effective length is set manually

    // The checked rigidity-change action (the first checked radio) becomes the block's; "recalculate the
    // matrix" on a linked block becomes "no actions". The block's action is returned.
    int TakeAction(int checked);
    // The fit record's flags from its two check boxes.
    void SetFitFlags(int which, bool use, bool gate);
    // OK asks "Recalculate?" first: the cells were edited since the last calculation of an unlinked block.
    bool AsksToRecalculate() const;

    // The block brings its effective length up to date; true when it changed.
    bool UpdateEffectiveLength();
    // After the effective-length dialog accepted a mode: the cells count as edited, the effective length is
    // brought up to date (true when it changed) and becomes the one Cancel gives back.
    bool EffectiveLengthChosen();

protected:
    DriftEditModel(BLOCK_Drift& block, int fitRecords);

    void markEdited();
    void markCalculated();
    // Fit record which takes the two bounds as typed, in either order.
    void readBounds(int which, double a, double b);
    // Length first, for a disabled block its stored length (its shown length is 0).
    void restoreLength();
    void restoreFits();

    BLOCK_Drift& m_block;   // not owned
    int m_fitRecords;
    double m_keptLength_m;
    double m_keptLeff_m;
    int m_keptAction;
    bool m_keptSecondOrder;
    std::array<s_fit_variable, 2> m_keptFits;
    bool m_cellsEdited = false;
    bool m_fresh = true;
    bool m_matrixChanged = false;
};

} // namespace zefo
