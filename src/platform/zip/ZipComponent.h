#pragma once
// The zip component that the launcher and the player share: opens the show archive, lists its
// entries in archive order and extracts the entries named by `FSpecArgs` into `ExtrBaseDir`.
//
// Entries are written under their base name in lower case: every reader in this system opens an
// extracted file under its lower-cased name (the show's file-name parts are lower-cased), and the
// folder on disk is case-sensitive here.
//
// Threads: every operation takes the component's lock, so the main thread and the preloading thread
// may both use it. A caller that sets `FSpecArgs`, extracts and then reads the result holds `lock()`
// across the sequence, so that the other thread cannot interleave its own.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace lumi::zip {

// Progress kinds raised through OnProgress; the numbers are the component's.
enum ProgressKind : int {
    pkNewEntry = 0,  // FileName is the entry being extracted
    pkBytesDone = 1, // FileSize more bytes are written
    pkTotalSize = 4, // FileSize is the byte total of the pass that starts
};

// Result codes left in ErrCode.
enum ZipResult : int {
    zrOk = 0,
    zrNoArchive = 1,     // no archive is open (or it could not be opened)
    zrOpenFailed = 2,    // the archive file is not a readable zip archive
    zrReadFailed = 3,    // an entry could not be read (corrupt data, CRC error)
    zrWrongPassword = 4, // an encrypted entry and a password that does not open it
    zrCreateFailed = 5,  // the output file could not be written
    zrRefusedEntry = 6,  // an entry that is not a plain file with a usable name
    zrTooLarge = 7,      // an entry inflated past its limit, or the play past its total
    zrNothingToDo = 100, // no entry matched FSpecArgs, or every one that did was refused
};

using ProgressHandler = std::function<void(int kind, const QString& fileName, qint64 fileSize)>;

class ZipComponent {
public:
    // What one open archive may write in all (each entry counted once however often it is extracted
    // again), whatever its size.
    static constexpr qint64 DefaultExtractLimit = qint64(4) << 30;
    // Below that, an archive may write this many times its own size, but at least PlayFloor bytes.
    static constexpr qint64 PlayRatio = 100;
    static constexpr qint64 PlayFloor = qint64(256) << 20;
    // One entry may inflate to this many times its stored size, but at least EntryFloor bytes.
    static constexpr qint64 EntryRatio = 200;
    static constexpr qint64 EntryFloor = qint64(64) << 20;

    ZipComponent();
    ~ZipComponent();
    ZipComponent(const ZipComponent&) = delete;
    ZipComponent& operator=(const ZipComponent&) = delete;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(m_mutex); }
    // The same lock, for a caller that must wait for it with a time limit.
    std::recursive_mutex& mutex() const { return m_mutex; }

    // Where the platform's unzip library would be loaded from; kept for callers that read it back.
    QString DLLDirectory() const;
    void setDLLDirectory(const QString& folder);

    // Setting a path opens that archive (closing the previous one); an empty path closes it. A file that
    // cannot be opened leaves no archive open; the next Extract reports why.
    QString ZipFileName() const;
    void setZipFileName(const QString& path);
    // The stored names of the open archive's entries, in archive order.
    QStringList entryNames() const;

    QString ExtrBaseDir() const;
    void setExtrBaseDir(const QString& folder);

    // Patterns (`*`, `?`) or plain entry names; emptied by every Extract.
    QStringList FSpecArgs() const;
    void setFSpecArgs(const QStringList& patterns);
    void addFSpecArg(const QString& pattern);
    void clearFSpecArgs();

    // Used only for entries with traditional zip encryption.
    QByteArray Password() const;
    void setPassword(const QByteArray& password);

    // Raised on the thread that calls Extract, inside the call.
    void setOnProgress(ProgressHandler handler);

    // Bytes the open archive may write in all, over every Extract until another archive is opened
    // (the smaller of this and the archive's own bound above); an entry that goes past it fails.
    qint64 extractLimit() const;
    void setExtractLimit(qint64 bytes);
    // Bytes written since the archive was opened, each entry counted once at its latest size.
    qint64 extractedTotal() const;

    // Extracts every entry that matches FSpecArgs, in archive order; returns ErrCode.
    int Extract();
    // Files written by the last Extract.
    int extractedCount() const;
    // Entries skipped because they cannot be written safely (a link, an unusable name), one line each
    // with the reason, since the archive was opened. A skipped entry does not fail the pass.
    QStringList skippedEntries() const;

    int ErrCode() const;
    void setErrCode(int code);
    QString Message() const;

private:
    struct Archive;
    void fail(int code, const QString& message);
    int extractEntry(qint64 index, const QString& storedName);
    QString refusalReason(qint64 index, const QString& storedName) const;
    qint64 entryLimit(qint64 index) const;

    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<Archive> m_archive;
    QString m_dllDirectory;
    QString m_zipFileName;
    QString m_extrBaseDir;
    QStringList m_fspecArgs;
    QByteArray m_password;
    ProgressHandler m_onProgress;
    qint64 m_extractLimit = DefaultExtractLimit;
    int m_extracted = 0;
    int m_errCode = zrOk;
    QString m_message;
    // Why the last setZipFileName left no archive open.
    int m_openCode = zrNoArchive;
    QString m_openMessage;
};

} // namespace lumi::zip
