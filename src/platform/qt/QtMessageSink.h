#pragma once
// Message boxes as windows: the launcher's "Whoops!", "Error" and "Sorry" and the show reader's
// reports. In a headless run they go to standard error and the run goes on as if OK was pressed.
#include "platform/MessageBox.h"

namespace lumi::platform {

// Headless: Qt's platform plugin is offscreen or minimal, there is no display, or it was asked for.
bool isHeadlessRun();
void setHeadlessRequested(bool headless);

class QtMessageSink final : public MessageSink {
public:
    void show(const QString& caption, const QString& text, MessageIcon icon) override;
    void beep() override;
};

// The line breaks of a message as this platform shows them: a lone "\r" becomes "\n".
QString displayedMessageText(const QString& text);

} // namespace lumi::platform
