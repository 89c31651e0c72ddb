/*
 * Unpacks the runtime member into a folder and later checks such a folder. unpackRuntime reads the
 * compressed bytes from the package, decompresses them with zstd and hands them to FileSink, which
 * cuts the stream into the index's files in order, creates each below the folder without following
 * links, hashes it while writing and compares the hash when closing it. runtimeFilesIntact reopens
 * every listed file the same way, checks owner, size and hash, then walks the folder so no other
 * file may lie there.
 */
#include "portable/launcher/RuntimeFiles.h"

#include "portable/Sha256.h"

#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zstd.h>

namespace lumi::portable {

namespace {

// Opens `relative` below the folder `root` without following a link at any step.
int openBeneath(int root, const std::string& relative, int flags, bool makeFolders, mode_t mode = 0) {
    // A copy of root, so closing the descriptor of each step never closes the caller's.
    int dir = ::dup(root);
    std::size_t start = 0;
    for (std::size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = relative.substr(start, slash - start);
        if (makeFolders)
            ::mkdirat(dir, part.c_str(), 0700);
        // With O_NOFOLLOW and O_DIRECTORY a link at any step fails instead of leading elsewhere;
        // mkdirat errors go unchecked because this open decides. For "lib/gpu/x.so" it opens lib,
        // then gpu, then x.so.
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    const int fd = ::openat(dir, relative.c_str() + start, flags | O_NOFOLLOW | O_CLOEXEC, mode);
    ::close(dir);
    return fd;
}

bool writeAll(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, p, size);
        // A write returning 0 fails too, so the loop cannot spin.
        if (put <= 0)
            return false;
        p += put;
        size -= std::size_t(put);
    }
    return true;
}

// Feeds decompressed bytes into the files of the index, one after another.
class FileSink {
public:
    FileSink(int root, const std::vector<RuntimeFile>& files) : m_root(root), m_files(files) {}
    ~FileSink() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool put(const char* p, std::size_t size) {
        while (size > 0) {
            if (!openNext())
                return false;
            const RuntimeFile& file = m_files[m_index];
            // At most what the current file still lacks: with a 10-byte file holding 7 bytes and 5
            // bytes offered, 3 go to it, it is closed and checked, and the next file gets the
            // other 2.
            const std::size_t take = std::size_t(std::min<std::uint64_t>(size, file.size - m_written));
            if (!writeAll(m_fd, p, take))
                return fail("cannot write " + file.path);
            m_hash.add(p, take);
            m_written += take;
            p += take;
            size -= take;
            if (m_written == file.size && !closeCurrent())
                return false;
        }
        return true;
    }
    // Files of no size at the end still get written; true when every file came complete and intact.
    bool finish() {
        // A file still open here is shorter than its index line says.
        if (m_fd >= 0)
            return fail("the runtime ends early");
        for (; m_index < m_files.size();) {
            if (m_files[m_index].size != 0)
                return fail("the runtime ends early");
            if (!openCurrent() || !closeCurrent())
                return false;
        }
        return true;
    }
    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& text) {
        m_error = text;
        return false;
    }
    bool openCurrent() {
        const RuntimeFile& file = m_files[m_index];
        // O_EXCL fails on any name already there, such as a path listed twice; of the listed mode
        // only the owner's bits are kept.
        m_fd = openBeneath(m_root, file.path, O_WRONLY | O_CREAT | O_EXCL, true, file.mode & 0700);
        if (m_fd < 0)
            return fail("cannot create " + file.path);
        m_hash = Sha256();
        m_written = 0;
        return true;
    }
    // Opens the next file that takes bytes; empty files on the way are written as they are.
    bool openNext() {
        // Files of size 0 are created, checked and closed on the way, since no byte would ever
        // open them.
        while (m_fd < 0) {
            if (m_index >= m_files.size())
                return fail("the runtime holds more bytes than its file list");
            if (!openCurrent())
                return false;
            if (m_files[m_index].size == 0 && !closeCurrent())
                return false;
        }
        return true;
    }
    bool closeCurrent() {
        const RuntimeFile& file = m_files[m_index];
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed)
            return fail("cannot write " + file.path);
        if (toHex(m_hash.finish()) != file.sha256)
            return fail(file.path + " does not match its checksum");
        ++m_index;
        return true;
    }

    int m_root;
    const std::vector<RuntimeFile>& m_files;
    std::size_t m_index = 0;
    int m_fd = -1;
    std::uint64_t m_written = 0;
    Sha256 m_hash;
    std::string m_error;
};

