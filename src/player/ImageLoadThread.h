#pragma once
// The picture preloading thread: extracts what the next slide needs from the archive and reads its
// picture (restoring a marked file) into memory while the current slide is on screen.
#include "show/SlideShow.h"

#include <QByteArray>
#include <thread>

namespace lumi::player {

class ZipAccess;

class TImageLoadThread {
public:
    // Starts at once. `pictureStream` is written only by the thread and read only after waitFor().
    TImageLoadThread(show::TSlideShow& currentShow, ZipAccess* zipComponent, QByteArray& pictureStream,
                     show::TSlide& slide);
    ~TImageLoadThread(); // waits
    TImageLoadThread(const TImageLoadThread&) = delete;
    TImageLoadThread& operator=(const TImageLoadThread&) = delete;

    // Waits for the thread to end; 0 when the picture was read or there was nothing to read, 1 when
    // reading failed.
    int waitFor();

private:
    void Execute();

    show::TSlideShow& m_currentShow;
    ZipAccess* m_zipComponent;
    QByteArray& m_pictureStream;
    show::TSlide& m_slide;
    int m_returnValue = 0; // written by the thread; read only after the join
    std::thread m_thread;
};

} // namespace lumi::player
