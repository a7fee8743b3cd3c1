#pragma once
// The minimiser behind the levmar entry points: one Fit object per call holds the caller's arguments and
// the state of the iteration. Internal to src/levmar. The matrices are parameters x parameters (a handful):
// plain loops (levmar_solve.cpp, levmar_covariance.cpp) serve them without a linear-algebra library.
#include "levmar/levmar.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace zefo::levmar_detail {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
// Consecutive rejected steps double nu; after 31 of them (mu grown by 2^496) no step can reduce the error.
inline constexpr double kMaxNu = 2147483648.0;
// Relative finite-difference steps against |p_j| that balance truncation and rounding errors: sqrt(eps) for
// one-sided and cbrt(eps) for central differences.
inline const double kRelativeForwardStep = std::sqrt(DBL_EPSILON);
inline const double kRelativeCentralStep = std::cbrt(DBL_EPSILON);

template <class T>
std::unique_ptr<T[]> tryAllocate(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// One call of the minimiser: the caller's arguments and the state of the iteration. The parameters are held
// in scaled form q = p / scale throughout; func and jacf always see the caller's p.
class Fit {
public:
    const char* name = "";
    LevmarFunc func = nullptr;
    LevmarJacobian jacf = nullptr;   // null: finite differences
    double* p = nullptr;             // not owned: the caller's start and result
    const double* x = nullptr;
    int m = 0;
    int n = 0;
    bool bounded = false;
    const double* lb = nullptr;
    const double* ub = nullptr;
    const double* dscl = nullptr;
    int itmax = 0;
    const double* opts = nullptr;
    double* info = nullptr;
    double* work = nullptr;
    double* covar = nullptr;
    void* adata = nullptr;

    int run();

private:
    bool checkArguments() const;
    bool allocate();
    void setUpScaledProblem();
    double evaluate(const double* q, double* hx);   // e^T e for func(scale * q), hx = func's values
    bool computeJacobian();                          // J at q, e; false when the values are not finite
    double diffStep(int k) const;
    void normalEquations(double* maxDiag);
    double gradientMeasure() const;
    int collectFreeParameters();
    bool solveDamped(int freeCount, double mu);
    void computeCovariance();
    void fillInfo(double initialSumsq, double mu, double maxDiag, int iterations, int stop) const;

    // Options.
    double m_tau = LM_INIT_MU, m_eps1 = LM_STOP_THRESH, m_eps2 = LM_STOP_THRESH, m_eps3 = LM_STOP_THRESH;
    double m_delta = LM_DIFF_DELTA;
    bool m_central = false;

    // Owned memory: the work buffer when the caller gave none, and the solver's scratch.
    std::unique_ptr<double[]> m_ownWork;
    std::unique_ptr<double[]> m_scratch;
    std::unique_ptr<int[]> m_free;

    // Work-buffer arrays.
    double* m_e = nullptr;      // x - hx at q (n)
    double* m_hx = nullptr;     // func's values at q (n)
    double* m_hxx = nullptr;    // finite differences (n, n): forward and backward values
    double* m_hxm = nullptr;
    double* m_jac = nullptr;    // n x m, row by row
    double* m_jtj = nullptr;    // m x m
    double* m_g = nullptr;      // J^T e (m): the steepest-descent direction of e^T e
    double* m_h = nullptr;      // step (m)
    double* m_qTrial = nullptr; // trial point (m)
    double* m_aux = nullptr;    // J^T J times the step (m)

    // Scratch arrays.
    double* m_q = nullptr;      // scaled parameters (m)
    double* m_pUser = nullptr;  // the caller's parameters handed to func and jacf (m)
    double* m_scale = nullptr;  // p = scale * q (m)
    double* m_lo = nullptr;     // scaled bounds (m)
    double* m_hi = nullptr;
    double* m_system = nullptr; // damped normal equations of the free parameters (m x m)
    double* m_rhs = nullptr;    // (m)
    double* m_hxTrial = nullptr; // func's values at the trial point (n)

    double m_sumsq = 0.0;
    int m_nfev = 0;
    int m_njev = 0;
    int m_nlss = 0;
    double m_gradient = 0.0;
    double m_lastStep2 = 0.0;
};

Fit makeFit(const char* name, LevmarFunc func, LevmarJacobian jacf, double* p, const double* x, int m, int n,
            int itmax, const double* opts, double* info, double* work, double* covar, void* adata);

} // namespace zefo::levmar_detail
