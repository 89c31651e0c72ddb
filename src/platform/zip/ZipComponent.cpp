// libzip stays in this file: its errors become the component's codes and messages here.
#include "platform/zip/ZipComponent.h"

#include "platform/RegularFile.h"
#include "platform/zip/ArchivePassword.h"
#include "platform/zip/NameMatch.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace lumi::zip {

// One open archive: the libzip handle, every entry's stored name by index, the archive's size on
// disk, and what the extractions have done so far.
struct ZipComponent::Archive {
    zip_t* handle = nullptr;
    // An entry whose name libzip cannot give is kept as an empty string, so positions still match
    // entry indexes.
    QStringList names;
    qint64 fileSize = 0;
    // Bytes each entry wrote when last extracted: what the play now has on disk at most.
    std::map<qint64, qint64> written;
    // Distinct refusal reasons, kept for as long as this archive is open, so they build up over
    // several Extract calls.
    QStringList skipped;
    qint64 writtenTotal() const {
        qint64 total = 0;
        for (const auto& [index, bytes] : written)
            total += bytes;
        return total;
    }
    ~Archive() {
        // zip_discard closes the read-only handle without writing anything back.
        if (handle) zip_discard(handle);
    }
};

namespace {

constexpr qint64 kChunk = 64 * 1024;

QString libzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool isSymlinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    // Unix external attributes hold the file mode in their upper 16 bits. An entry whose
    // attributes cannot be read is not treated as a link.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A file created beside its final name and renamed over it once complete, so that a failed or
// refused entry never leaves a half-written file under the name a reader opens.
class PartFile {
public:
    explicit PartFile(const QString& finalPath) : m_final(QFile::encodeName(finalPath)) {
        // Up to eight random names are tried. O_EXCL makes each a new file, and O_NOFOLLOW refuses
        // a link at that path. Any error other than EEXIST stops the attempts.
        for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
            // The random number is written in hex without leading zeros, so at most eight digits
            // follow ".part".
            m_part = m_final + ".part" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
            m_fd = ::open(m_part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) m_error = errno;
    }
    ~PartFile() {
        if (m_fd >= 0) ::close(m_fd);
        // Any part file that was not committed is removed, whether writing failed or the entry was
        // refused partway.
        if (!m_done && !m_part.isEmpty()) ::unlink(m_part.constData());
    }
    bool ok() const { return m_fd >= 0; }
    int error() const { return m_error; }
    bool write(const char* data, qint64 size) {
        if (platform::writeAll(m_fd, data, size))
            return true;
        m_error = errno;
        return false;
    }
    bool commit() {
        const int fd = m_fd;
        // The descriptor is cleared before close, so the destructor never closes it a second time.
        m_fd = -1;
        // When the close or the rename fails, m_done stays false and the destructor removes the
        // part file.
        if (::close(fd) != 0 || ::rename(m_part.constData(), m_final.constData()) != 0) {
            m_error = errno;
            return false;
        }
        m_done = true;
        return true;
    }

private:
    QByteArray m_final;
    QByteArray m_part;
    int m_fd = -1;
    int m_error = 0;
    bool m_done = false;
};

} // namespace

// The password starts as the build's archive password until setPassword changes it.
ZipComponent::ZipComponent() : m_password(defaultArchivePassword()) {}

ZipComponent::~ZipComponent() = default;

QString ZipComponent::DLLDirectory() const {
    // Each accessor holds lock() while it runs; Extract holds it for a whole pass, so calls from
    // other threads wait for the pass to end.
    auto guard = lock();
    return m_dllDirectory;
}

void ZipComponent::setDLLDirectory(const QString& folder) {
    auto guard = lock();
    m_dllDirectory = folder;
}

QString ZipComponent::ZipFileName() const {
    auto guard = lock();
    return m_zipFileName;
}

void ZipComponent::setZipFileName(const QString& path) {
    auto guard = lock();
    // Any earlier archive is closed first. The code and message set next are what Extract reports
    // while no archive is open; an empty path leaves it at that.
    m_archive.reset();
    m_zipFileName = path;
    m_openCode = zrNoArchive;
    m_openMessage = QStringLiteral("No zip archive is open");
    if (path.isEmpty()) return;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za) {
        m_openCode = zrOpenFailed;
        // A failed open is remembered, and Extract reports it.
        m_openMessage = QStringLiteral("Cannot open the archive %1: %2").arg(path, libzipText(error));
        return;
    }
    auto archive = std::make_unique<Archive>();
    archive->handle = za;
    // The archive's size on disk sets the play's limit in entryLimit.
    archive->fileSize = QFileInfo(path).size();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        archive->names.append(name ? QString::fromUtf8(name) : QString());
    }
    m_archive = std::move(archive);
}

QStringList ZipComponent::entryNames() const {
    auto guard = lock();
    return m_archive ? m_archive->names : QStringList();
}

QString ZipComponent::ExtrBaseDir() const {
    auto guard = lock();
    return m_extrBaseDir;
}

void ZipComponent::setExtrBaseDir(const QString& folder) {
    auto guard = lock();
    m_extrBaseDir = folder;
}

