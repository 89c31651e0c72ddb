#pragma once
// Builds the runtime member of a portable package from the walked files: index, hashes, one zstd stream.
#include "app/RuntimeWalk.h"

#include <QByteArray>

namespace lumi::app {

// How hard the runtime is compressed: Small for packages to hand out (minutes, once: the result is cached
// for later packs of the same runtime), Quick for trying a package out (seconds, some 25% larger).
enum class RuntimeCompression { Small, Quick };

struct RuntimeMemberStats {
    qint64 unpackedBytes = 0;
    int files = 0;
    bool cached = false; // the compressed runtime of an earlier pack was used
};

// The member's bytes; empty after setting `error`.
QByteArray buildRuntimeMember(std::vector<RuntimeSource> files, RuntimeCompression compression,
                              RuntimeMemberStats* stats, QString* error);

} // namespace lumi::app
