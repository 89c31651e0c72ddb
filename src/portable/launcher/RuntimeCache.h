#pragma once
// The per-user cache of unpacked runtimes, one folder per runtime hash, so later starts skip unpacking.
#include "portable/launcher/RuntimeLocation.h"

#include <string>

namespace lumi::portable {

// The cached runtime's folder, checked file by file, unpacked first when missing or damaged. Empty when
// the cache cannot be used; `note` then says why (empty when there is no home to cache in).
std::string cachedRuntime(const RuntimeLocation& where, const VerifiedRuntime& runtime, std::string& note);

} // namespace lumi::portable
