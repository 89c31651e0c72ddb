#pragma once
// Builds the runtime member of a portable package from the walked files: index, hashes, one zstd stream.
#include "app/RuntimeWalk.h"

#include <QByteArray>

namespace lumi::app {

struct RuntimeMemberStats {
    qint64 unpackedBytes = 0;
    int files = 0;
};

// The member's bytes; empty after setting `error`.
QByteArray buildRuntimeMember(const std::vector<RuntimeSource>& files, RuntimeMemberStats* stats,
                              QString* error);

} // namespace lumi::app
