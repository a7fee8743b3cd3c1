#pragma once
// The grid of the abrasion-ablation fit to user cross sections ([DataFit]).
namespace zefo {

struct s_datafit_options {
    double Emin = 8.0;      // "Emin"
    double Emax = 16.0;     // "Emax"
    int E_N = 9;            // "E_N"
    double Smin = 4.0;      // "Smin"
    double Smax = 10.0;     // "Smax"
    int S_N = 13;           // "S_N"
    double coef0 = 3.0;     // "coef0"
    double coef1 = 2.0;     // "coef1"
    double coef2 = 0.5;     // "coef2"
    double coef3 = 1.0;     // "coef3"
    int Divide = 1;         // "Divide"
    bool operator==(const s_datafit_options&) const = default;
};

} // namespace zefo
