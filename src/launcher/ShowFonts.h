#pragma once
// The show's TrueType fonts are registered with the application for the run only, so that captions
// can use them while the show plays and nothing stays installed afterwards.
#include <QString>
#include <QStringList>

namespace lumi::launcher {

// Registers every "*.ttf" of the folder (with trailing '/'). Unreadable fonts are ignored.
void InstallShowFonts(const QString& folder);
// Withdraws the fonts registered from that folder; harmless when none were.
void RemoveShowFonts(const QString& folder);
// The font files currently registered by InstallShowFonts.
QStringList installedShowFonts();

} // namespace lumi::launcher
