// lumi transition N --from A --to B [--size WxH] [--ms M] [--fps F] [--set Field=Value,...] [--seed S]
//                   [--only I,J,...] [--trace FILE] [--region L:T:R:B] -o DIR
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

#include "platform/Clock.h"
#include "show/TransitionCatalogue.h"
#include "transitions/HeadlessSurface.h"
#include "transitions/Random.h"
#include "transitions/RunReport.h"
#include "transitions/RunTransition.h"
#include "transitions/TransitionEffect.h"
#include "transitions/TransitionFields.h"
#include "transitions/Zoom.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <climits>
#include <cstdio>
#include <set>

namespace lumi::app {

namespace {

// The command's name, given both to the command line and to the messages.
const QString kName = QStringLiteral("transition");

// Zoom values collected from `--set`; they are handed to a `TZoomTransition` once the run creates
// one.
struct ZoomData {
    // -1 until a ZoomTarget parses; passed unchanged as `zoomWidth`.
    int target = -1;
    QPoint origin;
    // Left empty, the whole frame is used when the zoom is set up.
    std::optional<show::TRectI> rect;
};

// Applies one `Field=Value`; the zoom's own data go to `zoom`.
bool applySetting(show::TTransition& transition, ZoomData& zoom, const QString& item, QString& error) {
    // `eq <= 0` rejects both a missing '=' (-1) and an empty field name ("=1" gives 0).
    const qsizetype eq = item.indexOf(u'=');
    if (eq <= 0) {
        error = QStringLiteral("'%1' is not Field=Value").arg(item);
        return false;
    }
    // Both sides are trimmed, so " Reversed = 1 " sets Reversed to 1.
    const QString name = item.left(eq).trimmed(), value = item.mid(eq + 1).trimmed();
    // This branch sets no error itself; it falls through to the target check after the chain.
    if (name == u"ZoomTarget") {
        const auto v = parseIntegers(value, u':', 1, 0, INT_MAX);
        if (v)
            zoom.target = int((*v)[0]);
    } else if (name == u"ZoomOrigin") {
        const auto v = parseIntegers(value, u':', 2, INT_MIN, INT_MAX);
        if (v)
            zoom.origin = QPoint(int((*v)[0]), int((*v)[1]));
        else
            error = QStringLiteral("ZoomOrigin wants X:Y, not '%1'").arg(value);
        return v.has_value();
    } else if (name == u"ZoomRect") {
        const auto v = parseIntegers(value, u':', 4, INT_MIN, INT_MAX);
        if (v)
            zoom.rect = show::TRectI{int((*v)[0]), int((*v)[1]), int((*v)[2]), int((*v)[3])};
        else
            error = QStringLiteral("ZoomRect wants L:T:R:B, not '%1'").arg(value);
        return v.has_value();
    } else {
        // Every other name goes to the transition field setter, which fills `error` when it fails.
        return transitions::setTransitionField(transition, name, value, error);
    }
    // Only the ZoomTarget branch gets here: "ZoomTarget=abc" leaves the target at -1 and fails
    // with this message.
    if (zoom.target < 0)
        error = QStringLiteral("ZoomTarget wants a width in pixels, not '%1'").arg(value);
    return zoom.target >= 0;
}

// `keepLarger`: a picture larger than the frame in either direction keeps its own size (a pan's slide).
std::optional<QImage> loadPicture(const QString& path, const QSize& size, QString& error,
                                  bool keepLarger = false) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        error = QStringLiteral("%1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    // Example at 640x480: with `keepLarger`, a 1280x480 picture stays 1280x480. Otherwise any
    // picture is stretched to 640x480, ignoring its aspect. Both paths end in RGB32.
    const QImage scaled = keepLarger && (image.width() > size.width() || image.height() > size.height())
                              ? image.convertToFormat(QImage::Format_RGB32)
                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    // A null result after scaling or converting is reported as lack of memory for the frame size.
    if (scaled.isNull()) {
        error = QStringLiteral("%1: out of memory for a %2 x %3 picture")
                    .arg(path)
                    .arg(size.width())
                    .arg(size.height());
        return std::nullopt;
    }
    return scaled;
}

// The new picture of a float slide: `picture` drawn into `area` over the old screen, as the
// composition draws a slide whose transition floats (no background of its own).
QImage floatSlide(const QImage& old, const QImage& picture, const QRect& area) {
    // A deep copy, so painting the new picture leaves `old` as it was.
    QImage slide = old.copy();
    QPainter painter(&slide);
    painter.drawImage(area, picture);
    return slide;
}

} // namespace

// Parses the options, builds the transition from N and `--set`, loads both pictures, then runs it
// headless on a virtual clock. A sink saves and traces each presented frame. It prints a summary
// and returns 1 when the run drew nothing.
int transitionCommand(const QStringList& args) {
    std::optional<int> number;
    QString from, to, outDir, tracePath;
    QSize size(640, 480);
    int milliseconds = 3000;
    double fps = 60;
    QStringList settings;
    std::optional<quint32> seed;
    std::set<int> only;
    std::optional<QRect> region;
    const CommandLine line(
        kName,
        "Renders catalogue transition N (0..170, or 255 for a random one) from picture A to picture B, both\n"
        "stretched to the size, headless and in virtual time, and writes every presented frame as\n"
        "DIR/frame-NNNN.png (numbered from 1); a run that presents no frame writes the picture it leaves on\n"
        "screen as DIR/final.png. Prints the effect, its kind, style, sub-style, units and the number of\n"
        "frames.\n"
        "For a pan (166, 167), B keeps its own size when it is larger than the frame: the pan ends on the\n"
        "part of it that its direction chooses (the right part towards tedLeft, the left towards tedRight).",
        {custom("N", {}, "the transition's row in the catalogue",
                [&number](const QString& value) {
                    // Accepts 0..RandomTransitionNumber, then rejects the rows between the
                    // catalogue's end and that number. Example: 200 fails, 255 passes.
                    number = parseInteger(value, 0, show::RandomTransitionNumber);
                    if (!number ||
                        (*number >= show::CatalogueSize && *number != show::RandomTransitionNumber))
                        return QStringLiteral("'%1' is not a transition number (0..170 or 255)").arg(value);
                    return QString();
                })
             .required("which transition? (lumi transition N ...)"),
         text("--from", "A", from, "the picture before").required(),
         text("--to", "B", to, "the picture after").required(),
         app::size("--size", size, "frame size (default 640x480)"),
         integer("--ms", "M", milliseconds, 0, INT_MAX, "duration in milliseconds (default 3000)"),
         app::number("--fps", "F", fps, 0.01, 10000,
                     "frames per second of the simulated display: each frame costs 1000/F ms (default 60)"),
         custom("--set", "F=V,...",
                "transition settings by name: Reversed=1, Direction=tedDown, Smoothing=3,\n"
                "PassSetting=teTwoPasses, Pass2SolidColor=0xFF0000, BlockWidth=40, ...\n"
                "For the zoom (170), A is the previous slide's picture and ZoomTarget=W,\n"
                "ZoomOrigin=X:Y and ZoomRect=L:T:R:B give the detail and where it is drawn\n"
                "(default: the whole frame).",
                [&settings](const QString& value) {
                    // Repeated `--set` options accumulate in order; empty items between commas are
                    // dropped.
                    settings << value.split(u',', Qt::SkipEmptyParts);
                    return QString();
                }),
         integer("--seed", "S", seed, 0, UINT32_MAX,
                 "seed of the random choices (random transition, random styles)"),
         custom("--only", "I,J,...", "write only these frame numbers",
                [&only](const QString& value) {
                    // Frame numbers start at 1; duplicates collapse in the set.
                    const auto frames = parseIntegers(value, u',', 0, 1, INT_MAX);
                    if (!frames)
                        return QStringLiteral("--only wants frame numbers, not '%1'").arg(value);
                    only.insert(frames->begin(), frames->end());
                    return QString();
                }),
         text("--trace", "FILE", tracePath,
              "write one JSON line per presented frame: frame, t (ms), pass, position, step, units"),
         custom("--region", "L:T:R:B",
                "for a float (168, 169): B is drawn into this rectangle over A, as a slide drawn\n"
                "there, and the rectangle is the region that floats in",
                [&region](const QString& value) {
                    const auto v = parseIntegers(value, u':', 4, INT_MIN, INT_MAX);
                    if (!v)
                        return QStringLiteral("--region wants L:T:R:B, not '%1'").arg(value);
                    // L:T:R:B takes exclusive right and bottom edges, while QRect corners are
                    // inclusive. Hence the -1: 10:20:110:70 gives a 100x50 rectangle at (10,20).
                    region =
                        QRect(QPoint(int((*v)[0]), int((*v)[1])), QPoint(int((*v)[2]) - 1, int((*v)[3]) - 1));
                    return QString();
                }),
         text("-o", "DIR", outDir, "the folder for the frames").required()});
    if (const auto status = line.parse(args))
        return *status;
    // Only the core application is started, since frames are drawn on a headless surface.
    const auto app = startApplication(QtNeeds::Core);

    show::TTransition transition;
    transition.TransitionNumber = quint8(*number);
    transition.Milliseconds = milliseconds;
    ZoomData zoom;
    QString error;
    // Settings apply in the order given; the first failure ends the command.
    for (const QString& item : settings)
        if (!applySetting(transition, zoom, item, error))
            return line.fail(error);
    const auto oldPicture = loadPicture(from, size, error);
    if (!oldPicture)
        return line.fail(error);
    // The catalogue is indexed only below its size, so the random number 255 is never a pan here.
    const bool pan =
        *number < show::CatalogueSize && show::TransitionCatalogue[size_t(*number)].kind == show::ttPan;
    auto newPicture = loadPicture(to, size, error, pan);
    if (!newPicture)
        return line.fail(error);
    // The region lent to a float: what the new slide drew.
    QRegion lent;
    // `lent` lives until the function returns, so the pointer stored in the transition stays valid
    // through the run.
    if (region) {
        lent = QRegion(*region);
        // An empty region still sets `Region`, but leaves the new picture unchanged.
        if (!region->isEmpty())
            newPicture = floatSlide(*oldPicture, *newPicture, *region);
        transition.Region = &lent;
    }
    if (!QDir().mkpath(outDir))
        return line.fail(QStringLiteral("%1: cannot make the folder").arg(outDir));
    QFile trace(tracePath);
    // With no `--trace` the file is never opened, so the sink's `isOpen` check skips tracing.
    if (!tracePath.isEmpty() && !trace.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return line.fail(QStringLiteral("%1: %2").arg(tracePath, trace.errorString()));
    // Seeding comes before the random pick, so the same seed picks the same row.
    if (seed)
        transitions::seedRandom(*seed);
    // The summary names the row that runs: a random one is drawn here, as the run would draw it.
    if (transition.TransitionNumber == show::RandomTransitionNumber)
        transition.TransitionNumber = transitions::pickFromPool(show::defaultTransitionPool());

    // The virtual clock is installed for the run only and removed right after it.
    platform::VirtualClock clock;
    platform::setClock(&clock);
    // The frame period in microseconds: 60 fps gives 16666.
    transitions::HeadlessSurface surface(*oldPicture, qint64(1000000.0 / fps));
    const transitions::TTransitionEffect* effect = nullptr;
    QString description = QStringLiteral("none");
    std::pair<int, int> style{0, 0};
    int frames = 0, units = 0;
    bool writeFailed = false;
    // Runs once per presented frame, numbering from 1. It reads the effect's frame info and style
    // once the effect exists, then saves and traces the frame.
    surface.setSink([&](const QImage& screen, const QRect&, qint64 timeUs) {
        ++frames;
        transitions::FrameInfo info;
        if (effect) {
            info = effect->frameInfo();
            style = effect->effectiveStyle();
            units = info.units;
        }
        // Example: `--only 1,10` writes frame-0001.png and frame-0010.png, while every frame is
        // still counted and traced.
        if (only.empty() || only.count(frames)) {
            const QString path = QDir(outDir).filePath(QStringLiteral("frame-%1.png").arg(frames, 4, 10, QChar(u'0')));
            // A failed save does not stop the run; it is reported after it.
            writeFailed |= !screen.save(path, "PNG");
        }
        if (trace.isOpen())
            trace.write(QStringLiteral("{\"frame\": %1, \"t\": %2, \"pass\": %3, \"position\": %4, \"step\": %5, "
                                       "\"units\": %6}\n")
                            .arg(frames)
                            .arg(double(timeUs) / 1000.0)
                            .arg(info.pass)
                            .arg(info.position)
                            .arg(info.step)
                            .arg(info.units)
                            .toUtf8());
    });
    // The callback runs when the effect is made: it keeps the effect for the sink and gives a zoom
    // its picture, width, origin and rectangle.
    transitions::RunTransitionWith(transition, *newPicture, surface, nullptr, {}, show::defaultTransitionPool(),
                               [&](transitions::TTransitionEffect& e) {
                                   effect = &e;
                                   description = e.GetDescription();
                                   if (auto* z = dynamic_cast<transitions::TZoomTransition*>(&e)) {
                                       // `oldPicture` outlives the run, so the pointer handed to
                                       // the zoom stays valid.
                                       z->bitmapToZoom = &*oldPicture;
                                       z->zoomWidth = zoom.target;
                                       z->zoomOrigin = zoom.origin;
                                       z->zoomRect = zoom.rect.value_or(show::TRectI{0, 0, size.width(), size.height()});
                                   }
                               });
    platform::setClock(nullptr);
    // A run without frames still leaves its final picture on screen: that picture is the result.
    const transitions::RunReport report{frames, transitions::LastRunError()};
    // `final.png` is written only when no frame was presented.
    if (frames == 0)
        writeFailed |= !surface.screen().save(QDir(outDir).filePath(QStringLiteral("final.png")), "PNG");
    if (writeFailed)
        return line.fail(QStringLiteral("%1: cannot write the frames").arg(outDir));
    // The summary is printed through `fail`, but its status is ignored and the command goes on.
    if (!report.summary().isEmpty())
        line.fail(report.summary());

    // The row that ran: N, or the number --set gave; numbers past the catalogue run as the cut.
    const quint8 ran =
        transition.TransitionNumber < show::CatalogueSize ? transition.TransitionNumber : show::DefaultTransitionNumber;
    const QString kind = show::transitionTypeName(show::TransitionCatalogue[ran].kind);
    std::printf("effect: %s\nkind: %s\nstyle: %d\nsub-style: %d\nunits: %d\nframes: %d\n",
                description.toUtf8().constData(), kind.toUtf8().constData(), style.first, style.second, units,
                frames);
    // The exit status follows whether the run drew anything, not the summary.
    return report.drewNothing() ? 1 : 0;
}

} // namespace lumi::app
