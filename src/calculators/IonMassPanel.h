#pragma once
// What the ion-mass calculator shows for one nucleus: three rows (the neutral atom, the chosen charge state
// and the bare nucleus) with the ground shells, the total binding energy of the electrons still held and the
// ion mass in u and GeV, and the list of every charge state of the element with its shells and ionisation
// energy. Texts only; the dialog puts them into its controls.
//
// The masses always count the electron binding: the option record is copied with [Mechanism]
// "ionization_energy" set, so the program's own setting is never touched.
#include "options/s_option.h"

#include <array>
#include <string>

namespace zefo {

class Celement;
struct NuclearData;

// The controls of the panel (static texts), by row c = 0, Q, Z.
namespace ionmasscell {
constexpr int kListHeader = 9990;
constexpr std::array<int, 3> kShells = {9950, 9951, 9952};
constexpr std::array<int, 3> kBinding = {9955, 9956, 9957};   // keV
constexpr std::array<int, 3> kMass_u = {9965, 9966, 9967};
constexpr std::array<int, 3> kMass_GeV = {9960, 9961, 9962};
} // namespace ionmasscell

struct IonMassRow {
    std::string shells;       // " " when the ion has no electron or the element lies beyond the table
    std::string binding_keV;  // "%.3f"
    std::string mass_u;       // "%.5f"
    std::string mass_GeV;     // "%.6f"
};

class IonMassPanel {
public:
    static constexpr int kColumnCount = 6;
    static constexpr int kLastTabulatedZ = 110;

    // data: the ionisation and mass tables (not owned); option: the program's record, copied.
    IonMassPanel(const NuclearData& data, const s_option& option);

    // The rows of charge index c = 0, q and Z of the nucleus, in that order.
    std::array<IonMassRow, 3> Rows(const Celement& nucleus, int q) const;
    IonMassRow Row(const Celement& nucleus, int c) const;

    // '"Ar"      ----      Z = 18      ----      Argon'.
    static std::string ListHeader(int Z);
    // One row per charge state 0 .. Z-1 (row = charge); none beyond the table.
    static int ListRowCount(int Z) { return Z >= 1 && Z <= kLastTabulatedZ ? Z : 0; }
    // The first column's own text "   Z".
    static std::string RowLabel(int Z);
    // The outer-shell digit 0..7 of the row's ion (its icon).
    int OuterShell(int Z, int q) const;
    // The text of column 1..5 of row q: "8+", the isoelectronic element, the shells, the ionisation energy
    // in keV ("%.4f", tidied) and the total binding in keV ("%.3f"). Column 0 and others: empty.
    std::string CellText(int Z, int q, int column) const;

private:
    const NuclearData& m_data;   // not owned
    s_option m_option;           // the program's record with the electron binding switched on
};

// The symbol of element Z as shown: two characters with a trailing blank dropped.
std::string ShownElementSymbol(int Z);

} // namespace zefo
