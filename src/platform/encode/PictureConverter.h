#pragma once
// 32-bit pictures (B, G, R, X in memory) to the 4:2:0 planes of HD video (BT.709, limited range).
#include <QImage>
#include <memory>

struct AVFrame;

namespace lumi::encode {

class PictureConverter {
public:
    // Null when the conversion cannot be set up for `size`.
    static std::unique_ptr<PictureConverter> make(QSize size);
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Converts `picture` (of the size given) into `frame`'s planes (allocated, writable, same size).
    // Every time: a transition may draw into a picture it shares with the screen, so an unchanged
    // cache key does not prove unchanged pixels.
    void convert(const QImage& picture, AVFrame* frame);

private:
    struct Impl;
    explicit PictureConverter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumi::encode
