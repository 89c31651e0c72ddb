// The portable package's program: needs only the C library. It checks the player runtime it carries,
// unpacks it into the user's cache (or a temporary folder), and plays the attached show with it.
#include "portable/launcher/PrivateFolder.h"
#include "portable/launcher/RunPlayer.h"
#include "portable/launcher/RuntimeCache.h"
#include "portable/launcher/RuntimeFiles.h"

#include <cstdio>
#include <cstdlib>

using namespace lumi::portable;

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
    if (folder.empty()) {
        if (!note.empty())
            std::fprintf(stderr, "lumi: note: %s; using a temporary folder\n", note.c_str());
        const char* tmp = std::getenv("TMPDIR");
        temporary = makeTemporaryFolder(tmp && tmp[0] == '/' ? tmp : "/tmp", "lumi-runtime-");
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
    const int status = runPlayer(folder, program);
    if (!temporary.empty())
        removeTree(temporary);
    return status;
}
