/*
 * Implements copying a caption, merging it with a style sheet and reading one caption record from
 * a show stream. CopyWithStyle starts from CopyFrom and then replaces the field groups that the
 * caption's own Flags select with the style-sheet caption's values. ReadFromStream reads fields in
 * the order the writer puts them; the bits in ctx.mask decide field sizes and which fields are
 * present.
 */
#include "show/SlideCaption.h"

#include "platform/Display.h"
#include "show/ShowStream.h"
#include "show/StyleSheet.h"

namespace lumi::show {

// The default width follows the current display: a screen 1920 pixels wide gives 480.
TSlideCaption::TSlideCaption() : Width(qint16(platform::currentDisplay().screenSize.width() / 4)) {}

void TSlideCaption::CopyFrom(const TSlideCaption& s) {
    Lines = s.Lines;
    Font = s.Font;
    BackgroundColor = s.BackgroundColor;
    Transparent = s.Transparent;
    Top = s.Top;
    Left = s.Left;
    Width = s.Width;
    BorderWidth = s.BorderWidth;
    BorderColor = s.BorderColor;
    Alignment = s.Alignment;
    HorzPosition = s.HorzPosition;
    VertPosition = s.VertPosition;
    FontOption = s.FontOption;
    Flags = s.Flags;
    Visible = s.Visible;
    SingleLine = s.SingleLine;
    FocusOnCaption = s.FocusOnCaption;
}

void TSlideCaption::CopyWithStyle(const TSlideCaption& source, const TStyleSheet& styleSheet) {
    CopyFrom(source);
    const TSlideCaption& style = styleSheet.Caption;
    // Fields change in pairs or groups: font with FontOption, the three justification fields
    // together, the border pair and the background pair.
    if (inSet(Flags, ssCaptionFont)) {
        Font = style.Font;
        FontOption = style.FontOption;
    }
    if (inSet(Flags, ssCaptionJustification)) {
        Alignment = style.Alignment;
        HorzPosition = style.HorzPosition;
        VertPosition = style.VertPosition;
    }
    if (inSet(Flags, ssCaptionBorder)) {
        BorderWidth = style.BorderWidth;
        BorderColor = style.BorderColor;
    }
    if (inSet(Flags, ssCaptionBackground)) {
        BackgroundColor = style.BackgroundColor;
        Transparent = style.Transparent;
    }
}

bool TSlideCaption::hasText() const {
    for (const QString& line : Lines)
        if (!line.isEmpty())
            return true;
    return false;
}

void TSlideCaption::ReadFromStream(ShowStream& stream, const ReadContext& ctx) {
    // From Release82 only DesignPosition is read, as 32-bit values, and Top, Left and Width keep
    // their values. Earlier releases read 16-bit fields and copy them into DesignPosition.
    if (has(ctx.mask, feature::Release82)) {
        stream.read(DesignPosition.top);
        stream.read(DesignPosition.left);
        stream.read(DesignPosition.width);
    } else {
        stream.read(Top);
        stream.read(Left);
        stream.read(Width);
        DesignPosition = {Top, Left, Width};
    }
    Font.Name = stream.readOneStringList();
    stream.read(Font.Size);
    stream.read(Font.Color);
    stream.read(Font.Style);
    stream.read(BackgroundColor);
    stream.read(Transparent);
    stream.read(BorderWidth);
    stream.read(BorderColor);
    Lines = stream.readStringList();
    stream.read(Alignment);
    if (has(ctx.mask, feature::Release70)) {
        stream.read(HorzPosition);
        stream.read(VertPosition);
    } else {
        // Before Release70 each position is a single byte, and any nonzero value becomes 1.
        quint8 h = 0, v = 0;
        stream.read(h);
        stream.read(v);
        HorzPosition = h ? 1 : 0;
        VertPosition = v ? 1 : 0;
    }
    stream.read(FontOption);
    // Before Release80, Flags, Visible, SingleLine and FocusOnCaption keep their current values.
    if (has(ctx.mask, feature::Release80)) {
        stream.read(Flags);
        stream.read(Visible);
        stream.read(SingleLine);
        stream.read(FocusOnCaption);
    }
}

} // namespace lumi::show
