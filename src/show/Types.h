#pragma once
// Basic value types and the enumerations of the show model. Member order is the file format:
// each enumeration and set is stored as one byte, so values outside the members survive a load.
#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace lumi::show {

using TColor = quint32;   // 0x00BBGGRR, or a system-colour constant with the top bit set
using TDateTime = double; // days since 30 December 1899; the fraction is the time of day

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

struct TPointI {
    qint32 x = 0;
    qint32 y = 0;
    bool operator==(const TPointI&) const = default;
};

struct TRectI {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const TRectI&) const = default;
};

enum TSlideDurationType : quint8 {
    sdEnterPressed,
    sdTimeElapsed,
    sdForeSoundEnded,
    sdBackSoundEnded,
    sdForeSoundSync,
    sdBackSoundSync
};
enum TRotation : quint8 { r0, r90, r180, r270 };
enum TFadeOption : quint8 { foNone, foFadeUp, foFadeDown };
enum TDayOfWeek : quint8 { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
enum TStyleSheetOptions : quint8 {
    ssTransition,
    ssBackground,
    ssCaptionFont,
    ssCaptionJustification,
    ssCaptionBorder,
    ssCaptionBackground,
    ssDuration,
    ssImageBorder
};
enum TTransitionType : quint8 {
    ttBlend,
    ttBlock,
    ttCircle,
    ttDiagonal,
    ttDrip,
    ttFlickerFree,
    ttFuse,
    ttPush,
    ttRadial,
    ttSlide,
    ttWipe,
    ttInterlaced,
    ttRoll,
    ttWaterfall,
    ttPan,
    ttFloat,
    ttZoom
};
enum TTEEffectDirection : quint8 {
    tedNone,
    tedRight,
    tedLeft,
    tedDown,
    tedUp,
    tedDownRight,
    tedDownLeft,
    tedUpRight,
    tedUpLeft,
    tedIn,
    tedOut
};
enum TTEPassSettingType : quint8 { teOnePass, teTwoPasses, tePaletteDependent };
enum TBrushStyle : quint8 { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TFontStyle : quint8 { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of up to eight members, stored as one byte: bit n = member n.
using SStyleSheetOptions = quint8;
using SDayOfWeek = quint8;
using SFontStyles = quint8;

constexpr quint8 setOf(int member) { return quint8(1u << member); }
constexpr bool inSet(quint8 set, int member) { return (set >> member) & 1u; }
constexpr quint8 withMember(quint8 set, int member) { return quint8(set | setOf(member)); }
constexpr quint8 withoutMember(quint8 set, int member) { return quint8(set & ~setOf(member)); }
constexpr SDayOfWeek AllDays = 0x7F;

// Member names, for printing; a value outside the members gives its number.
QString durationName(quint8 v);
QString rotationName(quint8 v);
QString fadeOptionName(quint8 v);
QString dayName(quint8 v);
QString styleSheetOptionName(quint8 v);
QString transitionTypeName(quint8 v);
QString directionName(quint8 v);
QString passSettingName(quint8 v);
QString brushStyleName(quint8 v);
QString fontStyleName(quint8 v);

} // namespace lumi::show
