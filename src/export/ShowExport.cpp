#include "export/ShowExport.h"

#include "export/FrameSampler.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/audio/SoundLibrary.h"
#include "player/HeadlessHost.h"
#include "player/PlayShow.h"
#include "player/SlideSoundsBackEnd.h"
#include "show/SlideShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace lumi::exporter {

namespace {

// The file being written; removed unless it was completed and renamed.
class PartFile {
public:
    explicit PartFile(const QString& output) {
        const QFileInfo info(output);
        m_path = info.dir().filePath(
            QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
    }
    ~PartFile() {
        if (!m_kept)
            QFile::remove(m_path);
    }
    const QString& path() const { return m_path; }
    // Atomically replaces `output` with the finished file.
    bool moveTo(const QString& output) {
        m_kept =
            std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(output).constData()) == 0;
        return m_kept;
    }

private:
    QString m_path;
    bool m_kept = false;
};

using FrameSink = std::function<void(const QImage& screen, qint64 us)>;
using MixSink = std::function<void(const qint16* frames, int count)>;

// One round of the show from its first slide in virtual time, as a viewer who watches it once (a
// looping show stops after its last slide); returns the virtual time it took, in microseconds.
qint64 playOnce(show::TSlideShow& show, player::ZipAccess* zip, const ExportOptions& options,
                const player::PlayerEngines& engines, QSize size, const FrameSink& frames,
                const MixSink& mix) {
    const bool loop = show.LoopShow;
    show.LoopShow = false;
    player::SlideSoundsBackEnd sounds(show, zip, player::SlideSoundsBackEnd::Output::FollowClock);
    if (mix)
        sounds.setMixSink(mix);
    player::HeadlessOptions headless;
    headless.screenSize = size;
    headless.dpi = platform::currentDisplay().logicalDpi;
    headless.aspectRatio = show.AspectRatio;
    headless.frameCostUs = 1000000 / options.fps;
    headless.script = options.script;
    headless.untilMs = options.untilMs;
    headless.frameSink = [&](const QImage& screen, qint64) {
        const qint64 now = platform::clock().nowUs();
        if (frames)
            frames(screen, now);
        if (options.progress)
            options.progress(now / 1000);
    };
    player::PlayServices services;
    services.engines = engines;
    services.sounds = &sounds;
    qint64 lengthUs = 0;
    {
        player::HeadlessHost host(std::move(headless));
        player::PlayShow(show, 0, zip, host, services);
        lengthUs = platform::clock().nowUs();
        // The host takes its virtual clock along: no mix may follow the real one after it.
        sounds.setMixSink(nullptr);
    }
    show.LoopShow = loop;
    return lengthUs;
}

} // namespace

qint64 measureShowMs(show::TSlideShow& show, player::ZipAccess* zip, ExportOptions options,
                     const player::PlayerEngines& engines) {
    options.progress = nullptr;
    // Small pictures: the timeline is the same, the pixels cost next to nothing.
    const QSize small = options.size.scaled(160, 160, Qt::KeepAspectRatio).expandedTo(QSize(16, 16));
    const qint64 us = playOnce(show, zip, options, engines, small, nullptr, nullptr);
    return options.untilMs >= 0 ? std::min(us / 1000, options.untilMs) : us / 1000;
}

ExportResult exportShow(show::TSlideShow& show, player::ZipAccess* zip, const ExportOptions& options,
                        const player::PlayerEngines& engines) {
    ExportResult result;
    auto failed = [&](const QString& reason) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2").arg(options.output, reason);
        return result;
    };
    encode::EncoderSettings settings;
    if (!encode::containerForName(options.output, settings.container))
        return failed(QStringLiteral("the name must end in .mp4, .mkv or .webm"));
    PartFile part(options.output);
    settings.path = part.path();
    settings.size = options.size;
    settings.fps = options.fps;
    settings.crf = options.crf;
    settings.soundRate = audio::OutputRate;
    QString error;
    auto encoder = encode::VideoEncoder::open(settings, error);
    if (!encoder)
        return failed(error);

    // Pictures come from the main thread, the mix from whichever thread asks the sound library
    // something; the muxer takes one at a time. After the first failure nothing more is written.
    std::mutex encoding;
    QString encodeError;
    FrameSampler::Sink pictures;
    pictures.hold = [&](const QImage& screen) {
        std::lock_guard lock(encoding);
        if (encodeError.isEmpty())
            encoder->setPicture(screen, encodeError);
    };
    pictures.write = [&] {
        std::lock_guard lock(encoding);
        if (encodeError.isEmpty())
            encoder->writePicture(encodeError);
    };
    FrameSampler sampler(options.fps, pictures);
    // The host stops at the first event past the limit; a transition under way runs on beyond it.
    if (options.untilMs >= 0)
        sampler.limitTo(options.untilMs * 1000);
    auto writeSound = [&](const qint16* frames, int count) {
        std::lock_guard lock(encoding);
        if (encodeError.isEmpty())
            encoder->addSound(frames, count, encodeError);
    };
    result.lengthUs = playOnce(
        show, zip, options, engines, options.size,
        [&](const QImage& screen, qint64 us) { sampler.screenChanged(screen, us); }, writeSound);
    sampler.finishAt(result.lengthUs);
    result.frames = sampler.framesEmitted();
    if (!encodeError.isEmpty())
        return failed(encodeError);
    if (!encoder->finish(error))
        return failed(error);
    encoder.reset();
    if (!part.moveTo(options.output))
        return failed(QStringLiteral("cannot rename the finished file: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    result.ok = true;
    return result;
}

} // namespace lumi::exporter
