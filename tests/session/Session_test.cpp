#include "beamline/line_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/numerics_in_force.h"
#include "options/options_in_force.h"
#include "session/Session.h"

#include "base/installed.h"

#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace zefo;

TEST(Session, ScopedSessionsAreIndependent)
{
    ASSERT_FALSE(Installed<Session>::present());
    {
        ScopedSession first;
        EXPECT_EQ(&Global(), &first.state());
        EXPECT_EQ(&CurrentOptions(), &first.state().options);
        first.state().options.option.Mechanism_Reaction = 5;
        {
            ScopedSession second;
            EXPECT_EQ(&CurrentNuclearData(), &second.state().nuclear);
            EXPECT_EQ(Global().options.option.Mechanism_Reaction, 0);   // option defaults
            EXPECT_EQ(Global().options.option.Display_ChargeState, 0);
            EXPECT_EQ(Global().options.values.Mechanism_CoefStraggK1, 0.217);
        }
        // The outer session comes back with every one of its contexts.
        EXPECT_EQ(Global().options.option.Mechanism_Reaction, 5);
        EXPECT_EQ(&CurrentLineSetup(), &first.state().lineSetup);
        EXPECT_EQ(&CurrentCalculationState(), &first.state().calculation);
        EXPECT_EQ(&CurrentNumericServices(), &first.state().numerics);
    }
    EXPECT_FALSE(Installed<Session>::present());
    EXPECT_FALSE(Installed<Options>::present());
}

// Code that reads the session while none is installed must not run on a hidden default state.
TEST(SessionDeathTest, ReadingWithoutASessionStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Global(), "No session is installed");
    EXPECT_DEATH(CurrentOptions(), "No option context is installed");
    EXPECT_DEATH(CurrentNuclearData(), "No nuclear-data context is installed");
}

// Inside a worker-thread scope every read of a context in force stops, even with a session installed on
// the thread, and so does installing one; the scope is the thread's own and ends with its block.
TEST(SessionDeathTest, ReadingOnAWorkerThreadStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedSession installed;
    const Creglage fragment(installed.state().options.option, 20, 28, 20);
    const struct {
        const char* read;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"Global", [] { (void)Global(); }, "The session in force was used on a worker thread"},
        {"CurrentOptions", [] { (void)CurrentOptions(); }, "The option context in force was used on a worker"},
        {"the wrapper Creglage::IsBeam", [&] { (void)fragment.IsBeam(); },
         "The nuclear-data context in force was used on a worker"},
        {"present", [] { (void)Installed<NuclearData>::present(); }, "The nuclear-data context in force"},
        {"InstallSession", [&] { InstallSession(&installed.state()); }, "The option context in force"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_DEATH(
            {
                const WorkerThreadScope onWorker;
                c.call();
            },
            c.message);
    }
    // A scope on another thread leaves this one as it was; this thread's own ends with its block.
    std::thread([] {
        const WorkerThreadScope onWorker;
        EXPECT_TRUE(WorkerThreadScope::Active());
    }).join();
    EXPECT_FALSE(WorkerThreadScope::Active());
    {
        const WorkerThreadScope outer;
        const WorkerThreadScope inner;
        EXPECT_TRUE(WorkerThreadScope::Active());
    }
    EXPECT_EQ(&Global(), &installed.state());
    InstallSession(nullptr);   // uninstalling stays allowed anywhere
    EXPECT_FALSE(Installed<Session>::present());
    InstallSession(&installed.state());
}

TEST(Session, StartUpBeamIsCalcium48)
{
    ScopedSession state;
    const Cproj& beam = *state.state().lineSetup.projectile;
    EXPECT_EQ(beam.GetZ(), 20);
    EXPECT_EQ(beam.GetA(), 48);
    EXPECT_DOUBLE_EQ(beam.GetEnergy(), 140.0);
    EXPECT_DOUBLE_EQ(beam.GetPnA(), 1.0);
    EXPECT_EQ(state.state().lineSetup.settingFragment->GetChargeStateCount(), 1);
}

TEST(PathRecord, DerivedFolders)
{
    s_paths paths;
    InitPathRecord(paths, "/opt/zefo", "/home/u/ZEFO/");
    EXPECT_EQ(paths.programFolder, "/opt/zefo/");
    EXPECT_EQ(paths.binFolder(), "/opt/zefo/bin/");
    EXPECT_EQ(paths.folderCrossSections, "/home/u/ZEFO/CrossSections");
    EXPECT_EQ(paths.halfLifeTables[1], "/opt/zefo/bin/alpha_halflives.ztime");
    EXPECT_EQ(paths.pictureFiles[10], "/opt/zefo/bin/FitConstraints.bmp");
    EXPECT_EQ(paths.degraderProfileFile, "no attached file!");
}
