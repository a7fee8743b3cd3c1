#pragma once
// The fission plots run the Coulomb fission with a cache pair of their own.
#include "reactions/ReactionCaches.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"

#include <memory>
#include <utility>

namespace zefo {

// A Coulomb-fission cache pair of the plot's own in place of the program's, which is put back (and the
// plot's deleted) on every way out.
class CoulombFissionPairGuard {
public:
    CoulombFissionPairGuard(ReactionCaches& caches, std::unique_ptr<FissionCompare> key,
                            std::unique_ptr<FissileNucleus> cache)
        : m_caches(caches)
    {
        m_savedKey = std::exchange(caches.fissionKeys[kCoulombFissionCache], std::move(key));
        m_savedCache = std::exchange(caches.fissionCaches[kCoulombFissionCache], std::move(cache));
    }
    ~CoulombFissionPairGuard()
    {
        m_caches.fissionKeys[kCoulombFissionCache] = std::move(m_savedKey);
        m_caches.fissionCaches[kCoulombFissionCache] = std::move(m_savedCache);
    }
    CoulombFissionPairGuard(const CoulombFissionPairGuard&) = delete;
    CoulombFissionPairGuard& operator=(const CoulombFissionPairGuard&) = delete;

private:
    ReactionCaches& m_caches;
    std::unique_ptr<FissionCompare> m_savedKey;
    std::unique_ptr<FissileNucleus> m_savedCache;
};

} // namespace zefo
