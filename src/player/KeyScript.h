#pragma once
// Scripted input of a headless run: "4000:Right,9000:Space,9500:Esc" presses keys at virtual times.
#include "player/PlayerHost.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumi::player {

struct ScriptedInput {
    enum class Kind { Key, Click, RightClick, Menu, Resume, Abort, GoTo, GoToCancel };
    qint64 ms = 0;
    Kind kind = Kind::Key;
    int key = 0;                          // Key: the virtual-key code; GoTo: the slide index
    MenuCommand menu = MenuCommand::None; // Menu
};

// Names: Right, Left, Enter, Backspace, Space, P, Pause, Esc, F1, NumPad1; Click, RightClick;
// Menu:Back, Menu:Forward, Menu:Pause, Menu:Stop; Resume, Abort; GoTo:N, GoTo:Cancel. Sorted by time
// (stable). No value, with `error` set, when an entry cannot be read.
std::optional<std::vector<ScriptedInput>> parseKeyScript(const QString& script, QString& error);

} // namespace lumi::player
