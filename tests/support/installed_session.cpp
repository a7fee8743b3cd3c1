#include "support/installed_session.h"

#include "session/installation_data.h"

#include <gtest/gtest.h>

namespace zefo::test {

InstalledSession::InstalledSession()
{
    const auto loaded = LoadInstallationData(m_session.state(), ZEFO_BUILD_DIR);
    EXPECT_TRUE(loaded) << loaded.error.message;
}

} // namespace zefo::test
