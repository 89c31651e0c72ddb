#pragma once
// Helpers shared by the tests: recorded message boxes, temporary folders, a display of known size.
#include "platform/Display.h"
#include "platform/MessageBox.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace lumi::test {

// True in a build with the address sanitizer (GCC says so by a macro, clang by a feature test).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Records every message box instead of printing it; installed for its lifetime.
class RecordingMessages final : public platform::MessageSink {
public:
    struct Message {
        QString caption;
        QString text;
        platform::MessageIcon icon;
    };
    RecordingMessages() { platform::setMessageSink(this); }
    ~RecordingMessages() override { platform::setMessageSink(nullptr); }

    void show(const QString& caption, const QString& text, platform::MessageIcon icon) override {
        messages.push_back({caption, text, icon});
    }
    void beep() override { ++beeps; }

    std::vector<Message> messages;
    int beeps = 0;
};

// A fixed display (1024 x 768 at 96 dpi unless told otherwise) for its lifetime.
class FixedDisplay {
public:
    explicit FixedDisplay(int width = 1024, int height = 768, int dpi = 96) {
        platform::setDisplayOverride({QSize(width, height), dpi});
    }
    ~FixedDisplay() { platform::clearDisplayOverride(); }
};

// Writes bytes to a file; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A finished run of the program under test (the `lumi` that LUMI_BINARY names).
struct LumiRun {
    int status = -1;
    QString out, err;
};
// The environment of the tests without a display or a chosen Qt platform: the program picks its own.
QProcessEnvironment environmentWithoutDisplay();
// Runs lumi with `args` in `folder` (the current one when empty); fails the test if it does not finish.
LumiRun runLumi(const QStringList& args, const QString& folder = {},
                const QProcessEnvironment& environment = environmentWithoutDisplay());

} // namespace lumi::test
