#pragma once
// A fresh session with the installation data of the build tree loaded (its bin/ is a copy of data/):
// physical masses, half-lives, the status grids and the ionisation energies, as the program has them.
#include "session/Session.h"

namespace zefo::test {

class InstalledSession {
public:
    InstalledSession();   // a failed load fails the test that made it
    Session& state() { return m_session.state(); }
private:
    ScopedSession m_session;
};

} // namespace zefo::test