QStringList ZipComponent::FSpecArgs() const {
    auto guard = lock();
    return m_fspecArgs;
}

void ZipComponent::setFSpecArgs(const QStringList& patterns) {
    auto guard = lock();
    m_fspecArgs = patterns;
}

void ZipComponent::addFSpecArg(const QString& pattern) {
    auto guard = lock();
    m_fspecArgs.append(pattern);
}

void ZipComponent::clearFSpecArgs() {
    auto guard = lock();
    m_fspecArgs.clear();
}

QByteArray ZipComponent::Password() const {
    auto guard = lock();
    return m_password;
}

void ZipComponent::setPassword(const QByteArray& password) {
    auto guard = lock();
    m_password = password;
}

void ZipComponent::setOnProgress(ProgressHandler handler) {
    auto guard = lock();
    m_onProgress = std::move(handler);
}

qint64 ZipComponent::extractLimit() const {
    auto guard = lock();
    return m_extractLimit;
}

void ZipComponent::setExtractLimit(qint64 bytes) {
    auto guard = lock();
    m_extractLimit = bytes;
}

int ZipComponent::extractedCount() const {
    auto guard = lock();
    return m_extracted;
}

qint64 ZipComponent::extractedTotal() const {
    auto guard = lock();
    return m_archive ? m_archive->writtenTotal() : 0;
}

QStringList ZipComponent::skippedEntries() const {
    auto guard = lock();
    return m_archive ? m_archive->skipped : QStringList();
}

int ZipComponent::ErrCode() const {
    auto guard = lock();
    return m_errCode;
}

void ZipComponent::setErrCode(int code) {
    auto guard = lock();
    m_errCode = code;
}

QString ZipComponent::Message() const {
    auto guard = lock();
    return m_message;
}

// Extract resets the code to zrOk, and after that only the first call of a pass records its code
// and message.
void ZipComponent::fail(int code, const QString& message) {
    // The first failure of a pass is the one reported.
    if (m_errCode != zrOk) return;
    m_errCode = code;
    m_message = message;
}

int ZipComponent::Extract() {
    auto guard = lock();
    // The patterns belong to this one pass: they are copied and then cleared, so the next pass
    // needs new ones.
    const QStringList patterns = m_fspecArgs;
    m_fspecArgs.clear();
    m_errCode = zrOk;
    m_message.clear();
    m_extracted = 0;
    if (!m_archive) {
        fail(m_openCode, m_openMessage);
        return m_errCode;
    }
    zip_t* za = m_archive->handle;

    struct Wanted {
        qint64 index;
        QString name;
    };
    std::vector<Wanted> wanted;
    qint64 total = 0;
    for (qsizetype i = 0; i < m_archive->names.size(); ++i) {
        const QString& name = m_archive->names[i];
        // No pattern, or only empty ones, matches nothing, and that leads to zrNothingToDo.
        if (name.endsWith(u'/') || !matchesAnyPattern(patterns, name))
            continue; // folder entries carry nothing: entries are written without folders
        wanted.push_back({qint64(i), name});
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(m_extractLimit) + 1));
    }
    if (wanted.empty()) {
        m_errCode = zrNothingToDo;
        m_message = QStringLiteral("No entry of the archive matches");
        return m_errCode;
    }
    // The progress handler runs while the lock is held.
    if (m_onProgress) m_onProgress(pkTotalSize, QString(), total);

    QString refused;
    for (const Wanted& w : wanted) {
        // One unusable entry must not stop the show: it is skipped and listed once.
        if (const QString reason = refusalReason(w.index, w.name); !reason.isEmpty()) {
            if (!m_archive->skipped.contains(reason))
                m_archive->skipped.append(reason);
            if (refused.isEmpty())
                refused = reason;
            continue;
        }
        const int code = extractEntry(w.index, w.name);
        if (code == zrOk)
            ++m_extracted;
        else
            break; // a broken archive or folder, or the play's limit: later entries would fail too
    }
    // When every matching entry was refused, the pass reports zrNothingToDo with the first reason.
    // If any entry was extracted, the refusals appear only in skipped.
    if (m_errCode == zrOk && m_extracted == 0 && !refused.isEmpty()) {
        m_errCode = zrNothingToDo;
        m_message = refused;
    }
    return m_errCode;
}

QString ZipComponent::refusalReason(qint64 index, const QString& storedName) const {
    // The name is checked on its base name, the name the entry would be written under.
    if (const QString reason = unsafeNameReason(entryBaseName(storedName)); !reason.isEmpty())
        return QStringLiteral("Refused the entry \"%1\": %2").arg(storedName, reason);
    if (isSymlinkEntry(m_archive->handle, zip_uint64_t(index)))
        return QStringLiteral("Refused the entry \"%1\": a symbolic link").arg(storedName);
    return {};
}

