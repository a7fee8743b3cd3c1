#pragma once
// What the ODE integrators keep between calls: the shared work limit and work count, the persistent state
// of the Runge-Kutta-Fehlberg integrator, the trace of the adaptive driver and the extrapolation state of
// each semi-implicit stepper. One set for the program, held by the global state (Integration()); a
// ScopedSession gives a test its own.
#include <functional>
#include <vector>

namespace zefo {

struct NumericServices;

// Unit roundoff of double: 2^-52.
constexpr double MachineEpsilon = 0x1p-52;

// Right-hand side of y' = f(t, y): writes f(t, y) into yp. Arrays follow the caller's index convention.
using OdeDerivative = std::function<void(double t, const double* y, double* yp)>;

// Persistent state of R8_RKF45 (sentinel values until the first start).
struct Rkf45State {
    double abserrSave = -1.0;
    double relerrSave = -1.0;
    double h = -1.0;         // current step
    int flagSave = -1000;
    int init = -1000;        // 0 until the first step of a problem has chosen h
    int kflag = -1000;       // last abnormal result
    int kop = -1;            // calls with an output interval too short for the step
    int nfe = -1;            // derivative evaluations since the start (or the last result 4)
    // Stage arrays, kept between calls so that a run of calls does not allocate.
    std::vector<double> f1, f2, f3, f4, f5;
};

// Intermediate points stored by odeint: capacity kmax (0: off), count kount, points at 1 .. kount (and one
// last point after them), at least dxsav apart.
struct OdeintTrace {
    int kmax = 0;
    int kount = 0;
    double dxsav = 0.0;
    std::vector<double> xp;                  // kmax + 1 abscissae
    std::vector<std::vector<double>> yp;     // one array of kmax + 1 values per component
};

// Persistent state of one form of the semi-implicit extrapolation stepper.
struct StifbsState {
    static constexpr int kMaxColumns = 7;   // KMAXX
    int first = 1;
    int kmax = 0;
    int kopt = 0;
    int nvold = -1;
    double epsold = -1.0;
    double xnew = 0.0;
    double a[kMaxColumns + 2] = {};                           // work of the first k stages, 1-based
    double alf[kMaxColumns + 1][kMaxColumns + 1] = {};        // correction factors, 1-based
};

// Forms of the stepper, each with its own state.
enum class StifbsForm { OneBased = 0, ZeroBased = 1, ZeroBasedCallback = 2 };

class IntegrationState {
public:
    // Limit of derivative evaluations (R8_RKF45) and of steps per call (DE); callers may lower it for a while.
    int workLimit = 50000;
    // Evaluations or steps of the last call.
    int workCount = 0;

    Rkf45State rkf45;
    OdeintTrace trace;
    StifbsState stifbs[3];
};

// The integrators' state of the numeric services (made on first use); without them, of those in force.
IntegrationState& Integration(NumericServices& services);

} // namespace zefo
