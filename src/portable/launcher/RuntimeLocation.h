#pragma once
// Finding the runtime member in the program's own file, and checking it before anything is unpacked.
#include "portable/RuntimeMember.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumi::portable {

struct RuntimeLocation {
    std::string program; // the package file: this program
    int fd = -1;
    std::uint64_t offset = 0; // where the runtime member starts
    std::uint64_t length = 0;
};

// Reads exactly `size` bytes at `offset`; false when the file ends first or reading fails.
bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset);

// The program's own file: /proc/self/exe, or argv[0] where /proc is not mounted.
std::string ownProgramPath(const char* argv0);

// Opens `program` and finds its runtime member; empty on success, else the one line to show.
std::string locateRuntime(const std::string& program, RuntimeLocation& where);

struct VerifiedRuntime {
    std::string digest; // hex SHA-256 of the member, names its cache folder
    std::vector<RuntimeFile> files;
    std::uint64_t dataOffset = 0; // the compressed file bytes, in the program file
    std::uint64_t dataLength = 0;
};

// Hashes the whole member and reads its index; empty on success, else the one line to show.
std::string verifyRuntime(const RuntimeLocation& where, VerifiedRuntime& runtime);

} // namespace lumi::portable
