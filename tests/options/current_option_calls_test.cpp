
#include "base/installed.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"

#include <gtest/gtest.h>

using namespace zefo;

// The named calls take the sound switch, the program folder and the last-used folder from the options in
// force, and follow them when they change.
TEST(CurrentOptionCalls, ReadTheOptionsInForce)
{
    Options options;
    options.paths.programFolder = "/opt/zefo/";
    ScopedInstall<Options> installedOptions(options);
    ScriptedUserHooks hooks;
    ScopedUserHooks installedHooks(hooks);

    hooks.escapeAtPoll = 1;
    EXPECT_TRUE(CheckEscapeBreak());
    EXPECT_TRUE(hooks.sounds.empty());   // sounds are off by default
    EXPECT_FALSE(PlaySoundFile("welcome.wav", 0));

    options.option.Display_sound = 1;
    options.paths.programFolder = "/usr/lib/zefo/";
    hooks.escapePolls = 0;
    EXPECT_TRUE(CheckEscapeBreak());
    EXPECT_TRUE(PlaySoundFile("welcome.wav", 0));
    ASSERT_EQ(hooks.sounds.size(), 2u);
    EXPECT_EQ(hooks.sounds[0].path, "/usr/lib/zefo/bin/break.wav");
    EXPECT_EQ(hooks.sounds[1].path, "/usr/lib/zefo/bin/welcome.wav");

    StoreFolderOfPath("/home/u/results/fit.log");
    EXPECT_EQ(options.paths.folderFiles, "/home/u/results");
}
