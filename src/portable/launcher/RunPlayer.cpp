/*
 * Starts the unpacked player as a child process whose library, plugin and font paths point into
 * the runtime, passes ending signals on to it while waiting, and turns its end into an exit
 * status. g_player is the only state the signal handler and runPlayer share.
 */
#include "portable/launcher/RunPlayer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumi::portable {

namespace {

volatile sig_atomic_t g_player = 0;

void passOn(int signal) {
    if (g_player > 0)
        ::kill(pid_t(g_player), signal);
}

// The GPU libraries (dispatch, drm, gbm) come from the system when it has them, so they pick its drivers;
// the bundled copies in lib/gpu only stand in where some are missing, so the player still starts.
bool systemHasGpuLibraries(const std::string& bundled) {
    DIR* dir = ::opendir(bundled.c_str());
    // With no bundled gpu folder there is nothing to add.
    if (!dir)
        return true;
    bool all = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        bool found = false;
        // A bundled library counts as present when any of these system folders has a readable file
        // of that name; a single missing one puts lib/gpu after lib in the search path.
        for (const char* system : {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib64",
                                   "/lib64", "/usr/lib", "/lib"})
            found = found || ::access((std::string(system) + "/" + entry->d_name).c_str(), R_OK) == 0;
        all = all && found;
    }
    ::closedir(dir);
    return all;
}

} // namespace

int runPlayer(const std::string& runtime, const std::string& package, int inherited) {
    std::string libraries = runtime + "/lib";
    if (!systemHasGpuLibraries(runtime + "/lib/gpu"))
        libraries += ":" + runtime + "/lib/gpu";
    const std::string player = runtime + "/bin/lumi";

    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    // Installed before the fork, so from here these signals no longer end this program; it stays
    // until the player has ended.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(s, &action, nullptr);

    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "lumi: cannot start the player: %s\n", std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::signal(s, SIG_DFL);
        // Clears close-on-exec, which the claim's file carries from its open, so the descriptor
        // survives execv.
        if (inherited >= 0)
            ::fcntl(inherited, F_SETFD, 0);
        ::setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
        ::setenv("QT_PLUGIN_PATH", (runtime + "/plugins").c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
        ::setenv("FONTCONFIG_FILE", (runtime + "/fonts/fonts.conf").c_str(), 1);
        const char* arguments[] = {player.c_str(), "play", package.c_str(), nullptr};
        ::execv(player.c_str(), const_cast<char* const*>(arguments));
        std::fprintf(stderr, "lumi: cannot start the player %s: %s\n", player.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    g_player = child;
    int status = 0;
    // The handler is set without SA_RESTART, so a passed-on signal interrupts waitpid with EINTR,
    // and it is called again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_player = 0;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Killed by SIGTERM, signal 15, gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace lumi::portable
