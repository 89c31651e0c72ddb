#pragma once
// The picture-extension table: which reader a file name selects, which files are videos.
#include <QString>
#include <array>
#include <string_view>

namespace lumi::render {

enum class ReadingClass {
    ContentThenBuiltIn, // the content check, then the built-in reader of the kind
    ContentOnly,        // the content check only
    Video,
    Unreadable, // known, but no reader
    NotAPicture,
};

struct PictureExtension {
    std::string_view ext;
    ReadingClass reading;
};

// Position in the table is the kind number.
extern const std::array<PictureExtension, 53> PictureExtensions;

// Kind numbers that the loader and the player name.
enum PictureKind : int { pkBmp = 0, pkWmf = 1, pkIco = 2, pkJpg = 3, pkAvi = 30, pkExe = 49, pkDll = 50, pkScr = 51 };

struct ExtensionMatch {
    bool found = false;
    int kind = -1; // the matched position, also when `found` is false for exe, dll and scr
};

// By the name's extension (or the whole argument when it has no dot), case-insensitive, jpeg as jpg
// and tiff as tif.
ExtensionMatch FindPictureExtension(const QString& fileName);

// True for names whose extension is avi.
bool IsVideoFileName(const QString& fileName);

} // namespace lumi::render
