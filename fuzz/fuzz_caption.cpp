// Caption field expansion: the input is split into a caption text and a date format; fields, file
// names and date formats of any shape expand without fault.
#include "FuzzSupport.h"
#include "render/CaptionFields.h"
#include "render/DateTimeFormat.h"
#include "show/SlideShow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = all.indexOf(QChar(0));
    const QString text = cut < 0 ? all : all.left(cut);
    const QString format = cut < 0 ? all : all.mid(cut + 1);
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 51, 15, 250));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    lumi::render::FormatDateTime(format, when, locale);
    lumi::show::TSlideShow show(nullptr, nullptr);
    auto* slide = new lumi::show::TSlide(&show);
    slide->FileName = format;
    slide->InsertSlide(show, 0);
    lumi::render::ExpandFields(text, *show.slide(0), 1, {when, locale});
    return 0;
}
