#pragma once
// The sub-commands of the bare player. Each reads its arguments with its own table (CommandLine.h),
// starts the Qt application it needs and returns the exit status.
#include "platform/qt/QtMessageSink.h"

#include <QStringList>

namespace lumi::app {

int infoCommand(const QStringList& args);
int demoShowCommand(const QStringList& args);
int playCommand(const QStringList& args);
int packCommand(const QStringList& args);
int renderCommand(const QStringList& args);
int transitionCommand(const QStringList& args);
int exportCommand(const QStringList& args);

// The run of a program with a show package attached: no arguments are read.
int runPackagedProgram(const QString& self);
// The bare program without a package and without arguments.
int noShowAttached();

// Message boxes as windows, or on standard error when headless, for the lifetime of a run.
class InstalledMessageSink {
public:
    InstalledMessageSink() { platform::setMessageSink(&m_sink); }
    ~InstalledMessageSink() { platform::setMessageSink(nullptr); }

private:
    platform::QtMessageSink m_sink;
};

} // namespace lumi::app
