/*
 * Formats the shell, binding and mass tables into the panel's texts without keeping any result:
 * each call looks its values up afresh. Rows calls Row for the three charge indices, while
 * ListRowCount decides which list rows CellText fills. An element beyond the tabulated range still
 * gets a mass, but blank shells and no list.
 */
#include "calculators/IonMassPanel.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/element_table.h"
#include "nucdata/s_ionization.h"
#include "numerics/units.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr double kIonMassKeVPerEV = 1e-3;
constexpr double kIonMassGeVPerMeV = 1e-3;
} // namespace

std::string ShownElementSymbol(int Z)
{
    // A Z outside the element table shows the symbol at the nearer end of the table instead of
    // reading past it.
    std::string symbol = ElementOf(std::clamp(Z, 0, kMaxZ)).symbol;
    if (!symbol.empty() && symbol.back() == ' ')
        symbol.pop_back();
    return symbol;
}

IonMassPanel::IonMassPanel(const NuclearData& data, const s_option& option) : m_data(data), m_option(option)
{
    m_option.Mechanism_ionization_energy = 1;
}

IonMassRow IonMassPanel::Row(const Celement& nucleus, int c) const
{
    const int Z = nucleus.GetZ();
    // Without ionisation data, or for Z above 110, the null table gives a blank shell text and a
    // binding of 0.000, and the mass is still worked out.
    const s_ionization* table = Z <= kLastTabulatedZ ? m_data.ionization.get() : nullptr;
    IonMassRow row;
    row.shells = table ? table->GetShellText(Z, c) : std::string(" ");
    row.binding_keV = StringPrintf("%.3f", table ? table->GetEnergy(Z, c) * kIonMassKeVPerEV : 0.0);
    // Mi(A, Z, q) = Ma(A, Z) - q me + TBE(0) - TBE(q): Celement::IonMass with the binding switched on.
    const double mass_u = nucleus.IonMass(m_data, m_option, c);
    row.mass_u = StringPrintf("%.5f", mass_u);
    row.mass_GeV = StringPrintf("%.6f", mass_u * units::kAmu_MeV * kIonMassGeVPerMeV);
    return row;
}

std::array<IonMassRow, 3> IonMassPanel::Rows(const Celement& nucleus, int q) const
{
    return {Row(nucleus, 0), Row(nucleus, q), Row(nucleus, nucleus.GetZ())};
}

std::string IonMassPanel::ListHeader(int Z)
{
    return StringPrintf("\"%s\"      ----      Z = %d      ----      %s", ShownElementSymbol(Z).c_str(), Z,
                        ElementOf(std::clamp(Z, 0, kMaxZ)).name);
}

std::string IonMassPanel::RowLabel(int Z) { return StringPrintf("   %d", Z); }

int IonMassPanel::OuterShell(int Z, int q) const
{
    return m_data.ionization && Z <= kLastTabulatedZ ? m_data.ionization->GetOuterShell(Z, q) : 0;
}

std::string IonMassPanel::CellText(int Z, int q, int column) const
{
    const s_ionization* table = m_data.ionization.get();
    // ListRowCount is 0 beyond the table, so this test also guards the lookups below. For argon
    // the rows run from q = 0 to 17; the bare nucleus has none.
    if (!table || q < 0 || q >= ListRowCount(Z))
        return {};
    switch (column) {
    case 1:
        return StringPrintf("%d+", q);
    case 2:
        // Argon at q = 8 keeps 18 - 8 = 10 electrons and so shows Ne.
        return ShownElementSymbol(Z - q);   // the neutral atom with as many electrons
    case 3:
        return table->GetShellText(Z, q);
    case 4:
        return FormatNumber("%.4f", table->GetIonisationEnergy(Z, q) * kIonMassKeVPerEV);
    case 5:
        return StringPrintf("%.3f", table->GetEnergy(Z, q) * kIonMassKeVPerEV);
    default:
        return {};
    }
}

} // namespace zefo
