// Start of a packaged show until the show is loaded and handed to the player: 70 pictures of 200 KB,
// a font, two sounds and a library. Beside it, `unzip` extracting the same entries (first pass and show file)
// from the same archive, for comparison.
#include "gfx/ImageList.h"
#include "launcher/PackageFormat.h"
#include "launcher/PlayFreeStandingForm.h"
#include "platform/zip/ZipWriter.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

using namespace lumi;

// Stands in for the launcher's window: every call is ignored except the progress maximum, which is
// kept so that progressMax returns the last value set, or 100 before any.
class SilentView final : public launcher::LauncherView {
public:
    void setCaption(const QString&) override {}
    void setLabel(const QString&) override {}
    void setProgressMax(int max) override { m_max = max; }
    int progressMax() const override { return m_max; }
    void setProgressPosition(int) override {}
    void showWindow() override {}
    void minimise() override {}
    void restore() override {}
    void closeWindow() override {}
    void processEvents() override {}

private:
    int m_max = 100;
};

// Any failure to open the file, or a write shorter than the bytes, ends the process at once, so no
// benchmark ever runs on a half-written fixture.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

// A packaged show on disk, made once.
struct Fixture {
    // Holds every file the fixture makes. Because the Fixture is a function-local static, the
    // folder lasts until the program exits.
    QTemporaryDir dir;
    QString program;
    QString archive;

    Fixture() {
        const QString media = dir.filePath("media");
        QDir().mkpath(media);
        std::vector<zip::ArchiveMember> members;
        gfx::ImageList thumbnails;
        show::TSlideShow tour(nullptr, &thumbnails);
        // A fixed seed gives the same bytes on every run. randomBytes fills size / 4 words, and
        // each size used here is a multiple of 4, so no byte is left uninitialised.
        QRandomGenerator random(70);
        auto randomBytes = [&random](qsizetype size) {
            QByteArray bytes(size, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
            return bytes;
        };
        for (int i = 0; i < 70; ++i) {
            const QString name = QStringLiteral("picture%1.jpg").arg(i, 2, 10, QChar(u'0'));
            writeBytes(media + u'/' + name, randomBytes(200 * 1024));
            members.push_back({name, media + u'/' + name});
            auto* slide = new show::TSlide(&tour);
            // Each slide names its picture by a Windows path that ends in the same file name the
            // archive stores.
            slide->FileName = QStringLiteral("C:\\Tour\\") + name;
            slide->InsertSlide(tour, tour.count());
        }
        writeBytes(media + "/tour.bld", show::writeShow(tour));
        // The show file goes in as the archive's first member, under an upper-case name.
        members.insert(members.begin(), {QStringLiteral("TOUR.BLD"), media + "/tour.bld"});
        QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", media + "/face.ttf");
        members.push_back({QStringLiteral("face.ttf"), media + "/face.ttf"});
        // Random payloads of 1 MiB, 500 KiB and 300 KiB, written to disk and then archived like
        // the pictures.
        const std::pair<const char*, qsizetype> sounds[] = {
            {"theme.mp3", 1 << 20}, {"click.wav", 500 << 10}, {"fmod.dll", 300 << 10}};
        for (const auto& [name, size] : sounds) {
            writeBytes(media + u'/' + QLatin1String(name), randomBytes(size));
            members.push_back({QLatin1String(name), media + u'/' + QLatin1String(name)});
        }

        archive = dir.filePath("tour.zip");
        QString error;
        if (!zip::writeArchive(archive, members, {}, &error)) std::abort();
        QFile a(archive);
        a.open(QIODevice::ReadOnly);
        const QByteArray image(4 << 20, 'i'); // stands for the player's executable image
        program = dir.filePath("Tour");
        // The program file is 4 MiB of filler followed by the package. buildPackage is given that
        // 4194304-byte size, which is the offset where the package begins.
        writeBytes(program, image + launcher::buildPackage(a.readAll(), image.size()));
    }
};

// Builds the package on first use only, so both benchmarks share one archive and one program file.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PackagedStartToShowLoaded(benchmark::State& state) {
    Fixture& f = fixture();
    const QString temp = f.dir.filePath("tmp");
    int slides = 0;
    for (auto _ : state) {
        SilentView view;
        launcher::LaunchSettings settings;
        settings.tempDirectory = temp;
        const auto start = std::chrono::steady_clock::now();
        double loadedAfter = 0;
        // The clock stops when the launcher hands over the loaded show. Returning 0 without
        // playing means the measured time ends at the show being loaded.
        settings.player.playShow = [&](show::TSlideShow& show, zip::ZipComponent*) {
            loadedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slides = show.count();
            return 0;
        };
        launcher::TPlayFreeStandingForm form(view, f.program, std::move(settings));
        // The iteration is skipped unless the launcher reports Played and all 70 slides reached
        // the player.
        if (form.RunAttachedShow() != launcher::RunOutcome::Played || slides != 70)
            state.SkipWithError("the show did not play");
        // If playShow was never called, loadedAfter is still 0 and the iteration records no time.
        state.SetIterationTime(loadedAfter);
    }
    state.counters["slides"] = slides;
    // Size of the whole program file, filler included, in decimal megabytes.
    state.counters["package_MB"] = double(QFile(f.program).size()) / 1e6;
}
BENCHMARK(BM_PackagedStartToShowLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnzipSameEntries(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath("unzipped");
    // The patterns pick the same entries the launcher extracts and leave the 70 pictures out. -C
    // matches case-insensitively, so 'tour.bld' finds TOUR.BLD, and -j drops folder paths.
    const QByteArray command =
        QStringLiteral("unzip -qq -o -j -C '%1' '*.dll' '*.ttf' '*.mp3' '*.wav' 'tour.bld' -d '%2'")
            .arg(f.archive, out)
            .toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        // Removing the output is left out of the timing, so each pass extracts into an empty
        // folder.
        state.PauseTiming();
        QDir(out).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnzipSameEntries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
