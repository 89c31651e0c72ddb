// Caption field expansion: the input is split into a caption text and a date format; fields, file
// names and date formats of any shape expand without fault.
#include "FuzzSupport.h"
#include "render/CaptionFields.h"
#include "render/DateTimeFormat.h"
#include "show/SlideShow.h"

namespace {
// The show and its one slide are made once; each input only renames the slide's picture.
lumi::show::TSlide& theSlide() {
    static lumi::show::TSlideShow show(nullptr, nullptr);
    static lumi::show::TSlide* slide = [] {
        auto* made = new lumi::show::TSlide(&show);
        made->InsertSlide(show, 0);
        return made;
    }();
    return *slide;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    static const QDateTime when(QDate(2026, 12, 15), QTime(10, 51, 15, 250));
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = all.indexOf(QChar(0));
    const QString text = cut < 0 ? all : all.left(cut);
    const QString format = cut < 0 ? all : all.mid(cut + 1);
    lumi::render::FormatDateTime(format, when, locale);
    // The expansion looks the picture up on disk: names go under the empty scratch folder, with no way
    // up out of it, or a name like "/usr/lib/x" would list a large real folder for every input.
    static const QString folder = lumi::fuzz::scratch().path() + u'/';
    lumi::show::TSlide& slide = theSlide();
    slide.FileName = folder + QString(format).replace(QStringLiteral(".."), QStringLiteral("__"));
    lumi::render::ExpandFields(text, slide, 1, {when, locale});
    return 0;
}
