/*
 * Turns a loaded TSlideShow into either a JSON object or a plain-text report. The JSON side is
 * made of one helper per model record (background, transition, caption, sound, schedule, slide),
 * each mapping fields to keys named after the model fields, with enum values written as names and
 * set fields as arrays. The text side prints a header block and then one line per slide. Both read
 * the show's StyleSheet and slide list and never change the model.
 */
#include "show/ShowDescribe.h"

#include <QJsonArray>

namespace lumi::show {

namespace {

// Walks all eight possible members. A member below `members` is written by its name and any higher
// one by its number. For example, a DayMask with member 7 set, passed with members = 7, gives the
// entry "7".
QJsonArray setToJson(quint8 set, int members, QString (*name)(quint8)) {
    QJsonArray a;
    for (int m = 0; m < 8; ++m)
        if (inSet(set, m))
            a.append(m < members ? name(quint8(m)) : QString::number(m));
    return a;
}
// Points and sizes become two-element arrays and rectangles four-element arrays in Left, Top,
// Right, Bottom order, so JSON readers index them by position.
QJsonArray pair(qint64 a, qint64 b) { return QJsonArray{a, b}; }
QJsonArray rect(const TRectI& r) { return QJsonArray{r.Left, r.Top, r.Right, r.Bottom}; }
// Colours are written as plain integers rather than as names or hex text.
QJsonValue colour(TColor c) { return qint64(c); }

// Caption, slide and style sheet JSON all reuse this background shape.
QJsonObject backgroundToJson(const TBackground& b) {
    return QJsonObject{{"Color", colour(b.Color)},
                       {"Brush_Style", brushStyleName(b.Brush_Style)},
                       {"Texture", b.Texture},
                       {"Use_Texture", b.Use_Texture},
                       {"Texture_Tiled", b.Texture_Tiled}};
}

// TransitionType is derived from the transition, so it is written as a name next to the raw
// TransitionNumber.
QJsonObject transitionToJson(const TTransition& t) {
    return QJsonObject{{"TransitionNumber", t.TransitionNumber},
                       {"TransitionType", transitionTypeName(t.TransitionType())},
                       {"Milliseconds", t.Milliseconds},
                       {"Pass2DistributedTime", t.Pass2DistributedTime},
                       {"Pass2Reversed", t.Pass2Reversed},
                       {"Pass2SolidColor", colour(t.Pass2SolidColor)},
                       {"Pass2UseSolidColor", t.Pass2UseSolidColor},
                       {"PassSetting", passSettingName(t.PassSetting)},
                       {"BlockHeight", t.BlockHeight},
                       {"BlockWidth", t.BlockWidth},
                       {"Puzzle", t.Puzzle},
                       {"Reversed", t.Reversed},
                       {"Direction", directionName(t.Direction)},
                       {"ElasticDst", t.ElasticDst},
                       {"ElasticSrc", t.ElasticSrc},
                       {"BandWidth", t.BandWidth},
                       {"Dual", t.Dual},
                       {"Smoothing", t.Smoothing},
                       {"Unroll", t.Unroll},
                       {"ThreeD", t.ThreeD},
                       {"SlideOut", t.SlideOut}};
}

// DesignPosition goes out as top, left, width, and Flags uses the same option names as a slide's
// Style_Sheet_Options.
QJsonObject captionToJson(const TSlideCaption& c) {
    return QJsonObject{
        {"Lines", QJsonArray::fromStringList(c.Lines)},
        {"Font", QJsonObject{{"Name", c.Font.Name},
                             {"Size", c.Font.Size},
                             {"Color", colour(c.Font.Color)},
                             {"Style", setToJson(c.Font.Style, 4, fontStyleName)}}},
        {"BackgroundColor", colour(c.BackgroundColor)},
        {"Transparent", c.Transparent},
        {"Top", c.Top},
        {"Left", c.Left},
        {"Width", c.Width},
        {"DesignPosition", QJsonArray{c.DesignPosition.top, c.DesignPosition.left, c.DesignPosition.width}},
        {"BorderWidth", c.BorderWidth},
        {"BorderColor", colour(c.BorderColor)},
        {"Alignment", c.Alignment},
        {"HorzPosition", c.HorzPosition},
        {"VertPosition", c.VertPosition},
        {"FontOption", c.FontOption},
        {"Flags", setToJson(c.Flags, 8, styleSheetOptionName)},
        {"Visible", c.Visible},
        {"SingleLine", c.SingleLine},
        {"FocusOnCaption", c.FocusOnCaption}};
}

// FileName is written whole here, while the text summary uses only the name part.
QJsonObject soundToJson(const TSlideSound& s) {
    return QJsonObject{{"FileName", s.FileName},     {"Play_Sound", s.Play_Sound}, {"FadeOption", fadeOptionName(s.FadeOption)},
                       {"FadeTime", s.FadeTime},     {"Volume", s.Volume},         {"Loop", s.Loop},
                       {"StartPoint", s.StartPoint}, {"StopPoint", s.StopPoint}};
}

// Dates go out as raw TDateTime numbers, not as formatted text.
QJsonObject scheduleToJson(const TSchedule& s) {
    return QJsonObject{{"StartDateTime", s.StartDateTime},
                       {"EndDateTime", s.EndDateTime},
                       {"DlyStartTime", s.DlyStartTime},
                       {"DlyEndTime", s.DlyEndTime},
                       {"DayMask", setToJson(s.DayMask, 7, dayName)}};
}

// The caption objects are built first so that the slide object can hold them as one array. Each
// caption pointer is dereferenced, so a null entry is not expected.
QJsonObject slideToJson(const TSlide& s) {
    QJsonArray captions;
    for (const auto& c : s.Captions)
        captions.append(captionToJson(*c));
    return QJsonObject{
        {"FileName", s.FileName},
        {"Center", s.Center},
        {"Duration", durationName(s.Duration)},
        {"Additional_Time", s.Additional_Time},
        {"Rotation", rotationName(s.Rotation)},
        {"Style_Sheet_Options", setToJson(s.Style_Sheet_Options, 8, styleSheetOptionName)},
        {"Animate", s.Animate},
        {"Overlay", s.Overlay},
        {"Spacer", s.Spacer},
        {"ZoomTarget", s.ZoomTarget},
        {"ZoomOrigin", pair(s.ZoomOrigin.x, s.ZoomOrigin.y)},
        {"DesignZoomTarget", s.DesignZoomTarget},
        {"DesignZoomOrigin", pair(s.DesignZoomOrigin.x, s.DesignZoomOrigin.y)},
        {"BorderWidth", s.BorderWidth},
        {"BorderColor", colour(s.BorderColor)},
        {"FrameHeight", s.FrameHeight},
        {"FrameWidth", s.FrameWidth},
        {"FrameTop", s.FrameTop},
        {"FrameLeft", s.FrameLeft},
        {"DesignFrame", QJsonArray{s.DesignFrame.height, s.DesignFrame.width, s.DesignFrame.top, s.DesignFrame.left}},
        {"CropRect", rect(s.CropRect)},
        {"FocusRect", rect(s.FocusRect)},
        {"FocusOnPicture", s.FocusOnPicture},
        {"ThumbnailIndex", s.ThumbnailIndex},
        {"Background", backgroundToJson(s.Background)},
        {"Transition", transitionToJson(s.Transition)},
        {"ForeSound", soundToJson(s.ForeSound)},
        {"BackSound", soundToJson(s.BackSound)},
        {"Schedule", scheduleToJson(s.Schedule)},
        {"Captions", captions}};
}

// Gives an empty string when the sound is off, so the caller can append it unconditionally.
// Otherwise the result starts with a space, for example " fore=tune.wav (loop)", followed by the
// fade name and time when a fade is set.
QString soundSummary(const TSlideSound& s, const char* label) {
    if (!s.Play_Sound)
        return {};
    QString text = QStringLiteral(" %1=%2").arg(QLatin1String(label), s.FileNamePart());
    if (s.Loop)
        text += QStringLiteral(" (loop)");
    if (s.FadeOption != foNone)
        text += QStringLiteral(" (%1 %2 ms)").arg(fadeOptionName(s.FadeOption)).arg(s.FadeTime);
    return text;
}

} // namespace

// StyleSheet and each slide entry's Object are dereferenced, so both must be present for a loaded
// show.
QJsonObject showToJson(const TSlideShow& show) {
    const TStyleSheet& ss = *show.StyleSheet;
    QJsonArray showCaptions;
    for (const TSlideCaption& c : ss.ShowCaptions)
        showCaptions.append(captionToJson(c));
    QJsonArray pool;
    // Pool entries are transition numbers, written in stored order.
    for (quint8 n : ss.TransitionPool)
        pool.append(n);
    QJsonArray slides;
    for (const TSlideListEntry& e : show.Slides)
        slides.append(slideToJson(*e.Object));
    return QJsonObject{
        {"Release", show.release()},
        {"FileName", show.FileName},
        {"LoopShow", show.LoopShow},
        {"ShowMouseCursor", show.ShowMouseCursor},
        {"ThumbnailSize", show.ThumbnailSize},
        {"DesignSize", pair(show.DesignSize.x, show.DesignSize.y)},
        {"ScreenSize", pair(show.ScreenSize.x, show.ScreenSize.y)},
        {"AspectRatio", double(show.AspectRatio)},
        {"StyleSheet", QJsonObject{{"Background", backgroundToJson(ss.Background)},
                                   {"Caption", captionToJson(ss.Caption)},
                                   {"ShowCaptions", showCaptions},
                                   {"Transition", transitionToJson(ss.Transition)},
                                   {"Duration", durationName(ss.Duration)},
                                   {"Additional_Time", ss.Additional_Time},
                                   {"TransitionPool", pool},
                                   {"BorderWidth", ss.BorderWidth},
                                   {"BorderColor", colour(ss.BorderColor)}}},
        {"Slides", slides}};
}

// Builds the report line by line, with the labels padded so the values line up.
QString describeShow(const TSlideShow& show) {
    QString out;
    out += QStringLiteral("Show file:  %1\n").arg(show.FileName);
    out += QStringLiteral("Release:    %1\n").arg(show.release());
    out += QStringLiteral("Loop:       %1\n").arg(show.LoopShow ? "yes" : "no");
    out += QStringLiteral("Cursor:     %1\n").arg(show.ShowMouseCursor ? "shown" : "hidden");
    // The aspect ratio is printed with four decimals, for example 0.75 as 0.7500.
    out += QStringLiteral("Design:     %1 x %2 pixels (aspect %3)\n")
               .arg(show.DesignSize.x)
               .arg(show.DesignSize.y)
               .arg(double(show.AspectRatio), 0, 'f', 4);
    out += QStringLiteral("Thumbnails: %1 px\n").arg(show.ThumbnailSize);
    const TStyleSheet& ss = *show.StyleSheet;
    // Style sheet line: its own transition and timing, and the size of its transition pool.
    out += QStringLiteral("Style:      transition %1 (%2), %3 %4 ms, pool of %5\n")
               .arg(ss.Transition.TransitionNumber)
               .arg(transitionTypeName(ss.Transition.TransitionType()))
               .arg(durationName(ss.Duration))
               .arg(ss.Additional_Time)
               .arg(ss.TransitionPool.size());
    out += QStringLiteral("Slides:     %1\n").arg(show.count());
    // Slides are numbered from 1 and right-aligned in three columns, for example "  7".
    for (int i = 0; i < show.count(); ++i) {
        const TSlide& s = *show.slide(i);
        // A slide whose options include ssTransition plays the style sheet's transition, so that
        // one is reported in place of the slide's own.
        const TTransition& t = inSet(s.Style_Sheet_Options, ssTransition) ? ss.Transition : s.Transition;
        // The label is "(spacer)" for a spacer, "(blank)" when there is no file name part, and the
        // name part otherwise.
        QString line = QStringLiteral("%1  %2  transition %3 (%4)  %5 %6 ms")
                           .arg(i + 1, 3)
                           .arg(s.Spacer ? QStringLiteral("(spacer)")
                                         : (s.FileNamePart().isEmpty() ? QStringLiteral("(blank)") : s.FileNamePart()))
                           .arg(t.TransitionNumber)
                           .arg(transitionTypeName(t.TransitionType()))
                           .arg(durationName(s.Duration))
                           .arg(s.Additional_Time);
        // The fore and back sounds are appended only when each is on, so a silent slide adds
        // nothing here.
        line += soundSummary(s.ForeSound, "fore") + soundSummary(s.BackSound, "back");
        line += QStringLiteral("  captions %1").arg(s.Captions.size());
        out += line + u'\n';
    }
    return out;
}

} // namespace lumi::show
