#pragma once
// The releases of the show file: their signatures and the feature bits each adds.
#include <QString>
#include <array>

namespace lumi::show {

using FeatureMask = quint16;

// Each release keeps its predecessors' bits and adds one; tests below read "(x.y on)".
namespace feature {
constexpr FeatureMask Release40 = 0x200; // five bytes after the header
constexpr FeatureMask Release50 = 0x100; // design size
constexpr FeatureMask Release52 = 0x080; // extra byte in the old slide record
constexpr FeatureMask Release60 = 0x040; // style sheet, current slide record
constexpr FeatureMask Release70 = 0x020; // two sounds and a schedule per slide, ...
constexpr FeatureMask Release80 = 0x010; // thumbnail size, caption count and flags, sound points
constexpr FeatureMask Release81 = 0x008; // geometry in twips
constexpr FeatureMask Release82 = 0x004; // 32-bit geometry, image border
constexpr FeatureMask Release83 = 0x002; // style-sheet image border
constexpr FeatureMask Release84 = 0x001; // zoom target
} // namespace feature

constexpr bool has(FeatureMask mask, FeatureMask bit) { return (mask & bit) != 0; }

struct ShowRelease {
    const char* signature;
    const char* version; // "8.4"
    FeatureMask mask;
};

inline constexpr std::array<ShowRelease, 12> ShowReleases{{
    {"Ostrevanquillemarodastine 2.0", "2.0", 0x800},
    {"Ostrevanquillemarodastine 3.0", "3.0", 0xC00},
    {"Lumivarquenstade 4.0", "4.0", 0xE00},
    {"Lumivarquenstade 5.0", "5.0", 0xF00},
    {"Lumivarquenstade 5.2", "5.2", 0xF80},
    {"Lumivarquenstade 6.0", "6.0", 0xFC0},
    {"Lumivarquenstade 7.0", "7.0", 0xFE0},
    {"Lumivarquenstade 8.0", "8.0", 0xFF0},
    {"Lumivarquenstade 8.1", "8.1", 0xFF8},
    {"Lumivarquenstade 8.2", "8.2", 0xFFC},
    {"Lumivarquenstade 8.3", "8.3", 0xFFE},
    {"Lumivarquenstade 8.4", "8.4", 0xFFF},
}};

// The release with this version text ("8.4"), or nullptr.
const ShowRelease* findRelease(const QString& version);
const ShowRelease* releaseForMask(FeatureMask mask);

constexpr int HeaderSize = 43;
constexpr int SignatureFieldSize = 41; // short string[40]
constexpr int OldSlideBlockSize = 1116;
constexpr const char* ProductName = "Lumivarquenstade";

// What the record readers need besides the stream.
struct ReadContext {
    FeatureMask mask = 0xFFF;
    QString mediaFolder;            // the show file's folder with its trailing separator, case as stored
    bool mediaInShowFolder = false; // header byte 42
};

} // namespace lumi::show
