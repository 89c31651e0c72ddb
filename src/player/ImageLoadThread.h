#pragma once
// The picture preloading thread: extracts what the next slide needs from the archive, reads its
// picture (restoring a marked file) into memory and decodes it while the current slide is on screen.
#include "player/PlayerEngines.h"
#include "render/LoadPicture.h"
#include "show/SlideShow.h"

#include <atomic>
#include <functional>
#include <thread>

namespace lumi::player {

class ZipAccess;

class TImageLoadThread {
public:
    // Starts at once. `picture` is written only by the thread and read only after waitFor(). `decode`
    // (may be empty) decodes the bytes on the thread; `finished` is called on the thread as its last act.
    TImageLoadThread(show::TSlideShow& currentShow, ZipAccess* zipComponent,
                     render::PreloadedPicture& picture, show::TSlide& slide, DecodeFn decode = nullptr,
                     std::function<void()> finished = nullptr);
    ~TImageLoadThread(); // waits
    TImageLoadThread(const TImageLoadThread&) = delete;
    TImageLoadThread& operator=(const TImageLoadThread&) = delete;

    // Waits for the thread to end; 0 when the picture was read or there was nothing to read, 1 when
    // reading failed.
    int waitFor();
    // True once the thread's work is done: waitFor() then returns at once.
    bool done() const { return m_done.load(std::memory_order_acquire); }

private:
    void Execute();
    void readPicture();

    show::TSlideShow& m_currentShow;
    ZipAccess* m_zipComponent;
    render::PreloadedPicture& m_picture;
    show::TSlide& m_slide;
    DecodeFn m_decode;
    std::function<void()> m_finished;
    int m_returnValue = 0; // written by the thread; read only after the join
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace lumi::player
