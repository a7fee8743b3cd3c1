#include "utilities/pulsed_beam.h"

#include "platform/user_hooks.h"
#include "utilities/foil_lifetime.h"
#include "utilities/foil_lifetime_calculation.h"

#include <algorithm>
#include <chrono>

namespace zefo {

namespace {

constexpr auto kPulsedProgressInterval = std::chrono::milliseconds(50);
constexpr int kPulsedClockStride = 256;   // steps between two looks at the clock
constexpr double kPulsedMaxTemperature_K = 1e6;
constexpr double kPulsedLostFraction = 0.05;   // the run ends when less than 5 % of the foil is left

// The planned time grid h[0..N], one time after the other, without holding it: a continuous beam takes
// the fine heating steps and then the plateau steps; a pulsed beam walks the four segments of its cycle
// over and over, skipping those without steps.
class PulsedTimeWalk {
public:
    PulsedTimeWalk(const FoilLifetimeCalculation& c, double t0) : m_t(t0), m_continuous(c.dutyFactor >= 1.0)
    {
        for (int k = 0; k < 4; ++k) {
            m_count[k] = c.segmentCount[static_cast<std::size_t>(k)];
            m_step[k] = m_count[k] >= 1 ? c.segmentLength[static_cast<std::size_t>(k)] / m_count[k] : 0.0;
        }
    }

    double next()
    {
        if (m_continuous) {
            if (m_index > 0)
                m_t += m_index <= m_count[0] ? m_step[0] : m_step[1];
            ++m_index;
            return m_t;
        }
        while (m_count[m_segment] < 1)
            m_segment = (m_segment + 1) % 4;
        const double h = m_t;
        m_t += m_step[m_segment];
        if (++m_inSegment >= m_count[m_segment]) {
            m_inSegment = 0;
            m_segment = (m_segment + 1) % 4;
        }
        return h;
    }

private:
    int m_count[4] = {};
    double m_step[4] = {};
    double m_t;
    bool m_continuous;
    long long m_index = 0;
    int m_segment = 0;
    int m_inSegment = 0;
};

struct PulsedRates {
    double dT = 0.0;
    double dRho = 0.0;
};

} // namespace

Result<PulsedFoilRun> RunPulsedSimulation(const FoilLifetimeCalculation& calculation, int storedPoints,
                                          UserHooks& hooks)
{
    const FoilLifetimeSettings& settings = calculation.settings();
    const double rho0 = calculation.inputs().foilArealDensity_gcm2;
    if (!calculation.complete() || !(rho0 > 0.0) || !calculation.PlanUsable())
        return Result<PulsedFoilRun>::failure(-1, kPulsedRunNeedsPulseAndFoil);

    const int N = calculation.pointCount;
    const int c = std::max(1, N / std::max(storedPoints, 1));
    const double powerLost = calculation.powerLost;
    const double s = powerLost / rho0;   // the deposited power follows the remaining areal density
    const double t0 = 0.01 * calculation.riseTime;

    PulsedFoilRun run;
    run.startTime = t0;
    run.samples.reserve(static_cast<std::size_t>(N / c + 1));

    const auto rates = [&](double T, double rho, bool on) {
        return PulsedRates{FoilHeatingRate(settings, T, rho, on ? s * rho : 0.0),
                           PulsedSublimationRate(settings, T)};
    };
    // A stage's areal density that is not positive is taken as 0 and exhausts the step.
    const auto stageDensity = [](double rho, bool& exhausted) {
        if (rho > 0.0)
            return rho;
        exhausted = true;
        return 0.0;
    };

    PulsedTimeWalk walk(calculation, t0);
    double T = settings.InitialTemperature;
    double rho = rho0;
    double hi = walk.next();
    auto lastReport = std::chrono::steady_clock::now();
    bool ended = false;

    for (int i = 0; i < N; ++i) {
        if (i == 0 || i % kPulsedClockStride == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (i == 0 || now - lastReport >= kPulsedProgressInterval) {
                lastReport = now;
                hooks.progressSetPercent(static_cast<int>(static_cast<long long>(i) * 100 / N));
                if (hooks.checkEscapeBreak()) {
                    run.escaped = true;
                    run.endedEarly = true;
                    run.axisEnd = hi;
                    ended = true;
                    break;
                }
            }
        }

        const double hn = walk.next();
        const double dt = hn - hi;
        const double tm = hi + 0.5 * dt;
        const bool onStart = calculation.IsBeamOn(hi);
        const bool onMiddle = calculation.IsBeamOn(tm);
        const bool onEnd = calculation.IsBeamOn(hn);

        bool exhausted = false;
        const PulsedRates k1 = rates(T, rho, onStart);
        const double rho1 = stageDensity(rho + 0.5 * dt * k1.dRho, exhausted);
        const double T1 = T + 0.5 * dt * k1.dT;
        const PulsedRates k2 = rates(T1, rho1, onMiddle);
        const double rho2 = stageDensity(rho + 0.5 * dt * k2.dRho, exhausted);
        const double T2 = T + 0.5 * dt * k2.dT;
        const PulsedRates k3 = rates(T2, rho2, onMiddle);
        const double rho3 = stageDensity(rho + dt * k3.dRho, exhausted);
        const double T3 = T + dt * k3.dT;
        const PulsedRates k4 = rates(T3, rho3, onEnd);

        // A step across a pulse edge keeps the state: the next steps start on the other side of the edge.
        const bool agree = onStart == onMiddle && onMiddle == onEnd;
        double newT = T, newRho = rho;
        if (agree) {
            newT = T + (k1.dT + 2.0 * k2.dT + 2.0 * k3.dT + k4.dT) * dt / 6.0;
            newRho = rho + (k1.dRho + 2.0 * k2.dRho + 2.0 * k3.dRho + k4.dRho) * dt / 6.0;
        }

        if (T > kPulsedMaxTemperature_K || !(T > 0.0)) {
            run.endedEarly = true;
            run.axisEnd = hi;
            ended = true;
            break;
        }
        if ((i + 1) % c == 0) {
            const double deposited = calculation.IsBeamOn(hn) ? s * newRho : 0.0;
            run.samples.push_back({(i + 1) / c, hn, newT, powerLost > 0.0 ? 100.0 * deposited / powerLost : 0.0,
                                   1000.0 * newRho});
        }
        if (run.lifetime < 0.0 && newRho < 0.5 * rho0)
            run.lifetime = newRho != rho ? hi + (0.5 * rho0 - rho) * (hn - hi) / (newRho - rho) : hn;
        if (!(newRho > 0.0) || newRho < kPulsedLostFraction * rho0 || (exhausted && agree)) {
            run.endedEarly = true;
            run.axisEnd = hi;
            run.stepsTaken = i + 1;
            ended = true;
            break;
        }
        T = newT;
        rho = newRho;
        hi = hn;
        run.stepsTaken = i + 1;
    }
    if (!ended)
        run.axisEnd = calculation.plotRange + t0;
    return Result<PulsedFoilRun>::success(std::move(run));
}

} // namespace zefo
