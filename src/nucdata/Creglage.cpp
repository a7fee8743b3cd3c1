#include "nucdata/Creglage.h"

#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/element_table.h"
#include "base/number_text.h"
#include "options/Options.h"

namespace zefo {

int Creglage::wantedChargeStateCount() const { return m_option ? m_option->rigidityBlockCount() : 1; }

Creglage::Creglage(const s_option& option, int Z, int N, int Q) : Creglage(&option, Z, N, Q) {}

Creglage::Creglage(const s_option* option, int Z, int N, int Q) : Celement(Z, N, Q, 1), m_option(option)
{
    SizeChargeStates();
}

Creglage::Creglage(const s_option& option, const Celement& nucleus) : Creglage(&option, nucleus) {}

Creglage::Creglage(const s_option* option, const Celement& nucleus) : Celement(nucleus), m_option(option)
{
    SizeChargeStates();
}

Creglage::Creglage(const Creglage& other) : Creglage(other, nullptr) {}

Creglage::Creglage(const Creglage& other, const s_option* option)
    : Celement(other), m_beam(other.m_beam), m_option(option ? option : other.m_option)
{
    const int wanted = wantedChargeStateCount();
    m_count = wanted;
    m_chargeStates.resize(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i)
        m_chargeStates[static_cast<std::size_t>(i)] = other.effectiveChargeState(i);
}

int Creglage::effectiveChargeState(int i) const
{
    // A record following other options than the reader can have fewer states than the reader wants.
    return i < m_count && m_count == wantedChargeStateCount() ? m_chargeStates[static_cast<std::size_t>(i)] : m_Z;
}

bool Creglage::SizeChargeStates()
{
    const int wanted = wantedChargeStateCount();
    if (m_count == wanted)
        return true;
    m_chargeStates.assign(static_cast<std::size_t>(wanted), m_Z);
    m_count = wanted;
    return false;
}

void Creglage::Assign(const Creglage& other)
{
    if (this == &other)
        return;
    if (!m_option)
        m_option = other.m_option;
    Celement::Assign(other);
    SizeChargeStates();
    for (int i = 0; i < m_count; ++i)
        m_chargeStates[static_cast<std::size_t>(i)] = other.effectiveChargeState(i);
    m_beam = other.m_beam;
}

void Creglage::AssignFullyStripped(const Celement& nucleus)
{
    Celement::Assign(nucleus);
    SizeChargeStates();
    m_chargeStates.assign(m_chargeStates.size(), m_Z);
    m_beam = false;
}

void Creglage::SetNucleusFullyStripped(int Z, int N, int Q)
{
    SetZNQ(Z, N, Q);
    SizeChargeStates();
    m_chargeStates.assign(m_chargeStates.size(), m_Z);
    m_beam = false;
}

void Creglage::SetChargeStatesFromOptions()
{
    SizeChargeStates();
    const int settings = m_option ? static_cast<int>(m_option->blockChargeOffsets.size()) : 0;
    for (int i = 0; i < m_count; ++i) {
        const int offset = i < settings ? m_option->blockChargeOffsets[static_cast<std::size_t>(i)] : 0;
        const int q = m_Z - offset;
        m_chargeStates[static_cast<std::size_t>(i)] = q >= 2 ? q : 1;
    }
}

void Creglage::SetAllChargeStates(int q)
{
    SizeChargeStates();
    if (q <= 0)
        q = 1;
    if (q > m_Z)
        q = m_Z;
    m_chargeStates.assign(m_chargeStates.size(), q);
}

bool Creglage::SameChargeStates(const Celement* beam, const Creglage& other) const
{
    if (m_Z != other.m_Z || m_A != other.m_A || IsBeam(beam) != other.IsBeam(beam))
        return false;
    return SameChargeStateTable(other, 0);
}

bool Creglage::SameChargeStateTable(const Creglage& other, int count) const
{
    const int wanted = wantedChargeStateCount();
    const int n = (count <= 0 || count > wanted) ? wanted : count;
    for (int i = 0; i < n; ++i)
        if (effectiveChargeState(i) != other.effectiveChargeState(i))
            return false;
    return true;
}

bool Creglage::IsBeam(const Celement* beam) const
{
    if (!IsProjectile(beam))
        m_beam = false;
    return m_beam;
}

std::string Creglage::Name(int kind, int keep, int mechanism) const
{
    const int t = kind / 10;
    const int u = kind % 10;
    if (u < 2 || u > 4)
        return Celement::Name(kind, keep, mechanism);
    std::string name = Celement::Name(10 * t, keep, mechanism);
    if (IsEmpty())
        return name;
    if (mechanism > 0)
        name += ' ';
    for (int i = 0; i < m_count; ++i) {
        if (u == 4)
            name += ' ';
        if (i == 0 || i == m_count - 1 || u >= 3)
            name += StringPrintf(t >= 1 ? "$%d+$" : "%d+", effectiveChargeState(i));
        else if (i == 1)
            name += t >= 1 ? "$..$" : "..";
    }
    return name;
}

namespace {
bool isTextEnd(char c) { return c == '\0' || c == '\n' || c == ';'; }
} // namespace

void Creglage::Parse(std::string_view text)
{
    std::string copy(text);
    Parse(copy.data());
}

void Creglage::Parse(char* text)
{
    m_beam = false;
    m_flag = 1;
    int A = 1;
    char* p = text;
    const auto noSymbol = [&]() { SetNucleusFullyStripped(1, A - 1, 1); };

    while (!isTextEnd(*p) && *p < '0')
        ++p;
    if (isTextEnd(*p))
        return noSymbol();
    if (*p >= '0' && *p <= '9') {
        const char* end = nullptr;
        A = static_cast<int>(ParseLeadingLong(p, &end));
        p += end - p;
        if (A == 0)
            return noSymbol();
    }
    while (!isTextEnd(*p) && *p <= '9')
        ++p;
    if (isTextEnd(*p))
        return noSymbol();
    if (*p >= 'a' && *p <= 'z')
        *p = static_cast<char>(*p - 'a' + 'A');
    if (p[1] >= 'A' && p[1] <= 'Z')
        p[1] = static_cast<char>(p[1] - 'A' + 'a');
    const int Z = FindElementSymbol(p[0], p[1]);
    if (Z < 0)
        return noSymbol();
    if (A <= 0 || A < Z)
        A = 2 * Z;
    p += 2;
    SetNucleusFullyStripped(Z, A - Z, Z);
    for (int i = 0; i < m_count; ++i) {
        while (!isTextEnd(*p) && *p < '0')
            ++p;
        if (isTextEnd(*p))
            return;
        const char* end = nullptr;
        const int q = static_cast<int>(ParseLeadingLong(p, &end));
        p += end - p;
        if (q <= 0 || q > Z)
            return;
        m_chargeStates[static_cast<std::size_t>(i)] = q;
        while (!isTextEnd(*p) && *p != '+')
            ++p;
        if (*p != '+')
            return;
    }
}

} // namespace zefo
