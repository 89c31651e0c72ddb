#pragma once
// The sub-commands of the bare player. Each parses its own arguments and returns the exit status.
#include "platform/qt/QtMessageSink.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace lumi::app {

int infoCommand(const QStringList& args);
int demoShowCommand(const QStringList& args);
int playCommand(const QStringList& args);
int packCommand(const QStringList& args);

// The run of a program with a show package attached: no arguments are read.
int runPackagedProgram(const QString& self);
// The bare program without a package and without arguments.
int noShowAttached();
// The application for runs with windows; offscreen when headless or without a display.
std::unique_ptr<QCoreApplication> makeWidgetApplication(int& argc, char** argv, bool headless);
int renderCommand(const QStringList& args);
int transitionCommand(const QStringList& args);
int exportCommand(const QStringList& args);

// Message boxes as windows, or on standard error when headless, for the lifetime of a run.
class InstalledMessageSink {
public:
    InstalledMessageSink() { platform::setMessageSink(&m_sink); }
    ~InstalledMessageSink() { platform::setMessageSink(nullptr); }

private:
    platform::QtMessageSink m_sink;
};

// Prints "lumi <command>: <message>" to standard error; returns 1 for `return fail(...)`.
int fail(const QString& command, const QString& message);
// Applies a `--dpi N` option to the display settings; false (after a message) when N is not a number.
bool applyDpiOption(const QString& command, const QString& value);

} // namespace lumi::app
