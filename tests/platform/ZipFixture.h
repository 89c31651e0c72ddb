#pragma once
// Writes zip archives for tests with libzip itself: plain, deflated, encrypted and hostile entries.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace lumi::test {

struct ZipEntry {
    QString name;
    QByteArray data;
    QByteArray password = {}; // non-empty: traditional zip encryption
    bool symlink = false;     // marked as a Unix symbolic link whose target is `data`
};

inline void writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr) << "zip_open " << error;
    for (const ZipEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index =
            zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << zip_strerror(za);
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        if (!e.password.isEmpty()) {
            ASSERT_EQ(
                zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, e.password.constData()),
                0);
        }
        if (e.symlink)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Whether `password` gets past the check byte of the traditional encryption header of entry `name`.
// The header is random and holds one check byte, so about one wrong password in 256 gets past it.
inline bool passesPasswordCheck(const QString& path, const char* name, const QByteArray& password) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return false;
    zip_file_t* file = zip_fopen_encrypted(za, name, 0, password.constData());
    const bool passed = file != nullptr;
    if (file)
        zip_fclose(file);
    zip_discard(za);
    return passed;
}

// Writes `entries` to `path` until its entry `name` lets `password` past the check byte (or not, as
// `passes` says). The encryption header is random and about one wrong password in 256 gets past, so
// false after 20000 tries is a chance of e^-78.
inline bool writeZipWhere(const QString& path, const std::vector<ZipEntry>& entries, const char* name,
                          const QByteArray& password, bool passes) {
    for (int tries = 0; tries < 20000; ++tries) {
        writeZip(path, entries);
        if (passesPasswordCheck(path, name, password) == passes)
            return true;
    }
    return false;
}

inline QByteArray zipBytes(const QString& scratchPath, const std::vector<ZipEntry>& entries) {
    writeZip(scratchPath, entries);
    QFile f(scratchPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace lumi::test
