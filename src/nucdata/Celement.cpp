#include "nucdata/Celement.h"
#include "nucdata/ion_mass_stamp.h"

#include "nucdata/Compound.h"

#include "nucdata/Cproj.h"
#include "nucdata/element_table.h"
#include "nucdata/mass_lookup.h"
#include "nucdata/reaction_mechanism.h"
#include "base/number_text.h"
#include "numerics/units.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace zefo {

Celement::Celement() { SetZNQ(0, 0, 0); }

Celement::Celement(int Z, int N, int Q, unsigned char flag) : m_flag(flag)
{
    // A refused Z (above the element table) leaves the default nucleus of the flag: 1H or the photon.
    SetZNQ(0, flag ? -1 : 0, 0);
    SetZNQ(Z, N, Q);
}

Celement::Celement(const Celement& other) : m_flag(other.m_flag)
{
    if (other.m_Z > 0 && other.m_Z <= kMaxZ && other.m_Q > 0) {
        // What SetZNQ(Z, N, Q) of the other's values gives, without its lookups: the nucleus, charge state
        // and symbol as they are, the weight of the element table (the other's may have been set by hand).
        // Nuclei and ions are copied many times per fragment.
        m_Z = other.m_Z;
        m_N = other.m_N;
        m_A = m_Z + m_N;
        m_Q = other.m_Q;
        m_symbol = other.m_symbol;
        const double weight = ElementOf(m_Z).weight_u;
        m_weight = weight - m_Z > 0.0 ? weight : m_Z;
        m_oddEven = 2 * (m_Z % 2) + (m_N % 2);
        return;
    }
    SetZNQ(other.m_Z, other.m_N, other.m_Q);
}

Celement::Celement(const char* text)
{
    SetZNQ(0, 0, 0);
    Parse(std::string_view(text ? text : ""));
}

bool Celement::SetZNQ(int Z, int N, int Q)
{
    if (Z > kMaxZ)
        return false;   // outside the element table: refused, the record keeps its nucleus
    if (Z <= 0)
        Z = m_flag ? 1 : 0;
    m_Z = Z;
    SetElementDefaults(ElementOf(Z).weight_u);   // the element's typical N
    if (N >= 0)
        m_N = N;
    else if (!m_flag)
        m_N = 0;
    m_Q = Q > 0 ? Q : Z;
    m_A = m_Z + m_N;
    m_symbol = ElementSymbolColumn().data() + 2 * Z;
    m_oddEven = 2 * (m_Z % 2) + (m_N % 2);
    return true;
}

bool Celement::SetFromCode(int code) { return SetZNQ(code / 1000, code % 1000, 0); }

void Celement::SetFromCompound(const Compound& compound)
{
    m_flag = 1;
    SetZNQ(compound.GetElementZ(0), compound.IngredientN(0), 0);
}

void Celement::SetElementDefaults(double atomicWeight)
{
    m_weight = atomicWeight;
    const double d = atomicWeight - m_Z;
    if (d > 0.0) {
        m_N = static_cast<int>(d);
        if (d - m_N > 0.5)
            ++m_N;
    } else {
        m_weight = m_Z;
        m_N = 0;
    }
    m_A = m_Z + m_N;
}

void Celement::Assign(const Celement& other)
{
    if (this == &other)
        return;
    m_flag = other.m_flag;
    SetZNQ(other.m_Z, other.m_N, other.m_Q);
}

std::string_view Celement::GetSymbol() const { return std::string_view(m_symbol, 2); }

bool Celement::IsProjectile(const Celement* beam) const { return beam && SameNucleus(*beam); }

double Celement::MassExcess(const NuclearData& data, bool errorFlag) const
{
    if (IsEmpty())
        return 0.0;
    return MassExcessFromTables(data, m_A, m_Z, errorFlag);
}

double Celement::AtomicMass(const NuclearData& data) const
{
    if (IsEmpty())
        return 0.0;
    return m_A + MassExcess(data, false) * units::kAmuPerMeV;
}

namespace {

// Ion masses already computed on this thread. A transport asks for the masses of the same few ions
// thousands of times per fragment (momentum, rigidity and energy conversions), each time through a mass
// table lookup and two electron binding energies. An entry answers only for exactly what it was computed
// from: the nuclear data (and the generation of the tables), the nucleus, the charge state and the
// ionisation option. Per thread, so that calculations on several threads share nothing.
struct IonMassEntry {
    IonMassStamp stamp;   // data null: empty
    int Z = 0, A = 0, q = 0;
    double mass_u = 0.0;
};
constexpr std::size_t kIonMassEntries = 256;   // a power of two
thread_local std::array<IonMassEntry, kIonMassEntries> t_ionMasses;

std::size_t ionMassSlot(int Z, int A, int q)
{
    // Unsigned products: they wrap, where signed ones would overflow.
    const std::uint32_t h = static_cast<std::uint32_t>(Z) * 73856093u ^ static_cast<std::uint32_t>(A) * 19349663u ^
                            static_cast<std::uint32_t>(q) * 83492791u;
    return (h ^ (h >> 11)) & (kIonMassEntries - 1);
}

} // namespace

