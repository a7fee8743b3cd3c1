#pragma once
// One transverse plane (X or Y) of a block: what limits the beam there (aperture and slits, angular
// acceptance), the fractions of the beam that the slits and the acceptance pass (set by the transmission
// calculation), and the plane's distributions before and after the slits.
#include "beamline/block_records.h"
#include "beamline/s_slit_one.h"

#include <memory>

namespace zefo {

class distribution;

class BLOCK_Component {
public:
    static constexpr double kDefaultAngularAcceptance_mrad = 1000.0;

    // Slits -20..+20 mm in an aperture of -50..+50 mm, in use; factors 1; acceptance 1000 mrad, not used;
    // the three distributions of bins bins (the block passes its line's count).
    explicit BLOCK_Component(int bins);
    ~BLOCK_Component();
    BLOCK_Component(const BLOCK_Component&) = delete;
    BLOCK_Component& operator=(const BLOCK_Component&) = delete;

    // The three distributions of bins bins: position before and after the slits over the slit opening,
    // angle over the angular acceptance.
    void CreateDistributions(int bins);
    void FreeDistributions();
    // Re-made so that their ranges follow the current slit edges and angular acceptance.
    void ResetDistributions(int bins);

    // Space factor times angular factor.
    double Transmission() const { return m_spaceTransmission * m_angularTransmission; }
    void ResetTransmission() { m_spaceTransmission = m_angularTransmission = 1.0; }

    double GetSpaceTransmission() const { return m_spaceTransmission; }
    void SetSpaceTransmission(double fraction) { m_spaceTransmission = fraction; }
    double GetAngularTransmission() const { return m_angularTransmission; }
    void SetAngularTransmission(double fraction) { m_angularTransmission = fraction; }
    // Half width: the plane accepts -value..+value.
    double GetAngularAcceptance() const { return m_angularAcceptance_mrad; }
    void SetAngularAcceptance(double halfWidth_mrad) { m_angularAcceptance_mrad = halfWidth_mrad; }
    bool IsAngularAcceptanceUsed() const { return m_angularAcceptanceUsed; }
    void SetAngularAcceptanceUsed(bool used) { m_angularAcceptanceUsed = used; }
    // Sigma of the monochromatic object image here (mm), and a second image value that the slit step only
    // carries from block to block.
    double GetPositionSigma() const { return m_positionSigma_mm; }
    void SetPositionSigma(double sigma_mm) { m_positionSigma_mm = sigma_mm; }
    double GetSecondImage() const { return m_secondImage; }
    void SetSecondImage(double value) { m_secondImage = value; }
    // Sigmas of the beam's position (mm) and angle (mrad) distributions in the plane, from their full
    // widths at half maximum, as the transport leaves them behind the block for the listings and plots.
    double GetPositionSpread() const { return m_positionSpread_mm; }
    void SetPositionSpread(double sigma_mm) { m_positionSpread_mm = sigma_mm; }
    double GetAngularSpread() const { return m_angularSpread_mrad; }
    void SetAngularSpread(double sigma_mrad) { m_angularSpread_mrad = sigma_mrad; }

    s_slit_one& Slit() { return m_slit; }
    const s_slit_one& Slit() const { return m_slit; }

    // Null only between FreeDistributions and CreateDistributions.
    distribution* PositionBeforeSlits() { return m_beforeSlits.get(); }
    distribution* PositionAfterSlits() { return m_afterSlits.get(); }
    distribution* AngleDistribution() { return m_angle.get(); }

    // The position half-widths (lower, upper) that the momentum spread gives in this plane.
    s_width_pair& DispersionExtent() { return m_dispersionExtent; }
    const s_width_pair& DispersionExtent() const { return m_dispersionExtent; }
    // 0 position before the slits, 1 after them, 2 the angle record copied for matter blocks, 3 angle.
    CharacteristicsRecord& Characteristics(int i) { return m_characteristics[i]; }
    const CharacteristicsRecord& Characteristics(int i) const { return m_characteristics[i]; }

private:
    double m_spaceTransmission = 1.0;
    double m_angularTransmission = 1.0;
    double m_angularAcceptance_mrad = kDefaultAngularAcceptance_mrad;
    bool m_angularAcceptanceUsed = false;
    double m_positionSigma_mm = 0.0;   // of the beam here, written by the transmission calculation
    double m_secondImage = 0.0;
    double m_positionSpread_mm = 0.0;
    double m_angularSpread_mrad = 0.0;
    s_slit_one m_slit;
    std::unique_ptr<distribution> m_beforeSlits;
    std::unique_ptr<distribution> m_afterSlits;
    std::unique_ptr<distribution> m_angle;
    DoublePair m_dispersionExtent;
    CharacteristicsRecord m_characteristics[4];
};

} // namespace zefo
