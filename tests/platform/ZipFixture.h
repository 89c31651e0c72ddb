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

inline QByteArray zipBytes(const QString& scratchPath, const std::vector<ZipEntry>& entries) {
    writeZip(scratchPath, entries);
    QFile f(scratchPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace lumi::test
