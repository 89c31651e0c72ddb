#pragma once
// SHA-256 without any library: the portable launcher may only use the C library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumi::portable {

class Sha256 {
public:
    // `accelerated`: with the processor's SHA instructions where it has them, some ten times faster
    // (checking a cached runtime hashes ~300 MB on every start).
    explicit Sha256(bool accelerated = true);
    void add(const void* data, std::size_t size);
    std::array<std::uint8_t, 32> finish();

private:
    void blocks(const std::uint8_t* p, std::size_t count);

    std::uint32_t m_state[8];
    std::uint8_t m_buffer[64];
    std::size_t m_buffered = 0;
    std::uint64_t m_total = 0;
    bool m_accelerated;
};

std::string toHex(const std::array<std::uint8_t, 32>& digest);

} // namespace lumi::portable
