#pragma once
#include <QByteArray>

namespace lumi::zip {

// The password of encrypted show archives: a build setting shared by `lumi pack` and the player.
QByteArray defaultArchivePassword();

} // namespace lumi::zip
