#include "support/nuclear_data_fixture.h"

#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "platform/DBF.h"
#include "support/dbf_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace zefo::test {

Energetics EnergeticsOf(double Sn, double S2n, double Sp, double S2p, double Qalpha, double QbetaMinus,
                        double QbetaPlus)
{
    Energetics e;
    e.Sn = Sn;
    e.S2n = S2n;
    e.Sp = Sp;
    e.S2p = S2p;
    e.Qalpha = Qalpha;
    e.QbetaMinus = QbetaMinus;
    e.QbetaPlus = QbetaPlus;
    return e;
}

const DecayLandscape& LandscapeOfCode(int code)
{
    static const DecayLandscape kLandscapes[] = {
        {0, 50, 60, EnergeticsOf(9, 18, 9, 18, -1, -2, -3)},
        {1, 50, 60, EnergeticsOf(-0.5, 5, 9, 18, -1, -2, -3)},
        {2, 50, 60, EnergeticsOf(0.5, -0.2, 9, 18, -1, -2, -3)},
        {3, 10, 8, EnergeticsOf(9, 18, -3, 5, -1, -2, -3)},
        {4, 50, 60, EnergeticsOf(9, 18, 1, -20, -1, -2, -3)},
        {5, 10, 8, EnergeticsOf(9, 18, -0.8, 5, -1, -2, -3)},
        {6, 50, 60, EnergeticsOf(9, 18, 1, -1, -1, -2, -3)},
        {7, 50, 60, EnergeticsOf(9, 18, 9, 18, 20, -2, -3)},
        {8, 50, 60, EnergeticsOf(9, 18, 9, 18, 4, -2, -3)},
        {9, 50, 60, EnergeticsOf(9, 18, 9, 18, -1, 2, -3)},
        {10, 50, 60, EnergeticsOf(9, 18, 9, 18, -1, -2, 2)},
        {809, 50, 60, EnergeticsOf(9, 18, 9, 18, 4, 1, -2)},
        {810, 50, 60, EnergeticsOf(9, 18, 9, 18, 4, -2, 2)},
        {910, 50, 60, EnergeticsOf(9, 18, 9, 18, -1, 1, 1)},
        {80910, 50, 60, EnergeticsOf(9, 18, 9, 18, 4, 1, 1)},
    };
    for (const DecayLandscape& l : kLandscapes)
        if (l.code == code)
            return l;
    ADD_FAILURE() << "no landscape of code " << code;
    return kLandscapes[0];
}

MassTableState::MassTableState()
{
    Session& g = state();
    g.nuclear.SetupStage = 2;
    g.nuclear.mass = std::make_unique<s_mass>(0, 0, 2);
}

void MassTableState::SetMassExcess(int Z, int N, double massExcess, double error)
{
    state().nuclear.mass->currentTable().SetEntry(Z + N, Z, massExcess, error);
}

void MassTableState::SetEnergetics(int Z, int N, const Energetics& e)
{
    const double me = e.massExcess;
    SetMassExcess(Z, N, me);
    SetMassExcess(Z, N - 1, me + e.Sn - kNeutronMassExcess_MeV);
    SetMassExcess(Z, N - 2, me + e.S2n - kTwoNeutronMassExcess_MeV);
    SetMassExcess(Z - 1, N, me + e.Sp - kHydrogenMassExcess_MeV);
    SetMassExcess(Z - 2, N, me + e.S2p - kTwoHydrogenMassExcess_MeV);
    SetMassExcess(Z - 2, N - 2, me - e.Qalpha - kHelium4MassExcess_MeV);
    SetMassExcess(Z + 1, N - 1, me - e.QbetaMinus);
    SetMassExcess(Z - 1, N + 1, me - e.QbetaPlus);
}

bool MassTableState::LoadAME2016()
{
    return state().nuclear.mass->currentTable().Read((SourceDataDir() / "AME2016.zmx").string());
}

std::vector<std::string> IsomerRecord(long key, const char* energy, const char* ratio, const char* halfLife,
                                      const char* intensity)
{
    std::vector<std::string> record(13);
    record[0] = std::to_string(key);
    record[3] = energy;
    record[5] = ratio;
    record[7] = halfLife;
    record[12] = intensity;
    return record;
}

std::vector<std::string> IsotopeRecord(int Z, int N)
{
    std::vector<std::string> record(22, "*");
    record[0] = std::to_string(Z * 1000 + N);
    record[1] = std::to_string(Z + N);
    record[2] = std::string(1, 'X');   // (not = "X": GCC 12 warns falsely on that form)
    record[3] = std::to_string(Z);
    return record;
}

namespace {

bool install(std::unique_ptr<DBF>& slot, const std::filesystem::path& path, int fields,
             const std::vector<DbfRecord>& records)
{
    if (!WriteDbfTable(path, CharacterFields(fields, 16), records))
        return false;
    slot = std::make_unique<DBF>(path.string());
    return d_open(*slot) == kDbfOk;
}

} // namespace

bool InstallIsotopeTable(const std::filesystem::path& path, const std::vector<DbfRecord>& records)
{
    return install(Global().nuclear.isotopeTable, path, 22, records);
}

bool InstallIsomerTable(const std::filesystem::path& path, const std::vector<DbfRecord>& records)
{
    return install(Global().nuclear.isomerTable, path, 21, records);
}

} // namespace zefo::test
