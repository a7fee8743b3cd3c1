#pragma once
// The single-particle levels of the spherical shell model with spin-orbit splitting: 30 oscillator levels
// (oscillator number N = 0..9, orbital l = N mod 2, N mod 2 + 2, ..., N), each split into the sublevels
// j = l - 1/2 and j = l + 1/2, filled in the order that gives the magic numbers 2, 8, 20, 28, 50, 82, 126
// and 184. Answers which sublevel the k-th nucleon (1..200) of a nucleus occupies.
#include <array>
#include <memory>
#include <string>

namespace zefo {

struct NuclearData;

class Level;

// One j-sublevel of an oscillator level.
class SubLevel {
public:
    SubLevel(Level* level, double j);   // level: the owner, not owned

    // "1 p 3/2"; LevelForNucleon rewrites it with the nucleon's place, "1 d 5/2     [3/6]".
    const std::string& text() const { return m_text; }
    double j() const { return m_j; }
    int capacity() const { return m_capacity; }           // 2j + 1
    int runningTotal() const { return m_runningTotal; }   // nucleons in this and all earlier sublevels
    Level* level() const { return m_level; }

private:
    friend class Shell;
    std::string m_text;
    double m_j = 0.0;
    int m_capacity = 0;
    int m_runningTotal = 0;
    Level* m_level = nullptr;   // not owned
};

// One oscillator level (N, l) with its one or two sublevels.
class Level {
public:
    Level(int N, int l);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    int oscillatorNumber() const { return m_N; }
    int radialNumber() const { return m_n; }               // (N - l) / 2 + 1
    int l() const { return m_l; }
    SubLevel* lowerSubLevel() const { return m_lower.get(); }   // j = l - 1/2; null for l = 0
    SubLevel* upperSubLevel() const { return m_upper.get(); }   // j = l + 1/2
    const std::string& label() const { return m_label; }        // radial number and orbital letter, "1 s"

    static int Count();   // Level objects that exist now

private:
    int m_N = 0;
    int m_n = 0;
    int m_l = 0;
    std::unique_ptr<SubLevel> m_lower;
    std::unique_ptr<SubLevel> m_upper;
    std::string m_label;
};

// Orbital letter of l = 0..10 ("spdfghijlmn", without 'k'); '?' outside.
char OrbitalLetter(int l);

class Shell {
public:
    static constexpr int kLevelCount = 30;
    static constexpr int kMaxSubLevels = 70;

    Shell();   // the 30 levels and the 55 sublevels in filling order
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Appends a sublevel to the filling order; its running total becomes the previous one's plus its
    // capacity. Returns the new number of entries (the sublevel is refused when the order is full).
    int Append(SubLevel* subLevel);
    // The sublevel that holds the k-th nucleon, its text rewritten with the nucleon's place in it; null for
    // k outside 1..200.
    SubLevel* LevelForNucleon(int k);

    int subLevelCount() const { return m_count; }
    SubLevel* subLevel(int i) const { return i >= 0 && i < m_count ? m_order[i] : nullptr; }
    Level* level(int i) const { return i >= 0 && i < kLevelCount ? m_levels[i].get() : nullptr; }

private:
    std::array<std::unique_ptr<Level>, kLevelCount> m_levels;
    std::array<SubLevel*, kMaxSubLevels> m_order{};   // filling order; owned by the levels
    int m_count = 0;
};

// The level scheme of data, made on first use.
Shell& ShellLevels(NuclearData& data);

} // namespace zefo
