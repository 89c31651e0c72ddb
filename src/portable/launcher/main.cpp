// The portable package's program: needs only the C library. It checks the player runtime it carries,
// unpacks it into the user's cache (or a temporary folder), and plays the attached show with it.
#include "portable/OwnerLock.h"
#include "portable/PrivateFolder.h"
#include "portable/launcher/RunPlayer.h"
#include "portable/launcher/RuntimeCache.h"
#include "portable/launcher/RuntimeFiles.h"

#include <cstdio>
#include <cstdlib>

using namespace lumi::portable;

namespace {
constexpr char kTemporaryPrefix[] = "lumi-runtime-";
}

int main(int, char** argv) {
    const std::string program = ownProgramPath(argv[0]);
    RuntimeLocation where;
    VerifiedRuntime runtime;
    std::string error = locateRuntime(program, where);
    if (error.empty())
        error = verifyRuntime(where, runtime);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::string note;
    std::string folder = cachedRuntime(where, runtime, note);
    std::string temporary;
    OwnerLock claim; // on the temporary folder, for as long as this program or the player runs
    if (folder.empty()) {
        if (!note.empty())
            std::fprintf(stderr, "lumi: note: %s; using a temporary folder\n", note.c_str());
        const char* tmp = std::getenv("TMPDIR");
        const std::string parent = tmp && tmp[0] == '/' ? tmp : "/tmp";
        // Runtimes that killed runs left there.
        sweepAbandoned(
            parent, [](const std::string& name) { return name.rfind(kTemporaryPrefix, 0) == 0; }, removeTree);
        temporary = makeTemporaryFolder(parent, kTemporaryPrefix);
        if (!temporary.empty())
            claim.claim(temporary);
        if (temporary.empty()) {
            std::fprintf(stderr, "lumi: cannot create a temporary folder to unpack the player into\n");
            return 1;
        }
        error = unpackRuntime(where, runtime, temporary);
        if (!error.empty()) {
            removeTree(temporary);
            std::fprintf(stderr, "lumi: cannot unpack the player runtime: %s\n", error.c_str());
            return 1;
        }
        folder = temporary;
    }
    const int status = runPlayer(folder, program, claim.fd());
    if (!temporary.empty())
        removeTree(temporary);
    return status;
}
