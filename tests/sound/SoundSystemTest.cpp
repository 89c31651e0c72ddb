#include "SoundFixture.h"

#include "sound/SoundSystem.h"

namespace lumi::test {

using namespace lumi::sound;

class SoundSystemTest : public SoundFixture {};

TEST_F(SoundSystemTest, StartsTheLibraryWithTheMixBufferAndStopFreesTheCurrentSounds) {
    library.close();
    library.clearCalls();
    ASSERT_TRUE(LoadSoundLibrary());
    StartSoundLibrary(800);
    EXPECT_TRUE(SoundStarted());
    EXPECT_EQ(library.calls().mid(1, 3), (QStringList{"setBufferSize 800", "setOutput 1", "init 44100 2 1"}));
    int ends = 0;
    CurrentForeSound = new TSound(soundFile("fore.wav", 5000), 0);
    CurrentForeSound->OnEnd = [&](TSound&) { ++ends; };
    ASSERT_TRUE(CurrentForeSound->Play(255, 0, 0, false));
    StopSoundLibrary();
    EXPECT_EQ(CurrentForeSound, nullptr);
    EXPECT_FALSE(SoundStarted());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(library.calls().last(), "close");
}

TEST_F(SoundSystemTest, WithoutAnAudioDevicePlayGoesOnSilently) {
    RecordingMessages messages;
    library.close();
    library.setDeviceAvailable(false);
    LoadSoundLibrary();
    StartSoundLibrary(800);
    EXPECT_FALSE(SoundStarted());
    TSound sound(soundFile("fore.wav", 5000), 0);
    EXPECT_FALSE(sound.Play(255, 0, 0, false));
    EXPECT_TRUE(messages.messages.empty());
    StopSoundLibrary();
}

} // namespace lumi::test
