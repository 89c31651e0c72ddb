// The show reader over any bytes: every release's layout, thumbnails, lists and strings.
#include "FuzzSupport.h"
#include "gfx/ImageList.h"
#include "show/SlideShow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    lumi::gfx::ImageList thumbnails;
    lumi::show::TSlideList slides;
    lumi::show::TSlideShow show(&slides, &thumbnails);
    try {
        show.LoadFromData(QStringLiteral("/fuzz/show.bld"), lumi::fuzz::bytesOf(data, size));
    } catch (const std::exception&) {
    }
    return 0;
}
