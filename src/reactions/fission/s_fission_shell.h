#pragma once
// One asymmetric shell channel of the fission-fragment model: the neutron shell of the heavy fragment, the
// depth and curvature of its valley in the potential, the charge polarisation of the fragments in it and a
// factor on the width of its mass peak. The option record holds two of them ([Fission] N0, dU0, C0, cpol0,
// width0 and N1 ... width1).
#include <array>

namespace zefo {

struct s_option;

struct s_fission_shell {
    int N = 82;           // neutron shell of the heavy fragment
    double dU = -2.5;     // shell depth, MeV
    double C = 1.4;       // curvature of the valley, MeV
    double cpol = 0.65;   // charge polarisation
    double width = 1.0;   // width factor of the channel's peak

    bool operator==(const s_fission_shell&) const = default;
    // Equal N, dU, C and cpol: the values a fission cache key holds and compares. The width is left out.
    bool SameChannel(const s_fission_shell& other) const
    {
        return N == other.N && dU == other.dU && C == other.C && cpol == other.cpol;
    }
    // Takes N, dU, C and cpol of other; the width stays.
    void AssignChannel(const s_fission_shell& other)
    {
        N = other.N;
        dU = other.dU;
        C = other.C;
        cpol = other.cpol;
    }
};

// The two channels of the option record.
std::array<s_fission_shell, 2> FissionShellsFromOptions(const s_option& option);

} // namespace zefo
