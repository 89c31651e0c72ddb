// lumi transition N --from A --to B [--size WxH] [--ms M] [--fps F] [--set Field=Value,...] [--seed S]
//                   [--only I,J,...] [--trace FILE] -o DIR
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
#include <cstdio>
#include <set>

namespace lumi::app {

namespace {

const char* const kHelp =
    "usage: lumi transition N --from A --to B [--size WxH] [--ms M] [--fps F] [--set Field=Value,...]\n"
    "                       [--seed S] [--only I,J,...] [--trace FILE] -o DIR\n"
    "\n"
    "Renders catalogue transition N (0..170, or 255 for a random one) from picture A to picture B, both\n"
    "stretched to the size, headless and in virtual time, and writes every presented frame as\n"
    "DIR/frame-NNNN.png (numbered from 1); a run that presents no frame writes the picture it leaves\n"
    "on screen as DIR/final.png.\n"
    "  --size WxH      frame size (default 640x480)\n"
    "  --ms M          duration in milliseconds (default 3000)\n"
    "  --fps F         frames per second of the simulated display: each frame costs 1000/F ms (default 60)\n"
    "  --set F=V,...   transition settings by name: Reversed=1, Direction=tedDown, Smoothing=3,\n"
    "                  PassSetting=teTwoPasses, Pass2SolidColor=0xFF0000, BlockWidth=40, ...\n"
    "                  For the zoom (170), A is the previous slide's picture and ZoomTarget=W,\n"
    "                  ZoomOrigin=X:Y and ZoomRect=L:T:R:B give the detail and where it is drawn\n"
    "                  (default: the whole frame).\n"
    "  --seed S        seed of the random choices (random transition, random styles)\n"
    "  --only I,J,...  write only these frame numbers\n"
    "  --trace FILE    write one JSON line per presented frame: frame, t (ms), pass, position, step, units\n"
    "Prints the effect, its kind, style, sub-style, units and the number of frames.\n";

const QString kName = QStringLiteral("transition");

struct ZoomData {
    int target = -1;
    QPoint origin;
    std::optional<show::TRectI> rect;
};

std::optional<QSize> parseSize(const QString& text) {
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<std::vector<int>> parseInts(const QString& text, QChar separator, int count) {
    const QStringList parts = text.split(separator);
    if (count > 0 && parts.size() != count)
        return std::nullopt;
    std::vector<int> values;
    for (const QString& p : parts) {
        bool ok = false;
        values.push_back(p.trimmed().toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return values;
}

// Applies one `Field=Value`; the zoom's own data go to `zoom`.
bool applySetting(show::TTransition& transition, ZoomData& zoom, const QString& item, QString& error) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq <= 0) {
        error = QStringLiteral("'%1' is not Field=Value").arg(item);
        return false;
    }
    const QString name = item.left(eq).trimmed(), value = item.mid(eq + 1).trimmed();
    if (name == u"ZoomTarget") {
        const auto v = parseInts(value, u':', 1);
        if (v)
            zoom.target = (*v)[0];
    } else if (name == u"ZoomOrigin") {
        const auto v = parseInts(value, u':', 2);
        if (v)
            zoom.origin = QPoint((*v)[0], (*v)[1]);
        else
            error = QStringLiteral("ZoomOrigin wants X:Y, not '%1'").arg(value);
        return v.has_value();
    } else if (name == u"ZoomRect") {
        const auto v = parseInts(value, u':', 4);
        if (v)
            zoom.rect = show::TRectI{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        else
            error = QStringLiteral("ZoomRect wants L:T:R:B, not '%1'").arg(value);
        return v.has_value();
    } else {
        return transitions::setTransitionField(transition, name, value, error);
    }
    if (zoom.target < 0)
        error = QStringLiteral("ZoomTarget wants a width in pixels, not '%1'").arg(value);
    return zoom.target >= 0;
}

std::optional<QImage> loadPicture(const QString& path, const QSize& size, QString& error) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        error = QStringLiteral("%1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    if (scaled.isNull()) {
        error = QStringLiteral("%1: out of memory for a %2 x %3 picture").arg(path).arg(size.width()).arg(size.height());
        return std::nullopt;
    }
    return scaled;
}

} // namespace

int transitionCommand(const QStringList& args) {
    std::optional<int> number;
    QString from, to, outDir, tracePath;
    QSize size(640, 480);
    int milliseconds = 3000;
    double fps = 60;
    QStringList settings;
    std::optional<quint32> seed;
    std::set<int> only;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (a == u"--help" || a == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!a.startsWith(u'-')) {
            bool ok = false;
            const int n = a.toInt(&ok);
            if (number || !ok || n < 0 || (n >= show::CatalogueSize && n != show::RandomTransitionNumber))
                return fail(kName, QStringLiteral("'%1' is not a transition number (0..170 or 255)").arg(a));
            number = n;
            continue;
        }
        const std::optional<QString> v = value();
        if (!v)
            return fail(kName, QStringLiteral("%1 needs a value").arg(a));
        if (a == u"--from") {
            from = *v;
        } else if (a == u"--to") {
            to = *v;
        } else if (a == u"-o") {
            outDir = *v;
        } else if (a == u"--trace") {
            tracePath = *v;
        } else if (a == u"--size") {
            const auto s = parseSize(*v);
            if (!s)
                return fail(kName, QStringLiteral("--size wants WxH, not '%1'").arg(*v));
            size = *s;
        } else if (a == u"--ms") {
            bool ok = false;
            milliseconds = v->toInt(&ok);
            if (!ok || milliseconds < 0)
                return fail(kName, QStringLiteral("--ms wants milliseconds, not '%1'").arg(*v));
        } else if (a == u"--fps") {
            bool ok = false;
            fps = v->toDouble(&ok);
            if (!ok || fps <= 0 || fps > 10000)
                return fail(kName, QStringLiteral("--fps wants a positive number, not '%1'").arg(*v));
        } else if (a == u"--set") {
            settings << v->split(u',', Qt::SkipEmptyParts);
        } else if (a == u"--seed") {
            bool ok = false;
            seed = v->toUInt(&ok);
            if (!ok)
                return fail(kName, QStringLiteral("--seed wants a number, not '%1'").arg(*v));
        } else if (a == u"--only") {
            const auto frames = parseInts(*v, u',', 0);
            if (!frames)
                return fail(kName, QStringLiteral("--only wants frame numbers, not '%1'").arg(*v));
            only.insert(frames->begin(), frames->end());
        } else {
            return fail(kName, QStringLiteral("unknown option '%1'").arg(a));
        }
    }
    if (!number)
        return fail(kName, QStringLiteral("which transition? (lumi transition N ...)"));
    if (from.isEmpty() || to.isEmpty() || outDir.isEmpty())
        return fail(kName, QStringLiteral("--from, --to and -o are needed"));

