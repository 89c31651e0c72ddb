/*
 * Finds the player runtime appended to the program's own file and checks it before anything reads
 * its files. locateRuntime opens the file and reads a 16-byte trailer at its end: an 8-byte
 * little-endian offset, then "LUMISHOW". At that offset sits a 12-byte "LUMIPACK" header whose
 * last 4 bytes give the member's length; the descriptor, member offset and length are stored in
 * RuntimeLocation. verifyRuntime needs a successful locateRuntime first: it hashes the member,
 * compares the digest stored in its header, and only then parses the index. Every read goes
 * through readAt.
 */
#include "portable/launcher/RuntimeLocation.h"

#include "portable/Sha256.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumi::portable {

namespace {

// Builds the value from the last byte down, so p[0] is the least significant: bytes {0x10, 0x02}
// with bytes = 2 give 0x0210.
std::uint64_t littleEndian(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

std::string missing(const std::string& program) {
    return "lumi: the player runtime is missing from " + program + "; copy the show again";
}
std::string cutShort(const std::string& program) {
    return "lumi: the player runtime in " + program + " is cut short; copy the show again";
}

} // namespace

bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<char*>(into);
    while (size > 0) {
        // pread leaves the descriptor's position alone; a short read just continues from where it
        // stopped.
        const ssize_t got = ::pread(fd, p, size, off_t(offset));
        // Zero means the file ended before `size` bytes arrived, which counts as failure like an
        // error.
        if (got <= 0)
            return false;
        p += got;
        size -= std::size_t(got);
        offset += std::uint64_t(got);
    }
    return true;
}

std::string ownProgramPath(const char* argv0) {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string takes exactly n bytes.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        return std::string(buffer, std::size_t(n));
    // A name with a slash already locates the file, absolute or relative to the working folder.
    if (argv0 && std::strchr(argv0, '/'))
        return argv0;
    if (const char* path = std::getenv("PATH"); argv0 && path) {
        std::string dirs = path;
        for (std::size_t start = 0; start <= dirs.size();) {
            // On the last entry find gives npos; clamping to the size makes end + 1 pass the size
            // and end the loop. The `<=` test still tries an empty last entry, as "/name". With
            // PATH "/usr/bin:/bin" it tries "/usr/bin/lumi", then "/bin/lumi".
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string candidate = dirs.substr(start, end - start) + "/" + argv0;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
    }
    return argv0 ? argv0 : "";
}

std::string locateRuntime(const std::string& program, RuntimeLocation& where) {
    where.program = program;
    where.fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (where.fd < 0)
        return "lumi: cannot read " + program;
    // A failed lseek gives -1, which the size < 16 test below also rejects.
    const off_t size = ::lseek(where.fd, 0, SEEK_END);
    unsigned char trailer[16];
    if (size < 16 || !readAt(where.fd, trailer, 16, std::uint64_t(size) - 16) ||
        std::memcmp(trailer + 8, "LUMISHOW", 8) != 0)
        return "lumi: there is no show attached to " + program;
    const std::uint64_t end = std::uint64_t(size) - 16;
    const std::uint64_t package = littleEndian(trailer, 8);
    unsigned char header[12]; // "LUMIPACK", then the runtime member's length
    // package > end is tested first so that end - package cannot wrap around.
    if (package > end || end - package < 12 || !readAt(where.fd, header, 12, package) ||
        std::memcmp(header, "LUMIPACK", 8) != 0)
        return cutShort(program);
    where.offset = package + 12;
    where.length = littleEndian(header + 8, 4);
    // A zero length is reported as a missing runtime rather than a cut-short one.
    if (where.length == 0)
        return missing(program);
    // Compared by subtraction so that offset + length cannot overflow.
    if (where.length > end - where.offset)
        return cutShort(program);
    return {};
}

std::string verifyRuntime(const RuntimeLocation& where, VerifiedRuntime& runtime) {
    unsigned char header[kRuntimeHeaderSize];
    // The header holds the 8-byte magic, the 32-byte digest at byte 8 and the 4-byte index length
    // at byte 40.
    if (where.length < kRuntimeHeaderSize || !readAt(where.fd, header, sizeof header, where.offset))
        return cutShort(where.program);
    if (std::memcmp(header, kRuntimeMagic, 8) != 0)
        return missing(where.program);
    const std::uint64_t indexLength = littleEndian(header + 40, 4);
    if (indexLength > where.length - kRuntimeHeaderSize)
        return cutShort(where.program);

    Sha256 hash;
    // The digest covers the index length field, the index and the data, but not the magic or the
    // digest itself.
    hash.add(header + 40, 4);
    std::string index(indexLength, '\0');
    if (!readAt(where.fd, index.data(), index.size(), where.offset + kRuntimeHeaderSize))
        return cutShort(where.program);
    hash.add(index.data(), index.size());
    runtime.dataOffset = where.offset + kRuntimeHeaderSize + indexLength;
    runtime.dataLength = where.length - kRuntimeHeaderSize - indexLength;
    // One 1 MiB buffer, reused for every chunk of the data.
    std::vector<char> chunk(1 << 20);
    for (std::uint64_t done = 0; done < runtime.dataLength;) {
        const std::size_t take =
            std::size_t(std::min<std::uint64_t>(chunk.size(), runtime.dataLength - done));
        if (!readAt(where.fd, chunk.data(), take, runtime.dataOffset + done))
            return cutShort(where.program);
        hash.add(chunk.data(), take);
        done += take;
    }
    const auto digest = hash.finish();
    if (std::memcmp(digest.data(), header + 8, 32) != 0)
        return "lumi: the player runtime in " + where.program +
               " is damaged (its checksum does not match); copy the show again";
    // The index is parsed only once the digest has matched.
    if (!parseIndex(index, runtime.files))
        return "lumi: the player runtime in " + where.program + " has a bad file list; copy the show again";
    runtime.digest = toHex(digest);
    return {};
}

} // namespace lumi::portable
