#pragma once
// A made-up chart for the decay-chain tests: the nuclides a test names, each with a status code and a
// half-life, the branching ratios it sets, and nothing else (every other nuclide has status 0).
#include "nucdata/RadElement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace zefo::test {

class DecayChart {
public:
    // Adds (Z, N) with an isotope status code and a half-life (s; unused for stable and unbound codes).
    DecayChart& add(int Z, int N, int status, double halfLife_s = 0.0)
    {
        m_nuclides[NuclideCode(Z, N)] = {status, halfLife_s};
        return *this;
    }
    // The fraction of the first decay mode of (Z, N).
    DecayChart& branch(int Z, int N, double fraction)
    {
        m_branching[(Z + N) * 1000 + Z] = fraction;
        return *this;
    }

    DecayChainSources sources() const
    {
        DecayChainSources s;
        s.status = [this](int Z, int N) {
            const auto it = m_nuclides.find(NuclideCode(Z, N));
            return it == m_nuclides.end() ? 0 : it->second.status;
        };
        s.halfLife = [this](int Z, int N, int& status) {
            (void)status;
            const auto it = m_nuclides.find(NuclideCode(Z, N));
            return it == m_nuclides.end() ? -777.0 : it->second.halfLife_s;
        };
        s.branching = [this](int A, int Z) {
            const auto it = m_branching.find(A * 1000 + Z);
            return it == m_branching.end() ? -777.0 : it->second;
        };
        return s;
    }

private:
    struct Nuclide {
        int status = 0;
        double halfLife_s = 0.0;
    };
    std::map<int, Nuclide> m_nuclides;
    std::map<int, double> m_branching;
};

// A fresh temporary folder of the running test, removed afterwards. Named after the process and the test,
// so that tests that ctest runs side by side never share one.
struct TempFolder {
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("zefo_radiation_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    void write(const char* name, const char* text) const
    {
        std::ofstream(path / name) << text;
    }
    std::filesystem::path path;
};

} // namespace zefo::test
