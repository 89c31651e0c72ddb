/*
 * Turns enumeration byte values into their member names for printing. Each table lists names in
 * the same order as the members of its enumeration in Types.h, so a stored byte indexes its own
 * name. A byte past the table prints as its decimal number, since files may hold values outside
 * the members.
 */
#include "show/Types.h"

#include <array>
#include <string_view>

namespace lumi::show {

namespace {
// v is unsigned, so the single upper-bound test covers every out-of-range byte.
template <size_t N> QString nameOf(const std::array<const char*, N>& names, quint8 v) {
    return v < N ? QString::fromLatin1(names[v]) : QString::number(v);
}
} // namespace

// A byte of 1 gives "sdTimeElapsed"; a byte of 9 gives "9".
QString durationName(quint8 v) {
    static constexpr std::array<const char*, 6> n{"sdEnterPressed",   "sdTimeElapsed",   "sdForeSoundEnded",
                                                  "sdBackSoundEnded", "sdForeSoundSync", "sdBackSoundSync"};
    return nameOf(n, v);
}
QString rotationName(quint8 v) {
    static constexpr std::array<const char*, 4> n{"r0", "r90", "r180", "r270"};
    return nameOf(n, v);
}
QString fadeOptionName(quint8 v) {
    static constexpr std::array<const char*, 3> n{"foNone", "foFadeUp", "foFadeDown"};
    return nameOf(n, v);
}
// Takes a single day number, not an SDayOfWeek set: 6 gives "Sat", and AllDays (127) prints as
// "127".
QString dayName(quint8 v) {
    static constexpr std::array<const char*, 7> n{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return nameOf(n, v);
}
// Takes a member number, not an SStyleSheetOptions byte: a set byte of 0x03 (transition and
// background) prints "ssCaptionJustification".
QString styleSheetOptionName(quint8 v) {
    static constexpr std::array<const char*, 8> n{"ssTransition",          "ssBackground",       "ssCaptionFont",
                                                  "ssCaptionJustification", "ssCaptionBorder",    "ssCaptionBackground",
                                                  "ssDuration",            "ssImageBorder"};
    return nameOf(n, v);
}
// The 17 names run from 0 to 16: 16 gives "ttZoom", and 255, the random transition number, gives
// "255".
QString transitionTypeName(quint8 v) {
    static constexpr std::array<const char*, 17> n{
        "ttBlend", "ttBlock",  "ttCircle",     "ttDiagonal", "ttDrip",      "ttFlickerFree", "ttFuse", "ttPush", "ttRadial",
        "ttSlide", "ttWipe",   "ttInterlaced", "ttRoll",     "ttWaterfall", "ttPan",         "ttFloat", "ttZoom"};
    return nameOf(n, v);
}
QString directionName(quint8 v) {
    static constexpr std::array<const char*, 11> n{"tedNone",      "tedRight",    "tedLeft",    "tedDown",
                                                   "tedUp",        "tedDownRight", "tedDownLeft", "tedUpRight",
                                                   "tedUpLeft",    "tedIn",       "tedOut"};
    return nameOf(n, v);
}
QString passSettingName(quint8 v) {
    static constexpr std::array<const char*, 3> n{"teOnePass", "teTwoPasses", "tePaletteDependent"};
    return nameOf(n, v);
}
QString brushStyleName(quint8 v) {
    static constexpr std::array<const char*, 8> n{"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                  "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
    return nameOf(n, v);
}
// Takes one member number: a set byte of 0x03 (bold and italic) prints "fsUnderline", not both
// names.
QString fontStyleName(quint8 v) {
    static constexpr std::array<const char*, 4> n{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    return nameOf(n, v);
}

} // namespace lumi::show
