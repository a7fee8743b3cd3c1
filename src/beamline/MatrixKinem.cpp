#include "beamline/MatrixKinem.h"

#include "numerics/distribution.h"

namespace zefo {

MatrixKinem::MatrixKinem() = default;

MatrixKinem::~MatrixKinem() { Free(); }

void MatrixKinem::Allocate(int n)
{
    if (n == m_n)
        return;
    Free();
    if (n <= 0)
        return;
    m_n = n;
    const auto cells = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1);
    for (auto& layer : m_layers)
        layer.assign(cells, 0.0);
    const auto make = [n] { return std::make_unique<distribution>(0.0, 1.0, n); };
    m_energySpread = make();
    m_beamAngle = {make(), make()};
    m_energy = make();
    m_axis = {make(), make()};
}

void MatrixKinem::Free()
{
    m_n = 0;
    for (auto& layer : m_layers) {
        layer.clear();
        layer.shrink_to_fit();
    }
    m_energySpread.reset();
    m_beamAngle = {};
    m_energy.reset();
    m_axis = {};
}

} // namespace zefo
