#pragma once
#include "show/ShowFormat.h"
#include "show/Types.h"

#include <QStringList>

namespace lumi::show {

class ShowStream;
class TStyleSheet;

// A caption's font as the show stores it; rendering turns it into a QFont.
struct TFont {
    QString Name = QStringLiteral("Times New Roman");
    qint32 Size = 10; // points
    TColor Color = clBlack;
    SFontStyles Style = 0;
    bool operator==(const TFont&) const = default;
};

struct TDesignPosition {
    qint32 top = 0;
    qint32 left = 0;
    qint32 width = 0;
    bool operator==(const TDesignPosition&) const = default;
};

class TSlideCaption {
public:
    TSlideCaption();

    QStringList Lines;
    TFont Font;
    TColor BackgroundColor = clWhite;
    bool Transparent = false;
    qint16 Top = 0;
    qint16 Left = 0;
    qint16 Width; // a quarter of the screen width
    TDesignPosition DesignPosition;
    qint16 BorderWidth = 0;
    TColor BorderColor = clBlack;
    quint8 Alignment = 0;    // 0 left, 1 centre, 2 right
    quint8 HorzPosition = 0; // 0 at Left, 1 centred, 2 left edge, 3 right edge
    quint8 VertPosition = 0; // 0 at Top, 1 centred, 2 top edge, 3 bottom edge
    quint8 FontOption = 0;
    SStyleSheetOptions Flags = 0;
    bool Visible = true;
    bool SingleLine = false;
    bool FocusOnCaption = false;

    // Everything but DesignPosition.
    void CopyFrom(const TSlideCaption& source);
    // Copies, then takes from the style sheet's caption what Flags ask for.
    void CopyWithStyle(const TSlideCaption& source, const TStyleSheet& styleSheet);
    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);
    // The lines joined without separators: empty exactly when every line is empty.
    bool hasText() const;
};

} // namespace lumi::show
