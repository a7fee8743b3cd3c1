#pragma once
// The reaction-kinematics matrix of the production target: on a square grid of laboratory angles (thetaX,
// thetaY in mrad, cell (i, j) at i + j (n + 1)) the weight and the energy per nucleon of a two-body
// product on each of its two kinematic branches, with the distributions the transport keeps beside it.
// The target block owns one and re-allocates it when the bin count in force changes; the transport fills it.
#include <array>
#include <memory>
#include <vector>

namespace zefo {

class distribution;

class MatrixKinem {
public:
    static constexpr int kLayers = 4;   // weight of branch 1, of branch 2, energy of branch 1, of branch 2

    MatrixKinem();   // no storage: bin count 0
    ~MatrixKinem();
    MatrixKinem(const MatrixKinem&) = delete;
    MatrixKinem& operator=(const MatrixKinem&) = delete;

    // Nothing when n is the current bin count; otherwise the old storage is freed and the four layers of
    // (n + 1)^2 cells (0) and the six distributions (n bins over 0..1) are made.
    void Allocate(int n);
    // Bin count 0; layers and distributions released.
    void Free();

    int GetNumberOfBins() const { return m_n; }   // 0 while nothing is allocated
    int CellIndex(int i, int j) const { return i + j * (m_n + 1); }
    // Layer 0..3; empty while nothing is allocated.
    std::vector<double>& Layer(int layer) { return m_layers[static_cast<std::size_t>(layer)]; }

    // Null while nothing is allocated.
    distribution* EnergySpread() const { return m_energySpread.get(); }       // centred on 0, MeV/u
    distribution* BeamAngle(int plane) const { return m_beamAngle[plane ? 1 : 0].get(); }   // mrad
    distribution* GetDistribution() const { return m_energy.get(); }           // product energy, MeV/u
    distribution* AngleAxis(int plane) const { return m_axis[plane ? 1 : 0].get(); }        // mrad

private:
    std::unique_ptr<distribution> m_energySpread;
    std::array<std::unique_ptr<distribution>, 2> m_beamAngle;
    std::array<std::vector<double>, kLayers> m_layers;
    std::unique_ptr<distribution> m_energy;
    std::array<std::unique_ptr<distribution>, 2> m_axis;
    int m_n = 0;
};

} // namespace zefo