// The most this entry may write now: its own bound by stored size, and what the play has left.
qint64 ZipComponent::entryLimit(qint64 index) const {
    // The play's limit is the lower of the extract limit and the archive's size times PlayRatio,
    // though never below PlayFloor. For example, if that works out to 100 MB and the other entries
    // have already written 90 MB, this entry gets at most 10 MB, whatever its own bound.
    const qint64 playLimit = std::min(m_extractLimit, std::max(PlayFloor, m_archive->fileSize * PlayRatio));
    qint64 others = m_archive->writtenTotal();
    // This entry's own earlier write is left out, because extracting it again replaces that write.
    if (const auto it = m_archive->written.find(index); it != m_archive->written.end())
        others -= it->second;
    qint64 own = m_extractLimit;
    zip_stat_t st;
    if (zip_stat_index(m_archive->handle, zip_uint64_t(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_COMP_SIZE))
        own = std::min(
            own, std::max(EntryFloor, qint64(std::min<zip_uint64_t>(st.comp_size, 1ull << 40)) * EntryRatio));
    // When other entries have already used up the play's limit, the result is 0, so the first byte
    // read goes over it.
    return std::max<qint64>(0, std::min(own, playLimit - others));
}

int ZipComponent::extractEntry(qint64 index, const QString& storedName) {
    zip_t* za = m_archive->handle;
    if (m_onProgress) m_onProgress(pkNewEntry, storedName, 0);
    const qint64 limit = entryLimit(index);
    qint64 inflated = 0;

    // An encryption method the library cannot decrypt is refused before opening: the library leaks
    // what it set up for such an entry when it fails to open it.
    zip_stat_t st;
    // The encryption method is checked before zip_fopen_index_encrypted is called.
    if (zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
        st.encryption_method != ZIP_EM_NONE && !zip_encryption_method_supported(st.encryption_method, 0)) {
        fail(zrReadFailed, QStringLiteral("Cannot read the entry \"%1\": %2")
                               .arg(storedName, libzipText(ZIP_ER_ENCRNOTSUPP)));
        return zrReadFailed;
    }
    zip_file_t* file = zip_fopen_index_encrypted(za, zip_uint64_t(index), 0,
                                                 m_password.isEmpty() ? nullptr : m_password.constData());
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(za));
        // The error is cleared, so it cannot leak into a later libzip call on this handle.
        zip_error_clear(za);
        if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) {
            fail(zrWrongPassword, QStringLiteral("Wrong password for the entry \"%1\"").arg(storedName));
            return zrWrongPassword;
        }
        fail(zrReadFailed,
             QStringLiteral("Cannot read the entry \"%1\": %2").arg(storedName, libzipText(code)));
        return zrReadFailed;
    }
    // The entry is written flat into the extraction folder under its lower-case base name, the
    // same rule every reader of that folder uses.
    const QString target = m_extrBaseDir + u'/' + extractedName(storedName);
    PartFile out(target);
    if (!out.ok()) {
        zip_fclose(file);
        fail(zrCreateFailed, QStringLiteral("Cannot create file %1: %2")
                                 .arg(target, QString::fromLocal8Bit(std::strerror(out.error()))));
        return zrCreateFailed;
    }
    std::vector<char> buffer(kChunk);
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(kChunk));
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file));
            zip_fclose(file);
            if (code == ZIP_ER_WRONGPASSWD) {
                fail(zrWrongPassword, QStringLiteral("Wrong password for the entry \"%1\"").arg(storedName));
                return zrWrongPassword;
            }
            fail(zrReadFailed,
                 QStringLiteral("Cannot read the entry \"%1\": %2").arg(storedName, libzipText(code)));
            return zrReadFailed;
        }
        if (n == 0) break;
        inflated += n;
        // The limit is checked before writing, so the part file never holds more than the limit.
        // The destructor of out then removes it.
        if (inflated > limit) {
            zip_fclose(file);
            fail(zrTooLarge, QStringLiteral("The entry \"%1\" inflates past %2 bytes, the most this show "
                                            "may still write to the disk (%3 bytes written so far)")
                                 .arg(storedName)
                                 .arg(limit)
                                 .arg(m_archive->writtenTotal()));
            return zrTooLarge;
        }
        if (!out.write(buffer.data(), n)) {
            zip_fclose(file);
            fail(zrCreateFailed, QStringLiteral("Cannot write file %1: %2")
                                     .arg(target, QString::fromLocal8Bit(std::strerror(out.error()))));
            return zrCreateFailed;
        }
        // The handler is told the size of each chunk, not the running total.
        if (m_onProgress) m_onProgress(pkBytesDone, storedName, n);
    }
    // Closing checks the CRC of what was inflated.
    if (const int rc = zip_fclose(file); rc != 0) {
        fail(zrReadFailed,
             QStringLiteral("Cannot read the entry \"%1\": %2").arg(storedName, libzipText(rc)));
        return zrReadFailed;
    }
    if (!out.commit()) {
        fail(zrCreateFailed, QStringLiteral("Cannot create file %1: %2")
                                 .arg(target, QString::fromLocal8Bit(std::strerror(out.error()))));
        return zrCreateFailed;
    }
    // The count is recorded only after the rename, so a failed entry leaves its earlier count as
    // it was.
    m_archive->written[index] = inflated;
    return zrOk;
}

} // namespace lumi::zip
