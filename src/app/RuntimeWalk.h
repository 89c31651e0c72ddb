#pragma once
// What the player loads, found at pack time: the player itself, the shared libraries it and its Qt
// platform plugins need, those plugins, and default fonts. The C library family stays with the system.
#include <QString>
#include <vector>

namespace lumi::app {

struct RuntimeSource {
    QString source; // the file on this machine
    QString path;   // where it goes in the runtime folder
    bool program = false;
    QByteArray content; // written by the walk itself when `source` is empty
};

// The files of the runtime for `player`; false after setting `error`.
bool walkRuntime(const QString& player, std::vector<RuntimeSource>& files, QString* error);

} // namespace lumi::app
