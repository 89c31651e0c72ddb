#pragma once
// The first frame of a video file, as a slide's picture.
#include <QImage>
#include <QString>

namespace lumi::platform::video {

struct VideoThumbnail {
    QImage image;    // the first frame, or a 60 x 60 pure blue square when the video can't be read
    QString message; // empty when the frame was read
};

// Always yields a picture; the message says why it is the blue square.
VideoThumbnail MakeVideoThumbnail(const QString& fileName);

} // namespace lumi::platform::video
