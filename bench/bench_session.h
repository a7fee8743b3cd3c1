#pragma once
// A session with the build tree's installation data (masses, half-lives, grids, ionisation energies), so
// that benchmarks time the calculations with the data a user has.
#include "session/Session.h"
#include "session/installation_data.h"

#include <cstdio>
#include <cstdlib>

namespace zefo::bench {

class InstalledSession {
public:
    InstalledSession()
    {
        const auto loaded = LoadInstallationData(m_session.state(), ZEFO_BUILD_DIR);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error.message.c_str());
            std::exit(1);
        }
    }
    Session& state() { return m_session.state(); }
private:
    ScopedSession m_session;
};

} // namespace zefo::bench
