#include "player/PlayShow.h"

#include "platform/image/PictureLimit.h"
#include "player/PlayerCore.h"

#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lumi::player {

void keepPictureBuffersInHeap() {
#ifdef __GLIBC__
    // Blocks up to 256 MB come from the heap, and up to 512 MB of free heap are kept.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

int PlayShow(show::TSlideShow& show, int startIndex, ZipAccess* zipComponent, ModalHost& host,
             const PlayServices& services) {
    keepPictureBuffersInHeap();
    // Restored when the play ends: other callers (render, export) size their own pictures.
    struct PictureLimit {
        const std::int64_t saved = platform::image::pictureLimitBytes();
        ~PictureLimit() { platform::image::setPictureLimitBytes(saved); }
    } pictureLimit;
    platform::image::setPictureLimitBytes(platform::image::pictureLimitForScreen(host.screenSize()));
    show.NumberSlides();
    SlideSounds silence;
    SlideSounds& sounds = services.sounds ? *services.sounds : silence;
    int result = startIndex;
    {
        PlayerCore window(show, startIndex, zipComponent, host, services.engines, sounds);
        window.setObserver(services.observer);
        window.setRepeatShow(show.LoopShow);
        // Without a sound library the show plays silently, and says nothing about it.
        sounds.loadLibrary(QCoreApplication::applicationDirPath(), show.FilePathPart());
        show.setPlaying(true);
        window.setHideCursor(!show.ShowMouseCursor);
        struct Teardown {
            PlayerHost& host;
            SlideSounds& sounds;
            show::TSlideShow& show;
            ~Teardown() {
                host.setCursorVisible(true);
                sounds.StopSounds();
                sounds.stopLibrary();
                show.LastPicture.reset();
                show.setPlaying(false);
            }
        } teardown{host, sounds, show};
        host.attachSounds(&sounds);
        host.runModal(window);
        host.attachSounds(nullptr);
        result = window.ResultIndex();
    }
    return result;
}

} // namespace lumi::player
