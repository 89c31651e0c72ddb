#pragma once
// A show built in memory, stand-ins for composition and the transition run, and a recorder of what
// a headless run did, for the player tests.
#include "player/HeadlessHost.h"
#include "player/PlayShow.h"
#include "player/PlayerObserver.h"
#include "player/ZipAccess.h"
#include "show/SlideShow.h"

#include <QColor>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace lumi::test {

// The colour the composing stand-in paints for the slide numbered `number` when it has no picture.
QColor slideColour(int number);

// Composes by filling the bitmap with the slide's colour, or by drawing the preloaded picture (as the
// preloading thread decoded it, or else decoded here); remembers the captions each slide was composed with.
struct FakeComposer {
    struct Composed {
        QString file;
        QStringList captions;
        bool hadPicture = false;
        QImage picture;          // the preloaded picture, decoded
        bool wasDecoded = false; // by the preloading thread
    };
    std::shared_ptr<std::vector<Composed>> composed = std::make_shared<std::vector<Composed>>();
    // Extracted-pictures check: what the working folder held right when a slide was composed.
    std::function<void()> onCompose;
    player::ComposeFn fn() const;
};

// Copies the new picture onto the canvas and presents frames 40 ms apart for the transition's
// Milliseconds, asking the abort query before each frame.
struct FakeTransitions {
    struct Run {
        int number;
        qint64 startMs;
        qint64 tookMs;
        bool aborted;
    };
    std::shared_ptr<std::vector<Run>> runs = std::make_shared<std::vector<Run>>();
    player::TransitionFn fn() const;
};

// Records a run's events with their virtual times.
class Recorder final : public player::PlayerObserver {
public:
    struct Event {
        QString kind;
        qint64 ms;
        int value;
    };
    void step(qint64 ms, int index, const QString&) override { events.push_back({"step", ms, index}); }
    void transition(qint64 ms, int number, const QString&, int, qint64) override {
        events.push_back({"transition", ms, number});
    }
    void timer(qint64 ms, int interval) override { events.push_back({"timer", ms, interval}); }
    void pause(qint64 ms, int index) override { events.push_back({"pause", ms, index}); }
    void resume(qint64 ms) override { events.push_back({"resume", ms, 0}); }
    void close(qint64 ms, int index) override { events.push_back({"close", ms, index}); }
    void video(qint64 ms, const QString& what, const QString&) override {
        events.push_back({"video-" + what, ms, 0});
    }

    std::vector<Event> of(const QString& kind) const;
    std::vector<int> stepIndexes() const;
    std::vector<qint64> stepTimes() const;
    std::optional<Event> closeEvent() const;
    std::vector<Event> events;
};

// A show of `count` timed slides (Additional_Time `ms`, a cut transition taking 0 ms).
std::unique_ptr<show::TSlideShow> makeShow(int count, int ms = 5000);

// Extracts from a folder standing in for the archive by copying files into the working folder.
class FolderZip final : public player::ZipAccess {
public:
    FolderZip(QString archiveDir, QString workDir)
        : m_archive(std::move(archiveDir)), m_work(std::move(workDir)) {}
    QString ExtrBaseDir() const override { return m_work; }
    bool extract(const QStringList& names) override;
    QStringList extracted;

private:
    QString m_archive;
    QString m_work;
};

// One headless run of a show with the stand-ins.
struct ShowRun {
    explicit ShowRun(show::TSlideShow& show) : m_show(show) { options.screenSize = QSize(320, 256); }
    ShowRun& keys(const QString& script);
    ShowRun& until(qint64 ms) {
        options.untilMs = ms;
        return *this;
    }
    // Plays the show in a fresh virtual time; returns PlayShow's result.
    int play(int startIndex = 0, player::ZipAccess* zip = nullptr);

    show::TSlideShow& m_show;
    player::HeadlessOptions options;
    FakeComposer composer;
    FakeTransitions transitions;
    // What the preloading thread decodes with (none: the stand-in composer decodes).
    player::DecodeFn decode;
    Recorder recorder;
    int frameCount = 0;
    QImage lastFrame; // the screen after the last presented frame
    bool promptVisibleAtEnd = false;
    QString promptCaption;
    int menuPopups = 0;
    std::optional<int> goToPreselection;
    bool cursorVisibleAtEnd = true;
    std::vector<bool> cursorHistory;
    int keepAwakeCount = 0;
};

} // namespace lumi::test
