/*
 * Keeps cells all of the list's current size in RGB32. add turns each image into such a cell, and
 * setSize clears the list so that no cell of an older size remains.
 */
#include "gfx/ImageList.h"

#include <QPainter>

namespace lumi::gfx {

ImageList::ImageList(int width, int height, int allocBy) : m_width(width), m_height(height), m_allocBy(allocBy) {}

void ImageList::setSize(int width, int height) {
    m_width = width;
    m_height = height;
    m_images.clear();
}

int ImageList::add(const QImage& image) {
    // Images are refused when the list is full, when the image is null, or when the cell size is
    // zero or negative.
    if (image.isNull() || count() >= m_capacity || m_width <= 0 || m_height <= 0)
        return -1;
    QImage cell(m_width, m_height, QImage::Format_RGB32);
    if (cell.isNull())
        return -1;
    if (image.size() == cell.size()) {
        cell = image.convertToFormat(QImage::Format_RGB32);
    } else {
        // A smaller image is padded with black on the right and bottom; a larger one is cropped,
        // because it is painted at the origin.
        cell.fill(Qt::black);
        QPainter p(&cell);
        p.drawImage(0, 0, image);
    }
    m_images.push_back(std::move(cell));
    return count() - 1;
}

void ImageList::assignFrom(ImageList& other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_images = std::move(other.m_images);
    // The clear leaves the other list definitely empty after the move.
    other.m_images.clear();
}

} // namespace lumi::gfx
