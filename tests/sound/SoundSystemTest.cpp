/*
 * Checks that the sound system starts the fake library with its mix buffer, that stopping it
 * releases the current slide sounds and their threads without end reports, and that playing
 * without an audio device fails quietly. The fixture has already opened the library, so each test
 * closes it first and drives start and stop itself.
 */
#include "SoundFixture.h"

#include "sound/SlideSoundManager.h"
#include "sound/SoundSystem.h"

namespace lumi::test {

using namespace lumi::sound;

class SoundSystemTest : public SoundFixture {};

TEST_F(SoundSystemTest, StartsTheLibraryWithTheMixBufferAndStopFreesTheCurrentSounds) {
    // Closing and clearing the record means the calls checked below are only those of
    // startLibrary.
    library.close();
    library.clearCalls();
    SlideSoundManager manager;
    int ends = 0;
    SlideSoundManager::Hooks hooks;
    hooks.soundEnded = [&](int) { ++ends; };
    manager.setHooks(hooks);
    ASSERT_TRUE(manager.startLibrary());
    EXPECT_TRUE(SoundStarted());
    // Skips the first recorded call; the buffer size and output come before init.
    EXPECT_EQ(library.calls().mid(1, 3), (QStringList{"setBufferSize 800", "setOutput 1", "init 44100 2 1"}));
    show::TSlide slide;
    slide.ForeSound.Play_Sound = true;
    slide.ForeSound.FileName = soundFile("fore.wav", 5000);
    slide.ForeSound.FadeOption = show::foFadeUp;
    slide.ForeSound.FadeTime = 2000;
    ASSERT_TRUE(manager.ManageSound(slide, false, true, true));
    ASSERT_NE(manager.current(0), nullptr);
    // A fade-up with a fade time keeps a fade thread alive beside the end watcher.
    EXPECT_GT(sound::liveSoundThreads(), 0); // its fade and end watcher
    manager.stopLibrary();
    EXPECT_EQ(manager.current(0), nullptr);
    EXPECT_EQ(sound::liveSoundThreads(), 0); // stopped with their sound
    EXPECT_FALSE(SoundStarted());
    // Stopping the library removes the sound without reporting its end.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(library.calls().last(), "close");
}

TEST_F(SoundSystemTest, WithoutAnAudioDevicePlayGoesOnSilently) {
    RecordingMessages messages;
    library.close();
    library.setDeviceAvailable(false);
    // Without a device the start fails, so play below returns false and no message box is
    // recorded.
    LoadSoundLibrary();
    StartSoundLibrary(800);
    EXPECT_FALSE(SoundStarted());
    TSound sound(soundFile("fore.wav", 5000), 0);
    EXPECT_FALSE(sound.Play(255, 0, 0, false));
    EXPECT_TRUE(messages.messages.empty());
    StopSoundLibrary();
}

} // namespace lumi::test
