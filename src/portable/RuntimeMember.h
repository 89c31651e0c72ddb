#pragma once
// The runtime member of a portable package: the player, its libraries, plugins and fonts.
//
//   [magic "LUMIRUN1"][SHA-256 of everything after it: 32 bytes][index length: u32 LE][index]
//   [one zstd stream: the files' bytes one after another, in index order]
//
// The index is text, one line a file: "<mode, octal> <size> <sha256, hex> <relative path>". Every file is
// checked against its line as it is written and again before a cached copy is used.
#include <cstdint>
#include <string>
#include <vector>

namespace lumi::portable {

inline constexpr char kRuntimeMagic[8] = {'L', 'U', 'M', 'I', 'R', 'U', 'N', '1'};
inline constexpr std::size_t kRuntimeHeaderSize = 8 + 32 + 4;
// The largest zstd window the launcher accepts (128 MiB): what it needs in memory to unpack.
inline constexpr int kRuntimeWindowLog = 27;

struct RuntimeFile {
    std::string path;
    unsigned mode = 0644;
    std::uint64_t size = 0;
    std::string sha256; // hex
};

std::string formatIndex(const std::vector<RuntimeFile>& files);
// False when a line is malformed or a path could leave the folder it is unpacked into.
bool parseIndex(const std::string& text, std::vector<RuntimeFile>& files);

} // namespace lumi::portable
