#pragma once
// The production matrix of a nucleus made in a secondary-target block (full-set method): its summed
// production over the transverse axis coordinate of its distribution set (X or Y, mm) and its energy
// (MeV/u), and the sampler the Monte Carlo transmission draws the nucleus's start from, ray by ray.
#include "numerics/distribution.h"
#include "numerics/distribution2P.h"

#include <optional>
#include <vector>

namespace zefo {

class RandomGenerator;
class Trans2block;

class D2matrix {
public:
    // n axis bins over [axisLow, axisHigh] and n energy bins over [energyLow, energyHigh] (n below 2
    // becomes 1): (n + 1)^2 cells, all 0.
    D2matrix(int n, double axisLow, double axisHigh, double energyLow, double energyHigh);

    // Cell (i, j) of axis point i and energy point j, both 0..n.
    int CellIndex(int i, int j) const { return i + j * (m_n + 1); }
    double& Cell(int i, int j) { return m_cells[static_cast<std::size_t>(CellIndex(i, j))]; }
    double Cell(int i, int j) const { return m_cells[static_cast<std::size_t>(CellIndex(i, j))]; }
    const std::vector<double>& Cells() const { return m_cells; }
    // Scales the cells to sum to total; nothing when total or the sum is not positive.
    void Normalize(double total);
    double Sum() const;

    int GetCount() const { return m_count; }   // (n + 1)^2
    int Bins() const { return m_n; }
    // The grids (only their x values matter).
    const distribution& Axis() const { return m_axis; }
    const distribution& Energy() const { return m_energy; }

private:
    std::vector<double> m_cells;
    distribution m_axis;
    distribution m_energy;
    int m_count = 4;
    int m_n = 1;
};

class D2matrix_MC {
public:
    // A sampler of the matrix with the angles and the off-axis position of the Trans2block (its angle
    // distributions and its full set's intensity over X and over Y). sigmaX_mm, sigmaY_mm: Gaussian
    // smearing of the positions drawn from the set (0: none). A null matrix, or one without weight, gives
    // an empty sampler.
    D2matrix_MC(const D2matrix* matrix, const Trans2block& summed, double sigmaX_mm, double sigmaY_mm);

    bool IsEmpty() const { return m_cumulative.empty(); }

    // One ray: X and Y angle (mrad), X and Y position (mm) and energy (MeV/u), drawn from gen. The axis
    // position and the energy come from a cell drawn with its weight, smeared by 0.85 of a grid step; the
    // angles and the other position from their tables. 1, or 0 for an empty sampler (everything 0).
    int SampleRay(RandomGenerator& gen, double& angleX, double& angleY, double& x, double& y, double& energy);
    // The cell index of one uniform draw; -1 for an empty sampler.
    int SampleCell(RandomGenerator& gen) const;

    // Set by the Monte Carlo owner when the summed set's axis is Y: the cell's axis position is then Y.
    int axisIsY = 0;

private:
    static double sampleTable(std::optional<distribution2P>& table, RandomGenerator& gen);

    std::optional<distribution> m_axis;
    std::optional<distribution> m_energy;
    // Running sum of the cells divided by its end value: value k is the weight of the cells below k.
    std::vector<double> m_cumulative;
    std::optional<distribution2P> m_angleX;
    std::optional<distribution2P> m_angleY;
    std::optional<distribution2P> m_positionX;
    std::optional<distribution2P> m_positionY;
    int m_count = 0;
    int m_n = 0;
    double m_sigmaX = 0.0;        // mm
    double m_sigmaY = 0.0;        // mm
    double m_energySmear = 0.0;   // MeV/u
    double m_axisSmear = 0.0;     // mm
};

} // namespace zefo
