// The build's own check of the dependency direction, run on small projects: header-only libraries
// of three layers, configured and built with the real CMake functions.
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::test {

namespace {

// Exit status, or −1 after a crash, with standard output and standard error merged in their order.
struct Step {
    int status;
    QString output;
};

// Runs the CMake named by LUMI_CMAKE, waits with no time limit and merges both channels so a
// message is found wherever CMake prints it; an abnormal exit becomes −1 so it never reads as
// success.
Step cmake(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LUMI_CMAKE), args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// configures and builds give the expected outcome of each step; builds is not looked at when
// configures is false, since the build then never runs.
struct LayeringCase {
    const char* what;
    const char* playerDeps;     // what lumi_player links
    const char* platformHeader; // includes of src/platform/Clock.h
    const char* playerHeader;   // includes of src/player/Core.h
    const char* extraCMake;
    bool configures;
    bool builds;
    const char* message; // in the failing step's output (CMake wraps it; spaces are compared simplified)
};

class Layering : public ::testing::TestWithParam<LayeringCase> {};

} // namespace

// Writes a three-layer project (show links platform, player links what the case names), configures
// it, and when configuring should succeed, builds it; each step must succeed or fail as the case
// says, and a failure must carry the case's message.
TEST_P(Layering, FailsOnlyAgainstTheDirection) {
    const LayeringCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    for (const char* folder : {"src/platform", "src/show", "src/player"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    // The real LumiLibrary.cmake is included from the source tree; the case's extra CMake comes
    // before lumi_check_layers(), so a link it adds exists when the check is called.
    writeFile(root.filePath("CMakeLists.txt"),
              QStringLiteral("cmake_minimum_required(VERSION 3.25)\n"
                             "project(layering NONE)\n"
                             "include(%1/cmake/LumiLibrary.cmake)\n"
                             "lumi_layers(platform show player)\n"
                             "lumi_library(lumi_platform platform)\n"
                             "lumi_library(lumi_show show DEPS lumi_platform)\n"
                             "lumi_library(lumi_player player DEPS %2)\n"
                             "%3\n"
                             "lumi_check_layers()\n")
                  .arg(QStringLiteral(LUMI_SOURCE_DIR), QString::fromLatin1(c.playerDeps),
                       QString::fromLatin1(c.extraCMake))
                  .toUtf8());
    writeFile(root.filePath("src/platform/Clock.h"), QByteArray("#pragma once\n") + c.platformHeader);
    // Allowed in every case: lumi_show links lumi_platform.
    writeFile(root.filePath("src/show/Slide.h"), "#pragma once\n#include \"platform/Clock.h\"\n");
    writeFile(root.filePath("src/player/Core.h"), QByteArray("#pragma once\n") + c.playerHeader);

    const QString build = root.filePath("build");
    const Step configure =
        cmake({"-S", dir.path(), "-B", build, "-G", QStringLiteral(LUMI_GENERATOR),
               QStringLiteral("-DCMAKE_MAKE_PROGRAM=%1").arg(QStringLiteral(LUMI_MAKE_PROGRAM))});
    EXPECT_EQ(configure.status == 0, c.configures) << c.what << "\n" << configure.output.toStdString();
    // A configure failure ends the case; there is nothing to build.
    if (!c.configures) {
        EXPECT_TRUE(configure.output.simplified().contains(QString::fromLatin1(c.message)))
            << configure.output.toStdString();
        return;
    }
    // The include cases configure but fail here, so the header check runs as part of the build.
    const Step made = cmake({"--build", build});
    EXPECT_EQ(made.status == 0, c.builds) << c.what << "\n" << made.output.toStdString();
    if (!c.builds) {
        EXPECT_TRUE(made.output.simplified().contains(QString::fromLatin1(c.message)))
            << made.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layering,
    ::testing::Values(
        // Headers of what a library links, directly or through another, are fine.
        LayeringCase{"downward", "lumi_show", "",
                     "#include \"show/Slide.h\"\n#include \"platform/Clock.h\"\n", "", true, true, ""},
        LayeringCase{
            "upward include", "lumi_show", "#include \"player/Core.h\"\n", "", "", true, false,
            "src/platform/Clock.h includes player/Core.h, but lumi_platform does not link lumi_player"},
        // Below it, but not linked.
        LayeringCase{"unlinked include", "lumi_platform", "", "#include \"show/Slide.h\"\n", "", true, false,
                     "src/player/Core.h includes show/Slide.h, but lumi_player does not link lumi_show"},
        LayeringCase{"upward link", "lumi_show", "", "",
                     "target_link_libraries(lumi_platform INTERFACE lumi_player)", false, false,
                     "lumi_platform (src/platform) links lumi_player (src/player), which sits above it"}),
    [](const ::testing::TestParamInfo<LayeringCase>& info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so spaces in
        // "what" become underscores.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

} // namespace lumi::test
