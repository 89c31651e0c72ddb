// Picture loading through the content dispatcher: the first byte picks the file name's extension, the
// rest is the file. Content checks come before the extension, so every reader is reachable.
#include "FuzzSupport.h"
#include "render/LoadPicture.h"

namespace {
const char* const kNames[] = {"a.bmp", "a.jpg", "a.png", "a.gif", "a.tif", "a.pcx", "a.tga",
                              "a.psd", "a.wmf", "a.rla", "a.pcd", "a.cut", "a.cel", "a.psp",
                              "a.eps", "a.ico", "a.sgi", "a.ppm", "a.emf", "a.avi"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    if (size < 1)
        return 0;
    const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    QImage picture;
    QString message;
    lumi::render::LoadPictureFromStream(lumi::fuzz::bytesOf(data + 1, size - 1), QString::fromLatin1(name),
                                        picture, &message);
    return 0;
}
