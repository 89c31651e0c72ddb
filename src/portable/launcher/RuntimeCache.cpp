#include "portable/launcher/RuntimeCache.h"

#include "portable/OwnerLock.h"
#include "portable/PrivateFolder.h"
#include "portable/launcher/RuntimeFiles.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace lumi::portable {

namespace {

std::string cacheHome() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        ::mkdir(xdg, 0700);
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        const std::string cache = std::string(home) + "/.cache";
        ::mkdir(cache.c_str(), 0700);
        return cache;
    }
    return {};
}

bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// What starts killed while unpacking or discarding left behind: folders their owner no longer claims.
void sweepLeftovers(const std::string& cache) {
    sweepAbandoned(
        cache,
        [](const std::string& name) {
            return startsWith(name, ".unpacking-") || startsWith(name, ".stale-");
        },
        removeTree);
}

// Moves a damaged entry out of the way, then removes it.
void discard(const std::string& cache, const std::string& entry) {
    OwnerLock claim;
    const std::string bin = makeTemporaryFolder(cache, ".stale-");
    if (bin.empty())
        return;
    claim.claim(bin);
    std::rename(entry.c_str(), (bin + "/old").c_str());
    removeTree(bin);
}

} // namespace

std::string cachedRuntime(const RuntimeLocation& where, const VerifiedRuntime& runtime, std::string& note) {
    const std::string home = cacheHome();
    if (home.empty())
        return {};
    const std::string cache = home + "/lumi";
    if (const FolderState state = makePrivateFolder(cache); state != FolderState::Private) {
        note = "the cache folder " + cache + " " + folderProblem(state);
        return {};
    }
    sweepLeftovers(cache);
    const std::string entry = cache + "/runtime-" + runtime.digest.substr(0, 32);
    const FolderState state = folderState(entry);
    if (state == FolderState::Private && runtimeFilesIntact(runtime, entry))
        return entry;
    if (state != FolderState::Missing) {
        std::fprintf(stderr, "lumi: note: the cached runtime in %s is damaged; unpacking it again\n",
                     entry.c_str());
        discard(cache, entry);
    }
    // Unpacked beside it, then renamed into place: a half-written runtime never has the entry's name.
    OwnerLock claim;
    const std::string fresh = makeTemporaryFolder(cache, ".unpacking-");
    if (fresh.empty() || !claim.claim(fresh)) {
        if (!fresh.empty())
            removeTree(fresh);
        note = "cannot write in the cache folder " + cache;
        return {};
    }
    if (const std::string error = unpackRuntime(where, runtime, fresh); !error.empty()) {
        removeTree(fresh);
        note = "cannot unpack into the cache folder " + cache + ": " + error;
        return {};
    }
    // The owner file goes before the folder takes the entry's name, which holds the runtime's files only.
    claim.release();
    if (std::rename(fresh.c_str(), entry.c_str()) != 0) {
        removeTree(fresh);
        // Another start may have put it there meanwhile.
        if (folderState(entry) == FolderState::Private && runtimeFilesIntact(runtime, entry))
            return entry;
        note = "cannot write in the cache folder " + cache;
        return {};
    }
    return entry;
}

} // namespace lumi::portable
