#pragma once
// A list of equally sized images: the show's thumbnails. Indices are signed 16-bit in the show model,
// so the list refuses images beyond its capacity (32767 by default) as the platform list refuses
// when it cannot grow.
#include <QImage>
#include <vector>

namespace lumi::gfx {

class ImageList {
public:
    static constexpr int DefaultCapacity = 32767;

    ImageList(int width = 60, int height = 60, int allocBy = 64);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int allocBy() const { return m_allocBy; }
    void setAllocBy(int n) { m_allocBy = n; }
    // Changing the size empties the list, as the platform's list does.
    void setSize(int width, int height);
    void setWidth(int width) { setSize(width, m_height); }
    void setHeight(int height) { setSize(m_width, height); }

    int count() const { return int(m_images.size()); }
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity) { m_capacity = capacity; }

    // Adds an image of the list's size (others are cropped or padded at the top-left, unscaled);
    // returns its index, or -1 when the list is full or the image is null.
    int add(const QImage& image);
    const QImage& image(int index) const { return m_images.at(size_t(index)); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    void clear() { m_images.clear(); }
    // Takes over another list's images (and size); the other list is left empty.
    void assignFrom(ImageList& other);

private:
    int m_width;
    int m_height;
    int m_allocBy;
    int m_capacity = DefaultCapacity;
    std::vector<QImage> m_images;
};

} // namespace lumi::gfx
