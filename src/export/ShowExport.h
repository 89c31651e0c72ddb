#pragma once
// A show played by the headless host in virtual time and written to a video file: the pictures on
// screen sampled at the output rate, the sound back end's mix of the same run as the sound track.
#include "platform/encode/VideoEncoder.h"
#include "player/KeyScript.h"
#include "player/PlayerEngines.h"

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace lumi::show {
class TSlideShow;
}
namespace lumi::player {
class ZipAccess;
}

namespace lumi::exporter {

struct ExportOptions {
    QString output; // the video file; its extension names the container
    QSize size{1920, 1080};
    int fps = 30;
    int crf = 20;
    qint64 untilMs = -1; // stop the show there (negative: at its end)
    std::vector<player::ScriptedInput> script;
    // Called as the show's virtual time advances (in ms); may be empty.
    std::function<void(qint64 ms)> progress;
};

struct ExportResult {
    bool ok = false;
    QString error; // the reason, naming the output file
    qint64 frames = 0;
    qint64 lengthUs = 0; // virtual time the show played
};

// The virtual time the export of `show` will cover, in ms, from a play at a small size without
// encoding (for the progress's total; video slides and sounds are decoded all the same).
qint64 measureShowMs(show::TSlideShow& show, player::ZipAccess* zip, ExportOptions options,
                     const player::PlayerEngines& engines);

// Plays `show` once from its first slide (a looping show stops after one round) and writes the video.
// The file is written under a temporary name beside the output and renamed when complete, so a
// failed export leaves nothing behind.
ExportResult exportShow(show::TSlideShow& show, player::ZipAccess* zip, const ExportOptions& options,
                        const player::PlayerEngines& engines);

} // namespace lumi::exporter
