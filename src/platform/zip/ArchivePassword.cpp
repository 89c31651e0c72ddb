/*
 * Returns the archive password that the build supplies as LUMI_ARCHIVE_PASSWORD, and the build
 * stops when that is undefined.
 */
#include "platform/zip/ArchivePassword.h"

#ifndef LUMI_ARCHIVE_PASSWORD
#error "LUMI_ARCHIVE_PASSWORD comes from the build (the CMake cache variable of the same name)"
#endif

namespace lumi::zip {

QByteArray defaultArchivePassword() {
    return QByteArray(LUMI_ARCHIVE_PASSWORD);
}

} // namespace lumi::zip
