/*
 * Provides the standard-error message sink and the replaceable global pointer through which all
 * messages pass.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace lumi::platform {

void StderrMessageSink::show(const QString& caption, const QString& text, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// There is no beep on standard error.
void StderrMessageSink::beep() {}

namespace {
StderrMessageSink g_stderrSink;
MessageSink* g_sink = &g_stderrSink;
} // namespace

MessageSink& messages() { return *g_sink; }

// Passing null falls back to the built-in sink, so messages() always has a target.
void setMessageSink(MessageSink* sink) { g_sink = sink ? sink : &g_stderrSink; }

} // namespace lumi::platform
