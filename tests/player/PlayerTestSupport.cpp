#include "player/PlayerTestSupport.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumi::test {

using namespace lumi::show;

QColor slideColour(int number) {
    // Hue moves 47 degrees per slide, wrapping at 360, and value stays between 100 and 249. Slide
    // 2, for example, gets hue 94 and value 126.
    return QColor::fromHsv((number * 47) % 360, 200, 100 + (number * 13) % 150);
}

player::ComposeFn FakeComposer::fn() const {
    // The lambda holds copies of the shared log and of the hook, so it appends to this composer's
    // log for as long as PlayShow keeps it.
    auto log = composed;
    auto hook = onCompose;
    return [log, hook](TSlide& slide, QImage& bitmap, quint8, QRegion& changed,
                       const render::PreloadedPicture* preloaded) {
        if (hook)
            hook();
        Composed c;
        c.file = slide.FileName;
        for (const auto& caption : slide.Captions)
            c.captions << caption->Lines.join(u'\n');
        // A picture the preloading thread already decoded is used as is. Otherwise raw preloaded
        // bytes are decoded here, and with neither the picture stays null.
        QImage picture;
        if (preloaded && preloaded->decoded)
            picture = preloaded->picture;
        else if (preloaded && !preloaded->bytes.isEmpty())
            picture = QImage::fromData(preloaded->bytes);
        c.hadPicture = !picture.isNull();
        c.wasDecoded = preloaded && preloaded->decoded;
        c.picture = picture;
        if (c.hadPicture) {
            QPainter p(&bitmap);
            p.drawImage(bitmap.rect(), picture);
        } else if (slide.Displayable()) {
            bitmap.fill(slideColour(slide.SlideNumber));
        }
        // The whole bitmap is always reported as changed.
        changed = QRegion(bitmap.rect());
        log->push_back(c);
    };
}

player::TransitionFn FakeTransitions::fn() const {
    auto log = runs;
    return [log](TTransition& tr, const QImage& newBitmap, transitions::TransitionSurface& control, TSlide*,
                 const transitions::AbortQuery& abort, const std::vector<quint8>&) {
        platform::Clock& clock = platform::clock();
        const qint64 start = clock.nowMs();
        control.beginOverlay();
        // The old screen is kept and presented on every frame while the run lasts. The new bitmap
        // reaches the screen only in the final present after the loop.
        const QImage old = control.canvas().copy();
        control.canvas() = newBitmap.copy();
        bool aborted = false;
        // A 0 ms cut runs no frames and goes straight to the final present. A 2000 ms transition
        // asks the abort query before each of up to 50 frames.
        for (qint64 t = 0; t < tr.Milliseconds; t += 40) {
            if (abort && abort()) {
                aborted = true;
                break;
            }
            control.present(old, old.rect());
            // The last frame sleeps only for what remains. A 100 ms transition sleeps 40, 40, then
            // 20 ms, given in microseconds.
            clock.sleepFor(std::min<qint64>(40, tr.Milliseconds - t) * 1000);
        }
        control.present(control.canvas(), control.canvas().rect());
        control.endOverlay();
        // tookMs is measured on the virtual clock, so an aborted run records how long it lasted
        // before the abort.
        log->push_back({tr.TransitionNumber, start, clock.nowMs() - start, aborted});
        return 0;
    };
}

std::vector<Recorder::Event> Recorder::of(const QString& kind) const {
    std::vector<Event> out;
    // Events keep the order in which they were recorded.
    for (const Event& e : events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::vector<int> Recorder::stepIndexes() const {
    std::vector<int> out;
    for (const Event& e : of("step"))
        out.push_back(e.value);
    return out;
}

std::vector<qint64> Recorder::stepTimes() const {
    std::vector<qint64> out;
    for (const Event& e : of("step"))
        out.push_back(e.ms);
    return out;
}

std::optional<Recorder::Event> Recorder::closeEvent() const {
    const auto closes = of("close");
    if (closes.empty()) return std::nullopt;
    // When several close events were recorded, the last one is returned.
    return closes.back();
}

std::unique_ptr<TSlideShow> makeShow(int count, int ms) {
    auto show = std::make_unique<TSlideShow>();
    show->DesignSize = {1024, 768};
    show->AspectRatio = 0.75f;
    for (int i = 0; i < count; ++i) {
        auto* slide = new TSlide(show.get());
        slide->FileName = QStringLiteral("/nonexistent/slide%1.png").arg(i);
        slide->Duration = sdTimeElapsed;
        slide->Additional_Time = ms;
        slide->Transition.TransitionNumber = 0;
        slide->Transition.Milliseconds = 0;
        // Each slide is appended at the end, so slide index i is the slide named slide<i>.png.
        slide->InsertSlide(*show, show->count());
    }
    return show;
}

bool FolderZip::extract(const QStringList& names) {
    for (const QString& name : names) {
        const QString from = QDir(m_archive).filePath(name);
        // A name the folder lacks is skipped without failing the extraction.
        if (!QFile::exists(from)) continue;
        const QString to = QDir(m_work).filePath(name);
        // The old copy is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(to);
        // A failed copy stops at once, and the names copied before it stay in the extracted list.
        if (!QFile::copy(from, to)) return false;
        extracted << name;
    }
    return true;
}

ShowRun& ShowRun::keys(const QString& script) {
    QString error;
    auto parsed = player::parseKeyScript(script, error);
    // A bad script counts as a non-fatal test failure and leaves the previous script in place.
    EXPECT_TRUE(parsed.has_value()) << error.toStdString();
    if (parsed) options.script = *parsed;
    return *this;
}

int ShowRun::play(int startIndex, player::ZipAccess* zip) {
    platform::VirtualClock clock;
    // The clock is installed before the host is built, and removed only after the host is gone at
    // the end of the block.
    platform::setClock(&clock);
    options.aspectRatio = m_show.AspectRatio;
    options.frameSink = [this](const QImage& screen, qint64) {
        ++frameCount;
        lastFrame = screen;
    };
    int result;
    {
        player::HeadlessHost host(options);
        player::PlayServices services;
        services.engines = {composer.fn(), transitions.fn(), decode};
        services.observer = &recorder;
        result = player::PlayShow(m_show, startIndex, zip, host, services);
        // The host's state is read inside the block, while the host still exists.
        promptVisibleAtEnd = host.promptVisible();
        promptCaption = host.promptCaption();
        menuPopups = host.menuPopups();
        goToPreselection = host.lastGoToPreselection();
        cursorVisibleAtEnd = host.cursorVisible();
        cursorHistory = host.cursorHistory();
        keepAwakeCount = host.keepAwakeCount();
    }
    platform::setClock(nullptr);
    return result;
}

} // namespace lumi::test