IonMassStamp IonMassStampOf(const NuclearData& data, const s_option& option)
{
    IonMassStamp stamp;
    stamp.data = &data;
    stamp.massTables = data.mass.get();
    stamp.ionization = data.ionization.get();
    stamp.generation = NuclearMassGeneration();
    stamp.gapsFilled = data.mass ? data.mass->GapsFilled() : 0;
    stamp.ionizationOption = option.Mechanism_ionization_energy;
    stamp.massesAvailable = !data.mass || data.mass->massesAvailable();
    stamp.massNumberMasses = data.massNumberMasses;
    return stamp;
}

double Celement::IonMass(const NuclearData& data, const s_option& option, int q) const
{
    if (IsEmpty())
        return 0.0;
    q = std::clamp(q, 0, m_Z);
    const IonMassStamp stamp = IonMassStampOf(data, option);
    IonMassEntry& entry = t_ionMasses[ionMassSlot(m_Z, m_A, q)];
    if (entry.stamp == stamp && entry.Z == m_Z && entry.A == m_A && entry.q == q)
        return entry.mass_u;

    double correction_MeV = 0.0;
    if (m_Z <= 110 && stamp.ionizationOption != 0) {
        double neutral = 0.0, ion = 0.0;
        if (ElectronBindingEnergy_eV(data, m_Z, 0, neutral) && ElectronBindingEnergy_eV(data, m_Z, q, ion))
            correction_MeV = (neutral - ion) * 1e-6;
    }
    const double mass_u =
        m_A + (MassExcess(data, false) - q * units::kElectronMass_MeV + correction_MeV) * units::kAmuPerMeV;
    entry = {stamp, m_Z, m_A, q, mass_u};
    return mass_u;
}

namespace {
bool isTextEnd(char c) { return c == '\0' || c == '\n' || c == ';'; }

// Reads the decimal digits at p (atoi rules after the caller's skipping) and moves p past them. A number
// above kMaxNucleusNumber reads as that: no nucleus lies there, and N = A - Z cannot overflow.
int readNumber(char*& p)
{
    constexpr int kMaxNucleusNumber = 999999;
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), kMaxNucleusNumber);
    return value;
}

// At the first character above '9': a lower-case letter becomes upper case, and a following upper-case
// letter lower case, in the text itself.
void adjustSymbolCase(char* p)
{
    if (*p >= 'a' && *p <= 'z')
        *p = static_cast<char>(*p - 'a' + 'A');
    if (!isTextEnd(*p) && p[1] >= 'A' && p[1] <= 'Z')
        p[1] = static_cast<char>(p[1] - 'A' + 'a');
}
} // namespace

void Celement::Parse(std::string_view text)
{
    std::string copy(text);
    Parse(copy.data());
}

void Celement::Parse(char* text)
{
    int A = 0, Z = 1, Q = 1;
    m_flag = 1;
    char* p = text;
    const auto finish = [&]() { SetZNQ(Z, A - Z, Q); };

    while (!isTextEnd(*p) && *p < '0')
        ++p;
    if (isTextEnd(*p))
        return finish();
    if (*p >= '0' && *p <= '9') {
        A = readNumber(p);
        if (A == 0)
            return finish();
    }
    while (!isTextEnd(*p) && *p <= '9')
        ++p;
    if (isTextEnd(*p))
        return finish();
    adjustSymbolCase(p);
    int row = FindElementSymbol(p[0], isTextEnd(p[0]) ? '\0' : p[1]);
    int symbolLength = 2;
    if (row < 0) {
        row = FindElementSymbol(p[0], ' ');
        symbolLength = 1;
    }
    if (row < 0)
        return finish();
    Z = Q = row;
    if (A == 0 || A < Z) {
        if (Z >= 1) {
            Celement typical(Z, -1, 0, 1);
            A = typical.GetA();
        } else {
            A = 1;
        }
    }
    p += symbolLength;
    while (!isTextEnd(*p) && *p < '0')
        ++p;
    if (isTextEnd(*p))
        return finish();
    const int q = readNumber(p);
    if (q != 0 && q <= Z)
        Q = q;
    finish();
}

std::string Celement::Name(int kind, int keep, int mechanism) const
{
    if (IsEmpty())
        return "gamma";
    const int t = kind / 10;
    const int u = kind % 10;
    std::string symbol(m_symbol, 2);
    if (keep == 0 && symbol[1] == ' ')
        symbol.resize(1);
    if (u == 7)
        return symbol;
    std::string name = StringPrintf(t >= 1 ? "$%2d$" : "%2d", m_A);
    name += symbol;
    if (u > 0)
        name += StringPrintf(t >= 1 ? "$%d+$" : "%d+", m_Q);
    if (mechanism >= 0 && mechanism < kMechanismCount)
        name += std::string("_") + MechanismLongName(mechanism);
    else if (mechanism >= 100 && mechanism % 100 < kMechanismCount)
        name += std::string("$") + MechanismCode(mechanism % 100) + "$";
    else if (mechanism == 777)
        name += "[beam]";
    return name;
}

} // namespace zefo
