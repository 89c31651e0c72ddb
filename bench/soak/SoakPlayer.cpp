// The long run: a 1,000-slide looping show played headless for ten hours of virtual time from its
// archive (each picture extracted on demand and deleted after composing, as a packed show plays), with
// every transition of the catalogue in turn. At the start of each round it notes the resident memory,
// the threads and the open files; it fails when memory grows after the first round or the threads or
// files change. Not a test: it takes minutes.
//
// usage: soak_player [SLIDES] [HOURS]
#include "gfx/ImageList.h"
#include "platform/zip/ZipComponent.h"
#include "platform/zip/ZipWriter.h"
#include "player/HeadlessHost.h"
#include "player/PlayShow.h"
#include "player/PlayerEngines.h"
#include "player/PlayerObserver.h"
#include "player/ZipComponentAccess.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"
#include "show/TransitionCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace lumi;

// One reading taken when a round begins: the round's index, the virtual time in ms, the resident
// memory in KB, the thread count and the number of open descriptors.
struct Sample {
    int round = 0;
    qint64 ms = 0;
    qint64 rssKb = 0;
    int threads = 0;
    int files = 0;
};

// Reads the whole of /proc/self/status and takes the first line that starts with `name`. It drops
// the name, trims, and parses the first space-separated token, so "VmRSS:   123456 kB" gives
// 123456. It returns -1 when the file cannot be opened or no line matches.
qint64 statusField(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Open files are counted as the entries listed under /proc/self/fd; a -1 from statusField stays -1
// in the thread count.
Sample sampleNow(int round, qint64 ms) {
    return {
        round, ms, statusField("VmRSS:"), int(statusField("Threads:")),
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size())};
}

// Only step does any work; the other callbacks ignore their events. Each time the show reaches
// slide 0, a new round has begun, so the count of samples taken so far is that round's index,
// starting at 0.
class RoundWatcher final : public player::PlayerObserver {
public:
    void step(qint64 ms, int index, const QString&) override {
        if (index == 0)
            samples.push_back(sampleNow(int(samples.size()), ms));
        // Counts every step across all rounds, for the summary line.
        ++steps;
    }
    void transition(qint64, int, const QString&, int, qint64) override {}
    void timer(qint64, int) override {}
    void pause(qint64, int) override {}
    void resume(qint64) override {}
    void close(qint64, int) override {}
    void video(qint64, const QString&, const QString&) override {}

    std::vector<Sample> samples;
    qint64 steps = 0;
};

// Ten different pictures, so that each step decodes and composes a picture that differs from the last.
void writePictures(const QDir& dir) {
    // The hues are 36 degrees apart and each gradient runs to the opposite hue: for i = 3 it goes
    // from hue 108 to hue 288.
    for (int i = 0; i < 10; ++i) {
        QImage picture(800, 600, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 800, 600);
        gradient.setColorAt(0, QColor::fromHsv(i * 36, 200, 240));
        gradient.setColorAt(1, QColor::fromHsv((i * 36 + 180) % 360, 200, 60));
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        picture.save(dir.filePath(QStringLiteral("pic%1.jpg").arg(i)), "JPG", 85);
    }
}

