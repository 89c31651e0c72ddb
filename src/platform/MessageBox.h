#pragma once
// Message boxes and the warning beep, behind a small interface so that the show reader and the
// launcher need no widgets: a window when there is a display, standard error when headless.
#include <QString>

namespace lumi::platform {

enum class MessageIcon { Error, Warning, Information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const QString& caption, const QString& text, MessageIcon icon) = 0;
    virtual void beep() = 0;
};

// Prints "caption: text" to standard error and goes on as if OK was pressed.
class StderrMessageSink final : public MessageSink {
public:
    void show(const QString& caption, const QString& text, MessageIcon icon) override;
    void beep() override;
};

// The sink in use; standard error until a window sink is installed.
MessageSink& messages();
// Installs a sink (not owned); nullptr restores the standard-error sink.
void setMessageSink(MessageSink* sink);

// Convenience for the common case: error icon, OK button.
inline void showError(const QString& caption, const QString& text) {
    messages().show(caption, text, MessageIcon::Error);
}

} // namespace lumi::platform
