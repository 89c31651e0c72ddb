#pragma once
// The sub-commands of the bare player. Each parses its own arguments and returns the exit status.
#include <QStringList>

namespace lumi::app {

int infoCommand(const QStringList& args);
int demoShowCommand(const QStringList& args);
int transitionCommand(const QStringList& args);

// Prints "lumi <command>: <message>" to standard error; returns 1 for `return fail(...)`.
int fail(const QString& command, const QString& message);
// Applies a `--dpi N` option to the display settings; false (after a message) when N is not a number.
bool applyDpiOption(const QString& command, const QString& value);

} // namespace lumi::app
