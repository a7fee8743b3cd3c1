#pragma once
// Program states for tests of the nuclear data: a mass table in use that the test fills (or the
// installation's AME2016 table), and isotope or isomer dBase tables written by the test.
#include "session/Session.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zefo::test {

// The energies of a nucleus that SetEnergetics gives it through its neighbours' masses (MeV).
struct Energetics {
    double massExcess = 0.0;
    double Sn = 10.0;
    double S2n = 20.0;
    double Sp = 10.0;
    double S2p = 20.0;
    double Qalpha = -5.0;
    double QbetaMinus = -5.0;
    double QbetaPlus = -5.0;
};

Energetics EnergeticsOf(double Sn, double S2n, double Sp, double S2p, double Qalpha, double QbetaMinus,
                        double QbetaPlus);

// A nucleus whose energetics give one decay-mode code (0..10, 809, 810, 910, 80910): around 110Sn (Z 50), or
// around 18Ne (Z 10) for the single-proton codes 3 and 5, whose barrier there is about 2.4 MeV.
struct DecayLandscape {
    int code;
    int Z, N;
    Energetics energies;
};
const DecayLandscape& LandscapeOfCode(int code);

// A fresh state past the grid stage with the mass holder (0, 0, 2), so that every mass lookup reads the
// holder's table in use.
class MassTableState {
public:
    MassTableState();
    Session& state() { return m_state.state(); }

    void SetMassExcess(int Z, int N, double massExcess, double error = 0.001);
    // Sets the masses of (Z, N) and of its neighbours (Z, N-1), (Z, N-2), (Z-1, N), (Z-2, N), (Z-2, N-2),
    // (Z+1, N-1) and (Z-1, N+1) so that the nucleus has these energies.
    void SetEnergetics(int Z, int N, const Energetics& energies);
    // The installation's AME2016 mass table as the table in use.
    bool LoadAME2016();

private:
    ScopedSession m_state;
};

// One isotope-table record: 22 character fields, "*" everywhere but the key, A, symbol and Z.
std::vector<std::string> IsotopeRecord(int Z, int N);

// One isomer-table record of 13 fields: key A * 1000000 + Z * 10000 + k, gamma energy (keV, field 4),
// isomeric ratio (%, field 6), half-life (us, field 8) and gamma intensity (%, field 13); the rest blank.
std::vector<std::string> IsomerRecord(long key, const char* energy, const char* ratio, const char* halfLife,
                                      const char* intensity);

// Writes a table of character fields (22 for the isotope table) and opens it as the state's isotope or
// isomer table. False when the table could not be written or opened.
using DbfRecord = std::vector<std::string>;
bool InstallIsotopeTable(const std::filesystem::path& path, const std::vector<DbfRecord>& records);
bool InstallIsomerTable(const std::filesystem::path& path, const std::vector<DbfRecord>& records);

} // namespace zefo::test
