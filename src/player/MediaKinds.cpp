#include "player/MediaKinds.h"

#include <array>
#include <string_view>

namespace lumi::player {

namespace {

// Position is the kind number; 30 is the video kind, 49 to 51 are programs, not pictures.
constexpr std::array<std::string_view, 53> kExtensions{
    "bmp", "wmf", "ico", "jpg", "jif", "gif", "dib", "rle", "tga", "pcx", "wpg", "art", "cur", "cut",
    "emf", "gem", "hrz", "iff", "img", "lbm", "mac", "msp", "pbm", "pgm", "pic", "png", "pnm", "ppm",
    "ras", "tif", "avi", "mov", "ani", "fax", "bw",  "rgb", "sgi", "vst", "icb", "vda", "win", "pcc",
    "pcd", "pal", "rla", "rpf", "psd", "pdd", "psp", "exe", "dll", "scr", "cel"};
constexpr int kVideoKind = 30;
constexpr int kFirstProgramKind = 49;
constexpr int kLastProgramKind = 51;

} // namespace

int pictureKindOf(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    const int sep =
        std::max({fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u':')});
    QString ext = (dot > sep ? fileName.mid(dot + 1) : fileName).toLower();
    if (ext == u"jpeg")
        ext = QStringLiteral("jpg");
    else if (ext == u"tiff")
        ext = QStringLiteral("tif");
    const QByteArray latin = ext.toLatin1();
    const std::string_view wanted(latin.constData(), size_t(latin.size()));
    for (size_t i = 0; i < kExtensions.size(); ++i)
        if (kExtensions[i] == wanted) return int(i);
    return -1;
}

bool isVideoFile(const QString& fileName) {
    return pictureKindOf(fileName) == kVideoKind;
}

bool isDeletablePicture(const QString& fileName) {
    const int kind = pictureKindOf(fileName);
    return kind >= 0 && kind != kVideoKind && (kind < kFirstProgramKind || kind > kLastProgramKind);
}

} // namespace lumi::player
