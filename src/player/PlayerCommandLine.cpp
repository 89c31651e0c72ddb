/*
 * Reads the player's command-line options into PlayerOptions and checks each value as it is read.
 * parsePlayerOptions walks the arguments once. Its value helper consumes the next argument for the
 * options that take one. The --keys script is parsed here only so that its errors are reported
 * early, and its text is kept as given. After the loop, any headless-only option given without
 * --headless is rejected.
 */
#include "player/PlayerCommandLine.h"

#include "player/KeyScript.h"

namespace lumi::player {

namespace {

// Accepts "WxH" in either letter case, with each side from 16 to 16384. "1920X1080" gives 1920 by
// 1080, while "1920x" fails on its empty height.
bool parseSize(const QString& text, QSize& size) {
    const QStringList parts = text.toLower().split(u'x');
    if (parts.size() != 2) return false;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    size = QSize(w, h);
    return true;
}

} // namespace

// The help text, one option per line; it must list the same options that parsePlayerOptions
// accepts.
const char* playerOptionsHelp() {
    return "  --headless        play in virtual time without a window\n"
           "  --size WxH        headless screen size (default: the display's)\n"
           "  --frames DIR      headless: write presented frames to DIR as PNG\n"
           "  --every N         ... only every Nth frame (default 1)\n"
           "  --fps F           headless: each presented frame costs 1000/F ms of virtual time\n"
           "  --trace FILE      headless: one JSON line per event (- for standard output)\n"
           "  --keys SCRIPT     headless: input at virtual times, e.g. \"4000:Right,9000:Space,9500:Esc\"\n"
           "                    (Right Left Enter Backspace Space P Pause Esc F1 NumPad1 Click RightClick\n"
           "                    Menu:Back Menu:Forward Menu:Pause Menu:Stop Resume Abort GoTo:N "
           "GoTo:Cancel)\n"
           "  --until MS        headless: stop the show at virtual time MS\n";
}

bool parsePlayerOptions(const QStringList& args, PlayerOptions& options, QString& error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The helper moves i onto the value it takes, so the loop's ++i goes on to the next
        // option. An option at the very end, with no value, sets `error` instead.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 wants a value").arg(a);
                return false;
            }
            out = args[++i];
            return true;
        };
        QString v;
        bool ok = true;
        // Each branch returns false at its first error, which can leave `options` partly filled.
        if (a == u"--headless") {
            options.headless = true;
        } else if (a == u"--size") {
            QSize size;
            if (!value(v)) return false;
            if (!parseSize(v, size)) {
                error = QStringLiteral("--size %1: expected WIDTHxHEIGHT").arg(v);
                return false;
            }
            options.size = size;
        } else if (a == u"--frames") {
            if (!value(options.framesDir)) return false;
        } else if (a == u"--every") {
            if (!value(v)) return false;
            options.every = v.toInt(&ok);
            if (!ok || options.every < 1) {
                error = QStringLiteral("--every %1: expected a positive number").arg(v);
                return false;
            }
        } else if (a == u"--fps") {
            if (!value(v)) return false;
            options.fps = v.toInt(&ok);
            if (!ok || options.fps < 1 || options.fps > 1000) {
                error = QStringLiteral("--fps %1: expected 1 to 1000").arg(v);
                return false;
            }
        } else if (a == u"--trace") {
            if (!value(options.traceFile)) return false;
        } else if (a == u"--keys") {
            if (!value(options.keys)) return false;
            QString scriptError;
            // The parsed inputs are thrown away: only validity is checked, and options.keys keeps
            // the raw text.
            if (!parseKeyScript(options.keys, scriptError)) {
                error = QStringLiteral("--keys: %1").arg(scriptError);
                return false;
            }
        } else if (a == u"--until") {
            if (!value(v)) return false;
            // Negative times are rejected, so the default of -1 can only mean that no time was
            // given.
            options.untilMs = v.toLongLong(&ok);
            if (!ok || options.untilMs < 0) {
                error = QStringLiteral("--until %1: expected milliseconds").arg(v);
                return false;
            }
        } else {
            // Any argument that is not one of these options, including a bare path, is an error.
            error = QStringLiteral("unknown option '%1'").arg(a);
            return false;
        }
    }
    // untilMs >= 0 tests the -1 default, `size` tests whether the optional holds a value, and
    // `fps` tests for nonzero. --every alone does not need --headless.
    const bool headlessOnly = !options.framesDir.isEmpty() || !options.traceFile.isEmpty() ||
                              !options.keys.isEmpty() || options.untilMs >= 0 || options.size || options.fps;
    if (headlessOnly && !options.headless) {
        error = QStringLiteral("--size, --frames, --fps, --trace, --keys and --until need --headless");
        return false;
    }
    return true;
}

} // namespace lumi::player