// Every path below the folder that is not a folder, for spotting files that do not belong.
std::set<std::string>* g_found = nullptr;
// nftw's callback is a plain function and cannot capture, so the set and the length of the folder
// prefix reach it through these; two checks must not run at once.
std::size_t g_rootLength = 0;

} // namespace

std::string unpackRuntime(const RuntimeLocation& where, const VerifiedRuntime& runtime,
                          const std::string& folder) {
    const int root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0)
        return "cannot open " + folder;
    FileSink sink(root, runtime.files);
    ZSTD_DCtx* context = ZSTD_createDCtx();
    // Refuses frames that need a larger window than kRuntimeWindowLog, bounding the memory
    // unpacking takes.
    ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kRuntimeWindowLog);
    std::vector<char> in(ZSTD_DStreamInSize()), out(ZSTD_DStreamOutSize());
    std::string error;
    // Starts non-zero so that a member with no data bytes is reported as ending early;
    // ZSTD_decompressStream returns 0 only once a frame is complete and fully flushed.
    std::size_t last = 1;
    for (std::uint64_t done = 0; error.empty() && done < runtime.dataLength;) {
        const std::size_t take = std::size_t(std::min<std::uint64_t>(in.size(), runtime.dataLength - done));
        if (!readAt(where.fd, in.data(), take, runtime.dataOffset + done)) {
            error = "cannot read the runtime";
            break;
        }
        done += take;
        ZSTD_inBuffer input{in.data(), take, 0};
        while (error.empty() && input.pos < input.size) {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            last = ZSTD_decompressStream(context, &output, &input);
            if (ZSTD_isError(last))
                error = std::string("the runtime does not decompress: ") + ZSTD_getErrorName(last);
            else if (!sink.put(out.data(), output.pos))
                error = sink.error();
        }
    }
    ZSTD_freeDCtx(context);
    if (error.empty() && last != 0)
        error = "the runtime ends early";
    // On any error the files written so far stay in the folder for the caller to remove.
    if (error.empty() && !sink.finish())
        error = sink.error();
    ::close(root);
    return error;
}

bool runtimeFilesIntact(const VerifiedRuntime& runtime, const std::string& folder) {
    const int root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0)
        return false;
    bool intact = true;
    std::vector<char> chunk(1 << 20);
    for (const RuntimeFile& file : runtime.files) {
        const int fd = openBeneath(root, file.path, O_RDONLY, false);
        struct stat st;
        // Anything but a regular file of this user with the listed size fails before any hashing.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
            std::uint64_t(st.st_size) != file.size) {
            if (fd >= 0)
                ::close(fd);
            intact = false;
            break;
        }
        Sha256 hash;
        for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0;)
            hash.add(chunk.data(), std::size_t(got));
        ::close(fd);
        if (toHex(hash.finish()) != file.sha256) {
            intact = false;
            break;
        }
    }
    ::close(root);
    if (!intact)
        return false;

    // Nothing else may lie there: a stray library in the folder would be loaded before the system's.
    std::set<std::string> found;
    g_found = &found;
    g_rootLength = folder.size() + 1;
    // FTW_PHYS reports a link as an entry instead of following it, so a link counts as a stray
    // file; an index of 3 files plus an extra lib/x.so gives 4 entries and fails.
    const int walked = ::nftw(
        folder.c_str(),
        [](const char* name, const struct stat*, int type, struct FTW*) {
            if (type != FTW_D && type != FTW_DP)
                g_found->insert(std::string(name).substr(g_rootLength));
            return 0;
        },
        16, FTW_PHYS);
    g_found = nullptr;
    // Equal counts and every listed path present mean the folder holds exactly the listed files.
    if (walked != 0 || found.size() != runtime.files.size())
        return false;
    for (const RuntimeFile& file : runtime.files)
        if (!found.count(file.path))
            return false;
    return true;
}

} // namespace lumi::portable
