#include "nucdata/Shell.h"

#include "base/number_text.h"
#include "nucdata/NuclearData.h"
#include "base/made_on_first_use.h"

#include <atomic>

namespace zefo {

namespace {

// A count of objects, not program state: the schemes' own bookkeeping. Atomic, since the schemes of two
// sessions may be built on two threads at once.
std::atomic<int> g_levelCount{0};

// The filling order as (radial number, l, 2j); the running totals it gives are 2, 6, 8, 14, 16, 20, 28, 32,
// 38, 40, 50, ..., 126, ..., 184, ..., 440.
struct FillingEntry { int n; int l; int twoJ; };
constexpr FillingEntry kFillingOrder[] = {
    {1, 0, 1},  {1, 1, 3},  {1, 1, 1},  {1, 2, 5},  {2, 0, 1},  {1, 2, 3},  {1, 3, 7},  {2, 1, 3},
    {1, 3, 5},  {2, 1, 1},  {1, 4, 9},  {1, 4, 7},  {2, 2, 5},  {2, 2, 3},  {3, 0, 1},  {1, 5, 11},
    {1, 5, 9},  {2, 3, 7},  {2, 3, 5},  {3, 1, 3},  {3, 1, 1},  {1, 6, 13}, {2, 4, 9},  {3, 2, 5},
    {1, 6, 11}, {2, 4, 7},  {4, 0, 1},  {3, 2, 3},  {1, 7, 15}, {1, 7, 13}, {2, 5, 11}, {2, 5, 9},
    {3, 3, 7},  {3, 3, 5},  {4, 1, 3},  {4, 1, 1},  {1, 8, 17}, {1, 8, 15}, {2, 6, 13}, {2, 6, 11},
    {3, 4, 9},  {3, 4, 7},  {4, 2, 5},  {4, 2, 3},  {5, 0, 1},  {1, 9, 19}, {1, 9, 17}, {2, 7, 15},
    {2, 7, 13}, {3, 5, 11}, {3, 5, 9},  {4, 3, 7},  {4, 3, 5},  {5, 1, 3},  {5, 1, 1},
};

constexpr int kMaxNucleon = 200;

} // namespace

char OrbitalLetter(int l)
{
    static constexpr char kLetters[] = "spdfghijlmn";
    return l >= 0 && l <= 10 ? kLetters[l] : '?';
}

SubLevel::SubLevel(Level* level, double j)
    : m_j(j), m_capacity(static_cast<int>((j + 0.5) * 2.0)), m_level(level)
{
    m_text = StringPrintf("%s %d/2", level->label().c_str(), static_cast<int>(2.0 * j + 0.5));
}

Level::Level(int N, int l) : m_N(N), m_n((N - l) / 2 + 1), m_l(l)
{
    m_label = StringPrintf("%d %c", m_n, OrbitalLetter(l));
    if (l >= 1)
        m_lower = std::make_unique<SubLevel>(this, l - 0.5);
    m_upper = std::make_unique<SubLevel>(this, l + 0.5);
    ++g_levelCount;
}

Level::~Level() { --g_levelCount; }

int Level::Count() { return g_levelCount; }

Shell::Shell()
{
    int i = 0;
    for (int N = 0; N <= 9; ++N)
        for (int l = N % 2; l <= N; l += 2)
            m_levels[i++] = std::make_unique<Level>(N, l);
    for (const FillingEntry& entry : kFillingOrder) {
        // Level (N, l) sits at index sum over N' < N of (N'/2 + 1), then (l - N mod 2) / 2 within N.
        const int N = 2 * (entry.n - 1) + entry.l;
        int index = 0;
        for (int M = 0; M < N; ++M)
            index += M / 2 + 1;
        index += (entry.l - N % 2) / 2;
        Level& level = *m_levels[index];
        Append(entry.twoJ > 2 * entry.l ? level.upperSubLevel() : level.lowerSubLevel());
    }
}

Shell::~Shell() = default;

int Shell::Append(SubLevel* subLevel)
{
    if (!subLevel || m_count >= kMaxSubLevels)
        return m_count;
    const int before = m_count > 0 ? m_order[m_count - 1]->m_runningTotal : 0;
    subLevel->m_runningTotal = before + subLevel->m_capacity;
    m_order[m_count++] = subLevel;
    return m_count;
}

SubLevel* Shell::LevelForNucleon(int k)
{
    if (k < 1 || k > kMaxNucleon)
        return nullptr;
    for (int i = 0; i < m_count; ++i) {
        SubLevel* s = m_order[i];
        if (s->m_runningTotal < k)
            continue;
        const int before = i > 0 ? m_order[i - 1]->m_runningTotal : 0;
        s->m_text = StringPrintf("%s %d/2     [%d/%d]", s->m_level->label().c_str(),
                                 static_cast<int>(2.0 * s->m_j + 0.5), k - before, s->m_capacity);
        return s;
    }
    return nullptr;
}

Shell& ShellLevels(NuclearData& data) { return MadeOnFirstUse(data.shell); }

} // namespace zefo
