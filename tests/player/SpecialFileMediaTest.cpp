// A FIFO or a device under a media name must be refused at once: opening a FIFO for reading waits for
// a writer that never comes, and the player's preload thread then hangs the whole show.
#include "platform/audio/AudioDecoder.h"
#include "render/LoadPicture.h"
#include "show/ProtectedMedia.h"
#include "show/SlideShow.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumi {
namespace {

struct Opener {
    const char* name;
    // True when the reader accepted the path (it must not).
    std::function<bool(const QString&)> accepts;
};

const Opener kOpeners[] = {
    {"restorePicture",
     [](const QString& p) {
         QByteArray out;
         return show::restorePicture(p, out);
     }},
    {"soundRange", [](const QString& p) { return show::soundRange(p).has_value(); }},
    {"LoadPictureFromFile",
     [](const QString& p) {
         QImage image;
         return render::LoadPictureFromFile(p, image) == render::lrLoaded;
     }},
    {"AudioDecoder", [](const QString& p) { return audio::AudioDecoder::open(p, 0, 0, 44100) != nullptr; }},
    {"LoadFromFile",
     [](const QString& p) {
         test::RecordingMessages quiet;
         show::TSlideList slides;
         show::TSlideShow show(&slides, nullptr);
         try {
             return show.LoadFromFile(p);
         } catch (...) {
             return false;
         }
     }},
};

class SpecialFileMedia : public ::testing::TestWithParam<Opener> {};

TEST_P(SpecialFileMedia, FifoIsRefusedWithoutWaitingForAWriter) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("slide.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto result = std::async(std::launch::async, [&] { return GetParam().accepts(fifo); });
    // Guard against the hang itself: a blocked reader is released by a writer that closes at once, so
    // the test reports the fault instead of never ending.
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << GetParam().name << " blocked on a FIFO";
    }
    EXPECT_FALSE(result.get());
}

TEST_P(SpecialFileMedia, DeviceIsRefused) { EXPECT_FALSE(GetParam().accepts(QStringLiteral("/dev/zero"))); }

INSTANTIATE_TEST_SUITE_P(Readers, SpecialFileMedia, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lumi
