#include "options/options_in_force.h"
#include "platform/program_sounds.h"

#include "platform/user_hooks.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(BreakAndSound, EscapeBreaksWithASoundOnlyWhenSoundsAreOn)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    hooks.escapeAtPoll = 3;
    EXPECT_FALSE(CheckEscapeBreak(false, "/opt/zefo/"));
    EXPECT_FALSE(CheckEscapeBreak(false, "/opt/zefo/"));
    EXPECT_TRUE(CheckEscapeBreak(false, "/opt/zefo/"));
    EXPECT_TRUE(hooks.sounds.empty());

    hooks.escapePolls = 0;
    EXPECT_FALSE(CheckEscapeBreak(true, "/opt/zefo/"));
    EXPECT_FALSE(CheckEscapeBreak(true, "/opt/zefo/"));
    EXPECT_TRUE(CheckEscapeBreak(true, "/opt/zefo/"));
    ASSERT_EQ(hooks.sounds.size(), 1u);   // no sound for the polls that saw no key
    EXPECT_EQ(hooks.sounds[0].path, "/opt/zefo/bin/break.wav");
    EXPECT_FALSE(hooks.sounds[0].wait);
}

TEST(BreakAndSound, SoundFilesComeFromTheInstallationDataFolder)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    EXPECT_FALSE(PlaySoundFile(false, "/opt/zefo/", "welcome.wav", 0));
    EXPECT_TRUE(hooks.sounds.empty());

    EXPECT_TRUE(PlaySoundFile(true, "/opt/zefo/", "welcome.wav", 0));
    ASSERT_EQ(hooks.sounds.size(), 1u);
    EXPECT_EQ(hooks.sounds[0].path, "/opt/zefo/bin/welcome.wav");
    EXPECT_TRUE(hooks.sounds[0].wait);   // flags 0 waits for the end
    hooks.soundsPlay = false;
    EXPECT_FALSE(PlaySoundFile(true, "/opt/zefo/", "optimum.wav", 1));
    EXPECT_FALSE(hooks.sounds.back().wait);
}
