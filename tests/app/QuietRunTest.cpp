// The program writes no log: what its libraries would print on their own (FFmpeg about a picture's
// header, ALSA about a missing sound card, Qt about its environment) stays off standard error unless
// LUMI_DEBUG asks for it.
#include "gfx/ImageList.h"
#include "show/ShowWriter.h"
#include "show/SlideShow.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::show {
namespace {

struct ProgramRun {
    int status;
    QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(QuietRuns, NothingOnStandardErrorUnlessDebugging) {
    ASSERT_FALSE(qEnvironmentVariable("LUMI_BINARY").isEmpty());
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LUMI_DEBUG"));
    // This writer's PCX files carry no aspect ratio, which FFmpeg remarks on.
    ASSERT_EQ(runProgram(QStringLiteral("convert-im6.q16"),
                         {"-size", "40x30", "xc:green", dir.filePath("odd.pcx")}, env)
                  .status,
              0);
    ASSERT_EQ(runProgram(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.3", "-y", dir.filePath("tone.wav")},
                         env)
                  .status,
              0);

    gfx::ImageList thumbnails;
    TSlideShow showFile(nullptr, &thumbnails);
    auto* slide = new TSlide(&showFile);
    slide->FileName = dir.filePath(QStringLiteral("odd.pcx"));
    slide->Additional_Time = 300;
    slide->ForeSound.FileName = dir.filePath(QStringLiteral("tone.wav"));
    slide->ForeSound.Play_Sound = true;
    slide->InsertSlide(showFile, 0);
    WriteOptions options;
    options.mediaInShowFolder = true;
    const QString path = dir.filePath(QStringLiteral("quiet.bld"));
    QString error;
    ASSERT_TRUE(writeShowFile(showFile, path, options, &error)) << error.toStdString();

    const QString lumi = qEnvironmentVariable("LUMI_BINARY");
    const QStringList render{QStringLiteral("render"),  path,
                             QStringLiteral("--slide"), QStringLiteral("0"),
                             QStringLiteral("-o"),      dir.filePath(QStringLiteral("out.png"))};
    const ProgramRun rendered = runProgram(lumi, render, env);
    EXPECT_EQ(rendered.status, 0);
    EXPECT_TRUE(rendered.err.isEmpty()) << rendered.err.toStdString();
    // A real window on the offscreen platform, with sound through ALSA on a machine that may have no card.
    QProcessEnvironment noCard = env;
    noCard.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    noCard.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("alsa"));
    const ProgramRun played = runProgram(lumi, {QStringLiteral("play"), path}, noCard);
    EXPECT_EQ(played.status, 0);
    EXPECT_TRUE(played.err.isEmpty()) << played.err.toStdString();

    // Asked for, the libraries speak again.
    QProcessEnvironment debug = env;
    debug.insert(QStringLiteral("LUMI_DEBUG"), QStringLiteral("1"));
    EXPECT_TRUE(runProgram(lumi, render, debug).err.contains(QStringLiteral("pcx")))
        << "FFmpeg's remark is back";
}

} // namespace
} // namespace lumi::show
