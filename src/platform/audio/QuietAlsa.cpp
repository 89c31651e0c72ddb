#include "platform/audio/QuietAlsa.h"

#include "platform/LibraryLogs.h"

#include <dlfcn.h>

namespace lumi::audio {

namespace {
// alsa-lib's error handler type: file, line, function, error number, then a printf format.
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void quietAlsa() {
    static const bool done = [] {
        if (platform::debugLogging())
            return true;
        // Loaded the way SDL loads it, and kept: machines without ALSA simply have nothing to quiet.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa)
            return true;
        if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(dropAlsaMessage);
        return true;
    }();
    (void)done;
}

} // namespace lumi::audio