    show::TTransition transition;
    transition.TransitionNumber = quint8(*number);
    transition.Milliseconds = milliseconds;
    ZoomData zoom;
    QString error;
    for (const QString& item : settings)
        if (!applySetting(transition, zoom, item, error))
            return fail(kName, error);
    const auto oldPicture = loadPicture(from, size, error);
    if (!oldPicture)
        return fail(kName, error);
    const auto newPicture = loadPicture(to, size, error);
    if (!newPicture)
        return fail(kName, error);
    if (!QDir().mkpath(outDir))
        return fail(kName, QStringLiteral("%1: cannot make the folder").arg(outDir));
    QFile trace(tracePath);
    if (!tracePath.isEmpty() && !trace.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return fail(kName, QStringLiteral("%1: %2").arg(tracePath, trace.errorString()));
    if (seed)
        transitions::seedRandom(*seed);

    platform::VirtualClock clock;
    platform::setClock(&clock);
    transitions::HeadlessSurface surface(*oldPicture, qint64(1000000.0 / fps));
    const transitions::TTransitionEffect* effect = nullptr;
    QString description = QStringLiteral("none");
    std::pair<int, int> style{0, 0};
    int frames = 0, units = 0;
    bool writeFailed = false;
    surface.setSink([&](const QImage& screen, const QRect&, qint64 timeUs) {
        ++frames;
        transitions::FrameInfo info;
        if (effect) {
            info = effect->frameInfo();
            style = effect->effectiveStyle();
            units = info.units;
        }
        if (only.empty() || only.count(frames)) {
            const QString path = QDir(outDir).filePath(QStringLiteral("frame-%1.png").arg(frames, 4, 10, QChar(u'0')));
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
    transitions::RunTransitionWith(transition, *newPicture, surface, nullptr, {}, show::defaultTransitionPool(),
                               [&](transitions::TTransitionEffect& e) {
                                   effect = &e;
                                   description = e.GetDescription();
                                   if (auto* z = dynamic_cast<transitions::TZoomTransition*>(&e)) {
                                       z->bitmapToZoom = &*oldPicture;
                                       z->zoomWidth = zoom.target;
                                       z->zoomOrigin = zoom.origin;
                                       z->zoomRect = zoom.rect.value_or(show::TRectI{0, 0, size.width(), size.height()});
                                   }
                               });
    platform::setClock(nullptr);
    // A run without frames still leaves its final picture on screen: that picture is the result.
    const transitions::RunReport report{frames, transitions::LastRunError()};
    if (frames == 0)
        writeFailed |= !surface.screen().save(QDir(outDir).filePath(QStringLiteral("final.png")), "PNG");
    if (writeFailed)
        return fail(kName, QStringLiteral("%1: cannot write the frames").arg(outDir));
    if (!report.summary().isEmpty())
        fail(kName, report.summary());

    const QString kind = *number == show::RandomTransitionNumber
                             ? QStringLiteral("random")
                             : show::transitionTypeName(show::TransitionCatalogue[size_t(*number)].kind);
    std::printf("effect: %s\nkind: %s\nstyle: %d\nsub-style: %d\nunits: %d\nframes: %d\n",
                description.toUtf8().constData(), kind.toUtf8().constData(), style.first, style.second, units,
                frames);
    return report.drewNothing() ? 1 : 0;
}

} // namespace lumi::app
