#pragma once
// A scripted line behind the RF separator scan: it writes down what the separator was set to when it was
// tuned (phase shift, slit centre and width), answers each point's rates from a table, and can run
// something inside each area calculation. The reference grid is 2 x 2 (phase 0 and 90 degrees, slit 2
// and 6 mm) with rates chosen so that every figure of the log is known by hand.
#include "beamline/BLOCK_Kicker.h"
#include "dialogs/optics/rf_scan_grid.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo::test {

class ScriptedRfLine : public RfScanServices {
public:
    struct Seen {
        double phase = 0.0, centre = 0.0, width = 0.0;
    };
    // rates[k]: the point's (fragment, total); a missing fragment is not in the store.
    struct Rates {
        std::optional<double> fragment;
        double total = 0.0;
    };

    ScriptedRfLine(BLOCK_Kicker* block, std::vector<Rates> rates) : m_block(block), m_rates(std::move(rates)) {}

    void Tune() override
    {
        Seen s;
        if (m_block) {
            const s_slit_one& slit = m_block->Plane(m_block->GetDeflectionPlane()).Slit();
            s = {m_block->Rf().GetPhaseShift(), slit.Center(), slit.GetWidth()};
        }
        seen.push_back(s);
    }
    void CalculateArea() override
    {
        ++areas;
        if (during)
            during(areas);
    }
    void CalculatePrimaryBeam() override { ++primaryBeams; }
    TargetWedgeRates ReadRates() override
    {
        const std::size_t k = static_cast<std::size_t>(areas - 1);
        if (k >= m_rates.size())
            return {0.0, std::nullopt};
        return {m_rates[k].total, m_rates[k].fragment};
    }

    std::vector<Seen> seen;
    int areas = 0, primaryBeams = 0;
    std::function<void(int point)> during;

private:
    BLOCK_Kicker* m_block;
    std::vector<Rates> m_rates;
};

// The reference grid's rates, in scan order (phase outer, width inner): 100 of 400, 1000 of 2000, no
// fragment, 10 of 10.
inline std::vector<ScriptedRfLine::Rates> ReferenceRfRates()
{
    return {{100.0, 400.0}, {1000.0, 2000.0}, {std::nullopt, 50.0}, {10.0, 10.0}};
}

// The log of the reference grid with weights 1, 1 and 0.1, worked out by hand: normI = 10 / 1000, so
// RateN = 0, 1, -1; PurityN = 0.25, 0.5, 1; IP = 0, 0.5, -1; Combined = 0.25, 1.55, -0.1.
inline const char* kReferenceRfLog =
    "N\tPhase(deg)   \tSlits Width \tRate        \tPurity       \tRateN       \tPurityN      \tIP_N      \tCombined\n"
    "0\t0.000e+00 \t2.000e+00 \t1.000e+02 \t2.500e-01 \t0.000e+00 \t2.500e-01 \t0.000e+00 \t2.500e-01 \n"
    "1\t0.000e+00 \t6.000e+00 \t1.000e+03 \t5.000e-01 \t1.000e+00 \t5.000e-01 \t5.000e-01 \t1.550e+00 \n"
    "3\t9.000e+01 \t6.000e+00 \t1.000e+01 \t1.000e+00 \t-1.000e+00\t1.000e+00 \t-1.000e+00\t-1.000e-01\n"
    "\n=============== statistics ==================\n\n"
    "model    \tmaximum     \tPhase(deg)   \tSlits size  \tindex\n"
    "Intensity\t1.000e+03 \t0.000e+00 \t6.000e+00 \t1\n"
    "Purity   \t1.000e+00 \t9.000e+01 \t6.000e+00 \t3\n"
    "IP       \t5.000e-01 \t0.000e+00 \t6.000e+00 \t1\n"
    "Combined \t1.550e+00 \t0.000e+00 \t6.000e+00 \t1\n"
    "\n\n=============== for combined plot ==================\n\n"
    "model    \tIntensity     \tPurity     \tIP\n"
    "Combined \t1.000e+03 \t5.000e-01 \t5.000e-01 \n";

// The reference grid's settings.
inline s_datatw_options ReferenceRfSettings()
{
    s_datatw_options s;
    s.Tmin = 0.0, s.Tmax = 90.0, s.T_N = 2;
    s.Wmin = 2.0, s.Wmax = 6.0, s.W_N = 2;
    s.coef0 = 1.0, s.coef1 = 1.0, s.coef2 = 0.1;
    s.dP = 1, s.dN = 2;
    return s;
}

} // namespace zefo::test
