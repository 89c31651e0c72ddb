#pragma once
// Writing the runtime's files into a folder, and checking a folder written before.
#include "portable/launcher/RuntimeLocation.h"

#include <string>

namespace lumi::portable {

// Decompresses the member's files into `folder` (private, empty), each checked against its index line;
// empty on success, else what went wrong.
std::string unpackRuntime(const RuntimeLocation& where, const VerifiedRuntime& runtime,
                          const std::string& folder);

// True when `folder` holds exactly the runtime's files, each with its size and hash, and no links.
bool runtimeFilesIntact(const VerifiedRuntime& runtime, const std::string& folder);

} // namespace lumi::portable
