/*
 * Ends a signal-killed run cleanly without doing real work inside a signal handler. The handler
 * only writes the signal number into a self-pipe. A detached watcher thread reads it and then
 * empties the working folder, removes it, and re-raises the signal. The folder and the writer's
 * lock are shared state kept under registryMutex and set through setFolderToCleanOnSignal.
 * installTerminationCleanup must run first, or no signal reaches the watcher.
 */
#include "launcher/TerminationCleanup.h"

#include "launcher/FolderClaim.h"
#include "launcher/WorkingFolder.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace lumi::launcher {

namespace {

// Only these three signals are caught; every other signal keeps its default action.
constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
// How long the watcher waits for a file being written before it cleans up regardless.
constexpr auto kWriterGrace = std::chrono::seconds(3);

// [0] is the read end used by the watcher and [1] is the write end used by the handler; both stay
// -1 until pipe2 succeeds.
int g_pipe[2] = {-1, -1};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
QString& registeredFolder() {
    static QString folder;
    return folder;
}
std::recursive_mutex*& registeredLock() {
    static std::recursive_mutex* lock = nullptr;
    return lock;
}

// Async-signal-safe: only hands the number on.
void onSignal(int signo) {
    // write() may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void cleanUpAndEnd(int signo) {
    {
        std::lock_guard guard(registryMutex());
        const QString folder = registeredFolder();
        if (!folder.isEmpty()) {
            std::recursive_mutex* writer = registeredLock();
            const auto deadline = std::chrono::steady_clock::now() + kWriterGrace;
            // With no writer lock registered there is nothing to wait for. Otherwise the lock is
            // tried every 10 ms until the 3 s deadline.
            bool held = writer == nullptr;
            while (!held && std::chrono::steady_clock::now() < deadline) {
                held = writer->try_lock();
                if (!held)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Kept locked to the end: no new file appears once the folder is emptied.
            DeleteFolderFiles(folder);
            ::unlink(QFile::encodeName(folder + kOwnerFileName).constData());
            ::rmdir(QFile::encodeName(folder).constData());
        }
    }
    // Restoring the default action and raising the signal again lets the parent see death by that
    // signal. _exit runs only if that fails, giving for example 128 + 15 = 143 for SIGTERM.
    std::signal(signo, SIG_DFL);
    ::kill(::getpid(), signo);
    ::_exit(128 + signo);
}

void watch() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(g_pipe[0], &byte, 1);
        // cleanUpAndEnd does not return.
        if (n == 1)
            cleanUpAndEnd(byte);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file (the write end is closed) or a real read error ends the watcher.
        if (n <= 0)
            return;
    }
}

} // namespace

void installTerminationCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        // If the pipe cannot be made, no handlers are installed and the signals keep their default
        // action.
        if (::pipe2(g_pipe, O_CLOEXEC) != 0)
            return;
        std::thread(watch).detach();
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by a signal in other threads resume instead of
        // failing with EINTR.
        action.sa_flags = SA_RESTART;
        for (const int signo : kSignals)
            ::sigaction(signo, &action, nullptr);
    });
}

void setFolderToCleanOnSignal(const QString& folder, std::recursive_mutex* writerLock) {
    std::lock_guard guard(registryMutex());
    registeredFolder() = folder;
    // Clearing the folder also drops the lock pointer, so a later signal never waits on a lock
    // that may be gone.
    registeredLock() = folder.isEmpty() ? nullptr : writerLock;
}

} // namespace lumi::launcher
