#pragma once
// Errors of drawing that reach the caller (an unreadable texture), as the player expects them.
#include <stdexcept>
#include <QString>

namespace lumi::render {

class RenderError : public std::runtime_error {
public:
    explicit RenderError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace lumi::render
