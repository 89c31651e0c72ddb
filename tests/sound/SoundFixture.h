#pragma once
// Sounds in virtual time over the fake library: files are tiny stand-ins whose lengths the test gives.
#include "platform/Clock.h"
#include "platform/audio/FakeSoundLibrary.h"
#include "sound/SoundThreads.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::test {

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        ASSERT_TRUE(library.init(audio::OutputRate, audio::SoftwareChannels, 1));
        library.clearCalls();
    }
    void TearDown() override {
        // Every sound is gone by now, and with it its threads.
        sound::settleSoundThreads();
        EXPECT_EQ(sound::liveSoundThreads(), 0);
        platform::setClock(nullptr);
    }

    // A sound file of `lengthMs` (its bytes do not matter to the fake).
    QString soundFile(const QString& name, int lengthMs, const QByteArray& bytes = QByteArray(64, 'x')) {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        library.setLength(name, lengthMs);
        return path;
    }
    // Moves virtual time to `ms` from the start, letting fades and watchers act at their moments.
    void runTo(qint64 ms) { sound::runSoundThreadsUntil(ms * 1000); }
    qint64 nowMs() const { return clock.nowMs(); }

    platform::VirtualClock clock;
    audio::FakeSoundLibrary library;
    QTemporaryDir dir;
};

} // namespace lumi::test
