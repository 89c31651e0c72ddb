/*
 * Builds a new zip archive with libzip. Each member's file is added under its stored name, set to
 * deflate at level 9 and, when a password is given, to traditional PKWARE encryption. The file
 * data is read and written only when zip_close runs. Any failure after the archive is opened
 * discards it and leaves the reason in `error`.
 */
#include "platform/zip/ZipWriter.h"

#include <QFile>
#include <zip.h>

namespace lumi::zip {

namespace {

// The state pointer is the ArchiveOptions given at registration, so libzip's share done goes
// straight to its progress function.
void reportProgress(zip_t*, double share, void* state) {
    const auto* options = static_cast<const ArchiveOptions*>(state);
    options->progress(share);
}

} // namespace

bool writeArchive(const QString& path, const std::vector<ArchiveMember>& members,
                  const ArchiveOptions& options, QString* error) {
    int code = 0;
    // ZIP_TRUNCATE makes an existing file at the path start empty, so the archive holds only these
    // members.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return false;
    }
    // Every later failure goes through here: the message comes from the archive's own error state,
    // and zip_discard drops the unfinished archive without writing it.
    auto failWith = [&](const QString& what) {
        *error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(zip_strerror(za)));
        zip_discard(za);
        return false;
    };
    for (const ArchiveMember& m : members) {
        zip_source_t* source = zip_source_file(za, QFile::encodeName(m.sourcePath).constData(), 0, -1);
        if (!source) return failWith(m.sourcePath);
        const zip_int64_t index =
            zip_file_add(za, m.storedName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add did not take is still the caller's, so it is freed here; once
        // added, the archive owns it.
        if (index < 0) {
            zip_source_free(source);
            return failWith(m.sourcePath);
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
            return failWith(m.sourcePath);
        if (!options.password.isEmpty() &&
            zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                    options.password.constData()) != 0)
            return failWith(m.sourcePath);
    }
    // Registered just before closing, with a precision of 0.01, so the handler is called about
    // once per hundredth of the work while zip_close writes.
    if (options.progress)
        zip_register_progress_callback_with_state(za, 0.01, reportProgress, nullptr,
                                                  const_cast<ArchiveOptions*>(&options));
    // The files are read here, when the archive is written.
    if (zip_close(za) != 0) return failWith(path);
    return true;
}

} // namespace lumi::zip
