#pragma once
// Writes a show file of any release in exactly the layout the reader expects. The player never writes
// shows; tests, the demo and `lumi pack` do.
#include "show/SlideShow.h"

#include <QByteArray>
#include <QString>

namespace lumi::show {

struct WriteOptions {
    QString release = QStringLiteral("8.4");
    bool mediaInShowFolder = false;
    // Pixel geometry becomes twips at this resolution (releases 8.1 on).
    int dpi = 96;
    // The unused bytes of the signature field (zeros when empty).
    QByteArray signaturePadding;
};

// The file's bytes; an unknown release throws std::invalid_argument.
QByteArray writeShow(const TSlideShow& show, const WriteOptions& options = {});
// Writes the file; false with the reason in `error`.
bool writeShowFile(const TSlideShow& show, const QString& path, const WriteOptions& options, QString* error);

// The effect code of an old slide record that stands for a transition (42, random, when none does).
quint8 oldEffectCode(const TTransition& transition);

} // namespace lumi::show
