#pragma once
// A fresh session with the installation data of the build tree loaded (its bin/ is a copy of data/):
// physical masses, half-lives, the status grids and the ionisation energies, as the program has them.
#include "session/Session.h"

#include <memory>

namespace zefo::test {

class InstalledSession {
public:
    InstalledSession();   // a failed load fails the test that made it
    Session& state() { return m_session.state(); }
private:
    ScopedSession m_session;
};

// A session made as InstalledSession makes it but never left installed: calculations take its contexts as
// arguments (CalculationContextOf), whatever session is installed meanwhile.
class OwnSession {
public:
    OwnSession();   // a failed load fails the test that made it
    Session& state() { return *m_session; }
private:
    std::unique_ptr<Session> m_session;
};

// Coulomb fission of 238U at 345 MeV/u in 500 mg/cm2 of the default target material (mechanism 3), with a
// fissioning 238U at 12 MeV cached under a key of the present settings, so that the target step finds it.
void InstallCoulombFissionOfUranium(Session& session);

} // namespace zefo::test
