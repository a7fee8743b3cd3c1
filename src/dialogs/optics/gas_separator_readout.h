#pragma once
// What the gas-filled separator dialog shows of its block: the gas thickness along the beam, the gas
// length in use, and for the setting fragment behind the gas its mean charge in the gas and its rigidity at
// the block's charge state and at that mean charge.
//
// Units: thickness mg/cm2, length m, B-rho Tm.
namespace zefo {

class BLOCK_GFS;
class NuclearData;
struct s_option;

struct GasSeparatorReadout {
    double thickness_mgcm2 = 0.0;   // 0 without the filling
    double gasLength_m = 0.0;
    bool hasFragment = false;       // the line has a setting fragment: the values below are set
    double meanCharge = 0.0;        // in the gas, kept by the block for the setting fragment; 0 without gas
    double brhoBlockCharge_Tm = 0.0;   // at Q = Z - (the block's Z - Q)
    double brhoMeanCharge_Tm = 0.0;    // at the mean charge (its mass at the charge truncated); 0 without gas
};

// Brings the block's gas layer up to date (its thickness, and the length from the arc when automatic) and
// reads the values above for the line's setting fragment.
GasSeparatorReadout ReadGasSeparator(BLOCK_GFS& block, const NuclearData& data, const s_option& option);

} // namespace zefo
