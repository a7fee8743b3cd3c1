#pragma once
// A material layer or detector (kind 3), and the base of the Faraday cup (kind 4). As a detector it keeps
// the channel calibrations of its four measured quantities.
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/Calibration.h"

namespace zefo {

class BLOCK_M : public BLOCK_Compound_CS {
public:
    enum CalibrationIndex : int { kTimeOfFlight = 0, kEnergyLoss = 1, kPositionX = 2, kPositionY = 3 };

    BLOCK_M(int kind, const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
        : BLOCK_Compound_CS(kind, name, Z, insertAfter, line)
    {
    }

    // 0 time of flight (ns), 1 energy loss (MeV), 2 X position (mm), 3 Y position (mm).
    Calibration& GetCalibration(int index) { return m_calibrations[index]; }
    const Calibration& GetCalibration(int index) const { return m_calibrations[index]; }

private:
    Calibration m_calibrations[4] = {Calibration("ns"), Calibration("MeV"), Calibration("mm"),
                                     Calibration("mm")};
};

} // namespace zefo
