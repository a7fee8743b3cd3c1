#pragma once
// The program's one source of random numbers: the Park-Miller minimal standard generator (multiplier 16807,
// modulus 2^31 - 1) with an XOR mask on the stored state, reseeded from the time of day every ten million
// draws, and the samplers the Monte Carlo code draws from it.
//
// The program-wide generator lives in the global state (GlobalRandom()); the free functions below without
// a generator argument draw from it. Tests build their own RandomGenerator with a known seed.
#include <cstdint>

namespace zefo {

struct NumericServices;

class RandomGenerator {
public:
    // Stored state at start-up, before the first clock seeding.
    static constexpr std::int32_t kStartSeed = 13;
    // Draws after which the next draw reseeds from the clock.
    static constexpr std::int32_t kReseedInterval = 10000000;
    // Mask applied to the stored state between draws, so that a seed of 0 still gives a usable state.
    static constexpr std::int32_t kMask = 123459876;

    // Supplies a new seed; the default reads the time of day (ClockSeedOfDay).
    using SeedSource = std::int32_t (*)();

    explicit RandomGenerator(std::int32_t seed = kStartSeed, SeedSource clock = nullptr);

    // A uniform deviate in (0, 1), endpoints excluded. Every ten-million-and-second draw reseeds from the
    // clock first (the counter taken before the draw exceeds kReseedInterval).
    double uniform()
    {
        if (m_drawCount++ > kReseedInterval) {
            seedFromClock();
            m_drawCount = 0;
        }
        const std::int32_t s = next(m_seed ^ kMask);
        m_seed = s ^ kMask;
        return deviate(s);
    }

    // The sum of twelve uniforms less six: mean 0, variance 1, never beyond +-6.
    double twelveUniformsLessSix()
    {
        if (m_drawCount > kReseedInterval - 11) {   // a reseed falls among the twelve draws
            double sum = uniform();
            for (int i = 1; i < 12; ++i)
                sum += uniform();
            return sum - 6.0;
        }
        // The twelve draws of uniform(), added in the same order, without the count and the mask at every
        // draw. The k-th state is 16807^k times the first, mod 2^31 - 1: computed so, the twelve states do
        // not wait for each other (one after the other, each waited for the multiplication and reduction of
        // the one before, the longest chain of the whole Gaussian).
        m_drawCount += 12;
        const auto x = static_cast<std::uint32_t>(m_seed ^ kMask);
        double sum = deviate(ahead(x, 0));
        for (int k = 1; k < 12; ++k)
            sum += deviate(ahead(x, k));
        m_seed = ahead(x, 11) ^ kMask;
        return sum - 6.0;
    }

    // Replaces the stored state by the seed of the time of day (the draw counter is left alone).
    void seedFromClock();
    // Replaces the stored state (as the caller gives it, before masking).
    void setSeed(std::int32_t seed) { m_seed = seed; }
    std::int32_t storedSeed() const { return m_seed; }
    std::int32_t drawCount() const { return m_drawCount; }

private:
    static constexpr long double kScale = 1.0L / 2147483647.0L;

    // Ref: Commun. ACM 31 (1988) 1192: state <- 16807 state mod (2^31 - 1).
    // The product is reduced with 2^31 = 1 (mod 2^31 - 1) in 64-bit arithmetic, which gives the same
    // states as Schrage's 32-bit factorisation (q = 127773, r = 2836) at half its cost: the division
    // by q sat on the dependency chain of every draw.
    static std::int32_t next(std::int32_t state)
    {
        const std::uint64_t p = 16807u * static_cast<std::uint64_t>(static_cast<std::uint32_t>(state));
        std::uint64_t q = (p & 0x7fffffffu) + (p >> 31);
        if (q >= 0x7fffffffu)
            q -= 0x7fffffffu;
        return static_cast<std::int32_t>(q);
    }
    // 16807^(k+1) mod (2^31 - 1), k = 0 .. 11: the multipliers that step a state k + 1 draws ahead.
    static constexpr std::uint64_t kAheadMultipliers[12] = {
        16807u,      282475249u,  1622650073u, 984943658u,  1144108930u, 470211272u,
        101027544u,  1457850878u, 1458777923u, 2007237709u, 823564440u,  1115438165u};
    // The state k + 1 draws of next() after x (any 32-bit state, as next() reads it): 16807^(k+1) x mod
    // (2^31 - 1), with the product (below 2^63) folded twice at 2^31 = 1 (mod 2^31 - 1).
    static std::int32_t ahead(std::uint32_t x, int k)
    {
        const std::uint64_t p = kAheadMultipliers[k] * static_cast<std::uint64_t>(x);
        std::uint64_t q = (p & 0x7fffffffu) + (p >> 31);
        q = (q & 0x7fffffffu) + (q >> 31);
        if (q >= 0x7fffffffu)
            q -= 0x7fffffffu;
        return static_cast<std::int32_t>(q);
    }
    // The product is formed in extended precision and then rounded, as the program always has.
    static double deviate(std::int32_t s) { return static_cast<double>(kScale * static_cast<long double>(s)); }
    std::int32_t m_seed;
    std::int32_t m_drawCount = 0;
    SeedSource m_clock;
};

// (hour * 60 + minute) * 60 + second + hundredths of the current local time of day: 0 .. 86498.
std::int32_t ClockSeedOfDay();

// The generator of the numeric services (made on first use); without them, of those in force.
RandomGenerator& GlobalRandom(NumericServices& services);

// A uniform deviate in (0, 1).
double UniformRandom(RandomGenerator& gen);

// mean + sigma * (U1 + ... + U12 - 6); mean itself, without drawing, when sigma is not positive.
double GaussRandom(RandomGenerator& gen, double mean, double sigma);

// A Gaussian whose left half has width |left| and right half |right|: the left side is taken with
// probability |left| / (|left| + |right|). mean when both widths are (nearly) 0.
double TwoSidedGaussRandom(RandomGenerator& gen, double mean, double left, double right);

// A Gaussian cut at +-|limit| around mean (redrawn until inside); a limit of at most 0.1 |sigma| (or NaN)
// becomes |sigma|. mean when sigma is 0; a sigma that is not finite gives NaN or an infinity.
double TruncatedGaussRandom(RandomGenerator& gen, double mean, double sigma, double limit);

// 2 pi U, radians.
double RandomAngle(RandomGenerator& gen);

// arccos(2 U - 1): a polar angle of an isotropic direction, radians.
double RandomPolarAngle(RandomGenerator& gen);

// A point on the circle of radius r at a uniform azimuth. kind 1 first draws r uniformly over the disc
// (r sqrt(U)); kind 2 draws it from a Gaussian around r with width sigma; other kinds keep r.
// Returns the radius used.
double RandomPointInDisc(RandomGenerator& gen, int kind, double radius, double& x, double& y, double sigma);

// A point of the rectangle spanned by x1, x2 and y1, y2 (a zero extent becomes 0.1). kind 1: uniform over
// the area; kind 0: on the border, each of the four sides with probability 1/4; kind 2: on the border and
// then smeared by Gaussians of widths sigmaX, sigmaY; other kinds give (0, 0) (after drawing twice).
void RandomPointOnRectangle(RandomGenerator& gen, int kind, double x1, double x2, double y1, double y2,
                            double& x, double& y, double sigmaX, double sigmaY);

} // namespace zefo
