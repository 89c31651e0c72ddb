/*
 * Keeps a reference to the caller's bytes and a cursor; each multi-byte read is built from u8, so
 * bytes past the end read as zero and the failed flag, once set, stays set. Callers can read a run
 * of fields and test failed once afterwards.
 */
#pragma once
// Bounds-checked reading of little- and big-endian fields; reading past the end sets `failed`.
#include <QByteArray>
#include <cstdint>

namespace lumi::platform::image {

class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes, qsizetype position = 0) : m_bytes(bytes), m_position(position) {}

    bool failed() const { return m_failed; }
    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_position <= m_bytes.size() ? m_bytes.size() - m_position : 0; }
    // Seeking to exactly the end is allowed; beyond it, or before the start, only the flag changes
    // and the position stays where it was.
    void seek(std::int64_t position) {
        if (position < 0 || position > m_bytes.size())
            m_failed = true;
        else
            m_position = qsizetype(position);
    }
    void skip(std::int64_t n) { seek(m_position + n); }

    std::uint8_t u8() {
        if (m_position >= m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        return std::uint8_t(m_bytes[m_position++]);
    }
    std::uint16_t le16() { const std::uint16_t a = u8(); return std::uint16_t(a | u8() << 8); }
    std::uint16_t be16() { const std::uint16_t a = u8(); return std::uint16_t(a << 8 | u8()); }
    std::uint32_t le32() { const std::uint32_t a = le16(); return a | std::uint32_t(le16()) << 16; }
    std::uint32_t be32() { const std::uint32_t a = be16(); return a << 16 | be16(); }
    std::int16_t sbe16() { return std::int16_t(be16()); }
    std::int16_t sle16() { return std::int16_t(le16()); }

private:
    // Only a reference is held, so the array must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_position;
    bool m_failed = false;
};

} // namespace lumi::platform::image