// Slide i shows picture i % 10 and uses transition i % CatalogueSize, so the slides cycle through
// the catalogue. Each slide adds 3000 ms on top of a 400 ms transition.
QByteArray loopingShow(int slides) {
    gfx::ImageList thumbnails;
    show::TSlideShow s(nullptr, &thumbnails);
    s.LoopShow = true;
    for (int i = 0; i < slides; ++i) {
        auto* slide = new show::TSlide(&s);
        slide->FileName = QStringLiteral("C:\\Soak\\pic%1.jpg").arg(i % 10);
        slide->Duration = show::sdTimeElapsed;
        slide->Additional_Time = 3000;
        slide->Transition.TransitionNumber = quint8(i % show::CatalogueSize);
        slide->Transition.Milliseconds = 400;
        slide->InsertSlide(s, s.count());
    }
    return show::writeShow(s);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing argument takes the default; a non-numeric one reads as 0.
    const int slides = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double hours = argc > 2 ? std::atof(argv[2]) : 10.0;

    QTemporaryDir work;
    const QDir dir(work.path());
    writePictures(dir);
    QFile showFile(dir.filePath(QStringLiteral("soak.bld")));
    // Exit code 2 means the setup failed; 1 means the soak itself failed.
    if (!showFile.open(QIODevice::WriteOnly) || showFile.write(loopingShow(slides)) < 0)
        return 2;
    showFile.close();
    // The archive holds the show file and the ten pictures under their bare names.
    std::vector<zip::ArchiveMember> members{{QStringLiteral("soak.bld"), showFile.fileName()}};
    for (int i = 0; i < 10; ++i)
        members.push_back(
            {QStringLiteral("pic%1.jpg").arg(i), dir.filePath(QStringLiteral("pic%1.jpg").arg(i))});
    QString error;
    const QString archive = dir.filePath(QStringLiteral("soak.zip"));
    if (!zip::writeArchive(archive, members, {}, &error)) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(error));
        return 2;
    }
    const QString extracted = dir.filePath(QStringLiteral("extracted"));
    QDir().mkpath(extracted);
    zip::ZipComponent component;
    component.setZipFileName(archive);
    component.setExtrBaseDir(extracted);
    // Only the show file is extracted up front; the pictures stay in the archive for the player to
    // fetch through `access`.
    component.setFSpecArgs({QStringLiteral("soak.bld")});
    if (component.Extract() != zip::zrOk)
        return 2;

    gfx::ImageList thumbnails;
    show::TSlideList list;
    show::TSlideShow show(&list, &thumbnails);
    show.LoadFromFile(extracted + QStringLiteral("/soak.bld"));
    // Hands the same component to the player, so each picture is read from the archive during
    // play.
    player::ZipComponentAccess access(component);
    RoundWatcher watcher;
    player::HeadlessOptions options;
    options.screenSize = QSize(1024, 768);
    options.frameCostUs = 40000; // 25 frames a second
    // Converts hours to virtual ms: the default 10 hours gives 36,000,000 ms.
    const qint64 untilMs = qint64(hours * 3600 * 1000);
    options.untilMs = untilMs;
    player::HeadlessHost host(std::move(options));
    player::PlayServices services;
    services.engines = player::realEngines();
    services.observer = &watcher;
    player::PlayShow(show, 0, &access, host, services);
    // A closing reading after play ends, labelled with the next round's index and the end time. It
    // is printed but not checked below.
    const Sample last = sampleNow(int(watcher.samples.size()), untilMs);

    std::printf("%6s %12s %10s %8s %6s\n", "round", "virtual ms", "rss KB", "threads", "files");
    for (const Sample& s : watcher.samples)
        std::printf("%6d %12lld %10lld %8d %6d\n", s.round, s.ms, s.rssKb, s.threads, s.files);
    std::printf("%6s %12lld %10lld %8d %6d\n", "end", last.ms, last.rssKb, last.threads, last.files);
    std::printf("steps: %lld, written by extraction: %lld bytes counted once per entry\n", watcher.steps,
                component.extractedTotal());
    // Three samples mark the starts of rounds 1, 2 and 3, so at least two rounds have been played
    // in full.
    if (watcher.samples.size() < 3) {
        std::fprintf(stderr, "soak: fewer than two whole rounds played\n");
        return 1;
    }
    // From the start of round 2 on: the first round fills caches and pools once.
    const Sample& settled = watcher.samples[1];
    bool flat = true;
    // Every reading from round 2 on must match the settled thread and file counts exactly. Memory
    // may grow by at most one twentieth: with 200,000 KB settled, up to 210,000 KB passes.
    for (size_t i = 1; i < watcher.samples.size(); ++i) {
        const Sample& s = watcher.samples[i];
        flat = flat && s.threads == settled.threads && s.files == settled.files &&
               s.rssKb <= settled.rssKb + settled.rssKb / 20; // 5 % for the allocator's noise
    }
    std::printf("%s\n", flat ? "soak: memory, threads and files flat after the first round"
                             : "soak: memory, threads or files changed after the first round");
    return flat ? 0 : 1;
}
