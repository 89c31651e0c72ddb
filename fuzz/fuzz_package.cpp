// The package reader: a program file's trailer or header, its member lengths, the archive copied out.
#include "FuzzSupport.h"
#include "launcher/PackageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    QFile program(lumi::fuzz::asFile(QStringLiteral("program"), data, size));
    if (!program.open(QIODevice::ReadOnly))
        return 0;
    const QString folder = lumi::fuzz::scratch().filePath(QStringLiteral("work")) + u'/';
    QDir().mkpath(folder);
    try {
        lumi::launcher::programKind(program);
        const auto where = lumi::launcher::locatePackage(program);
        if (where.offset < where.end)
            lumi::launcher::writePackageMembers(program, where, folder);
    } catch (const lumi::launcher::LauncherError&) {
    }
    QFile::remove(folder + QStringLiteral("QMBZARC.ZIP"));
    return 0;
}
