#pragma once
// The text of a caption and its fields in guillemets: «s» slide number, «f» «p» «e» picture name,
// folder and extension, anything else a date-time format.
#include "show/Slide.h"
#include "show/SlideCaption.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace lumi::render {

// The clock and the locale that fields read; tests fix them.
struct FieldContext {
    QDateTime now;
    QLocale locale;
    static FieldContext current() { return {QDateTime::currentDateTime(), QLocale::system()}; }
};

// The lines joined; stored line ends become spaces, only "¶" breaks a line.
QString CaptionText(const show::TSlideCaption& caption);

// Replaces each complete field; an unterminated "«" ends the expansion.
QString ExpandFields(const QString& text, const show::TSlide& slide, int slideNumber, const FieldContext& context);

// The path with its file name spelled as in its folder; empty when the folder holds no such file.
QString FindFileCase(const QString& path);

} // namespace lumi::render
