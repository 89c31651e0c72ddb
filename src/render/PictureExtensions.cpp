/*
 * Maps a file name to a kind number, which is the position of its extension in a fixed table, and
 * to how that kind is read. FindPictureExtension lower-cases the extension, folds jpeg and tiff
 * onto jpg and tif, and scans the table in order. IsVideoFileName builds on it and accepts only
 * the avi row.
 */
#include "render/PictureExtensions.h"

namespace lumi::render {

namespace {
constexpr auto C = ReadingClass::ContentThenBuiltIn;
constexpr auto O = ReadingClass::ContentOnly;
constexpr auto V = ReadingClass::Video;
constexpr auto U = ReadingClass::Unreadable;
constexpr auto N = ReadingClass::NotAPicture;
} // namespace

// A row's index is its kind number. The header's pkAvi (30) and pkExe to pkScr (49 to 51) rely on
// this order, so inserting a row shifts every later kind.
const std::array<PictureExtension, 53> PictureExtensions{{
    {"bmp", C}, {"wmf", C}, {"ico", C}, {"jpg", C}, {"jif", U}, {"gif", O}, {"dib", O}, {"rle", O}, {"tga", O},
    {"pcx", O}, {"wpg", U}, {"art", U}, {"cur", U}, {"cut", O}, {"emf", U}, {"gem", U}, {"hrz", U}, {"iff", U},
    {"img", U}, {"lbm", U}, {"mac", U}, {"msp", U}, {"pbm", O}, {"pgm", O}, {"pic", O}, {"png", O}, {"pnm", U},
    {"ppm", O}, {"ras", U}, {"tif", O}, {"avi", V}, {"mov", U}, {"ani", U}, {"fax", O}, {"bw", O},  {"rgb", O},
    {"sgi", O}, {"vst", O}, {"icb", O}, {"vda", O}, {"win", O}, {"pcc", O}, {"pcd", O}, {"pal", O}, {"rla", O},
    {"rpf", O}, {"psd", O}, {"pdd", O}, {"psp", O}, {"exe", N}, {"dll", N}, {"scr", N}, {"cel", O},
}};

ExtensionMatch FindPictureExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    // A dot before the last separator is not an extension. For C:\a.b\photo the dot is at 3 and
    // the separator at 6, so the whole name is compared and it matches nothing.
    QString ext = (dot >= 0 && dot > separator) ? fileName.mid(dot) : fileName;
    ext = ext.toLower();
    if (ext == u".jpeg" || ext == u"jpeg")
        ext = QStringLiteral("jpg");
    else if (ext == u".tiff" || ext == u"tiff")
        ext = QStringLiteral("tif");
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    const QByteArray wanted = ext.toLatin1();
    for (size_t kind = 0; kind < PictureExtensions.size(); ++kind) {
        if (PictureExtensions[kind].ext == std::string_view(wanted.constData(), size_t(wanted.size()))) {
            // Exe, dll and scr match with found false but keep their kind, unlike an unknown name,
            // which gets kind -1.
            const bool picture = PictureExtensions[kind].reading != ReadingClass::NotAPicture;
            return {picture, int(kind)};
        }
    }
    return {};
}

bool IsVideoFileName(const QString& fileName) {
    const ExtensionMatch match = FindPictureExtension(fileName);
    return match.found && match.kind == pkAvi;
}

} // namespace lumi::render
