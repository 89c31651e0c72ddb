// Zip extraction of every entry of any archive into a scratch folder, which must hold only plain files
// of the archive's entries afterwards.
#include "FuzzSupport.h"
#include "launcher/WorkingFolder.h"
#include "platform/zip/ZipComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::setUp();
    const QString archive = lumi::fuzz::asFile(QStringLiteral("archive.zip"), data, size);
    const QString folder = lumi::fuzz::scratch().filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    lumi::zip::ZipComponent zip;
    zip.setExtractLimit(qint64(64) << 20);
    zip.setZipFileName(archive);
    zip.setExtrBaseDir(folder);
    zip.setFSpecArgs({QStringLiteral("*")});
    zip.Extract();
    zip.setZipFileName({});
    lumi::launcher::DeleteFolderFiles(folder);
    if (!QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        __builtin_trap(); // something other than a plain file was written
    return 0;
}
