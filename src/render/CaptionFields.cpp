/*
 * Builds the text of a caption and replaces its guillemet fields. CaptionText joins the stored
 * lines with CR LF, then rewrites the breaks and the spaces around them. ExpandFields scans for
 * «…» pairs and passes each key to fieldValue. It matches s, f, p and e regardless of case and
 * hands any other key to FormatDateTime with the context's clock and locale. The f and e fields
 * come from FindFileCase, so a picture absent from disk yields empty ones.
 */
#include "render/CaptionFields.h"

#include "render/DateTimeFormat.h"
#include "show/FilePath.h"

#include <QDir>
#include <QFileInfo>

namespace lumi::render {

namespace {

constexpr QChar OpenMark(0x00AB);  // «
constexpr QChar CloseMark(0x00BB); // »
constexpr QChar Pilcrow(0x00B6);   // ¶

// The on-disk name of the slide's picture split at its last dot: (name, extension).
std::pair<QString, QString> pictureNameParts(const show::TSlide& slide) {
    if (slide.FileName.isEmpty())
        return {};
    const QString found = FindFileCase(slide.FileName);
    if (found.isEmpty())
        return {};
    const QString name = show::storedNamePart(found);
    // Split at the last dot: "a.b.jpg" gives ("a.b", "jpg"); a name without a dot has an empty
    // extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

QString fieldValue(const QString& field, const show::TSlide& slide, int slideNumber, const FieldContext& context) {
    const QString key = field.toLower();
    if (key == u"s")
        return QString::number(slideNumber);
    if (key == u"f")
        return pictureNameParts(slide).first;
    if (key == u"p")
        return slide.FilePathPart();
    if (key == u"e")
        return pictureNameParts(slide).second;
    return FormatDateTime(field, context.now, context.locale);
}

} // namespace

QString CaptionText(const show::TSlideCaption& caption) {
    QString text;
    for (const QString& line : caption.Lines)
        text += line + QStringLiteral("\r\n");
    // Done before the plain replacement so that a line ending in a space does not become two
    // spaces: lines "Hello " and "World" give "Hello World".
    text.replace(QStringLiteral(" \r\n"), QStringLiteral(" "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(Pilcrow, QStringLiteral("\r\n"));
    // These two remove spaces next to the new breaks: "a ¶ b" becomes "a \r\nb", then "a\r\nb".
    text.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    text.replace(QStringLiteral(" \r"), QStringLiteral("\r"));
    qsizetype end = text.size();
    // Drops trailing characters up to the space, including the space from the last line end and
    // any trailing ¶ breaks.
    while (end > 0 && text[end - 1] <= u' ')
        --end;
    text.truncate(end);
    return text;
}

QString ExpandFields(const QString& input, const show::TSlide& slide, int slideNumber, const FieldContext& context) {
    QString text = input;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(OpenMark, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(CloseMark, open + 1);
        if (close < 0)
            break;
        const QString value = fieldValue(text.mid(open + 1, close - open - 1), slide, slideNumber, context);
        text.replace(open, close - open + 1, value);
        // Scanning resumes after the inserted value, so a value containing « is never expanded
        // again: «s» at 0 on slide 12 gives "12" and from = 2.
        from = open + value.size();
    }
    return text;
}

QString FindFileCase(const QString& path) {
    // Names are case-sensitive here: an exact match wins over other spellings.
    const QString found = show::findFileIgnoringCase(path);
    // Anything but a regular file, such as a folder, counts as not found.
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace lumi::render
