/*
 * ShowStream walks a byte array with a position. readRaw tolerates a short read, while readBlock,
 * readValueType and readString throw ShowReadError when there is not enough data or the type tag
 * is wrong. String lists are tagged values: a list marker, strings each with a type byte and a
 * length, and a null marker. fromAnsi and toAnsi convert between single-byte text and QString.
 */
#include "show/ShowStream.h"

#include <array>

namespace lumi::show {

namespace {
// Type tags that open each value. vaNull also ends a list.
constexpr quint8 vaNull = 0x00;
constexpr quint8 vaList = 0x01;
constexpr quint8 vaString = 0x06;
constexpr quint8 vaLString = 0x0C;

const char* const kReadError = "Stream read error";
const char* const kInvalidValue = "Invalid property value";

// Windows-1252 code points for bytes 0x80..0x9F; 0 marks an unassigned byte (kept as the C1 control).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

// Each byte becomes one character. Bytes outside 0x80 to 0x9F keep their value as the code point,
// and bytes in that range take the table entry unless it is zero.
QString fromAnsi(const char* data, qsizetype size) {
    QString s(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = quint8(data[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
            c = kCp1252High[b - 0x80];
        s[i] = QChar(c);
    }
    return s;
}

// Characters below 0x100 become that byte. Higher ones are searched in the table, and anything not
// found becomes '?'.
QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        char b = '?';
        if (c < 0x100) {
            b = char(c);
        } else {
            for (size_t i = 0; i < kCp1252High.size(); ++i)
                if (kCp1252High[i] == c)
                    b = char(0x80 + i);
        }
        out.append(b);
    }
    return out;
}

qint64 ShowStream::readRaw(void* dst, qint64 n) {
    // Copies at most what remains, and a negative n copies nothing. The count is returned, so
    // callers must check it.
    const qint64 got = std::clamp<qint64>(remaining(), 0, std::max<qint64>(n, 0));
    if (got > 0)
        std::memcpy(dst, m_data.constData() + m_pos, size_t(got));
    m_pos += got;
    return got;
}

QByteArray ShowStream::readBlock(qint64 n) {
    // A view, not a copy: it throws instead of returning a short block.
    if (n < 0 || n > remaining())
        throw ShowReadError(kReadError);
    // A view into the file's bytes, valid as long as the stream.
    QByteArray block = QByteArray::fromRawData(m_data.constData() + m_pos, qsizetype(n));
    m_pos += n;
    return block;
}

quint8 ShowStream::readValueType() {
    if (atEnd())
        throw ShowReadError(kReadError);
    return quint8(m_data.at(m_pos++));
}

void ShowStream::readListBegin() {
    if (readValueType() != vaList)
        throw ShowReadError(kInvalidValue);
}

// Peeks without moving the position, so readListEnd can still consume the null tag.
bool ShowStream::endOfList() {
    if (atEnd())
        throw ShowReadError(kReadError);
    return quint8(m_data.at(m_pos)) == vaNull;
}

void ShowStream::readListEnd() {
    if (readValueType() != vaNull)
        throw ShowReadError(kInvalidValue);
}

// A vaString has a one-byte length and a vaLString a four-byte length in host order. For example,
// 06 03 'a' 'b' 'c' reads as "abc".
QString ShowStream::readString() {
    const quint8 type = readValueType();
    qint64 length = 0;
    if (type == vaString) {
        quint8 n = 0;
        if (readRaw(&n, 1) != 1)
            throw ShowReadError(kReadError);
        length = n;
    } else if (type == vaLString) {
        quint32 n = 0;
        if (readRaw(&n, 4) != 4)
            throw ShowReadError(kReadError);
        length = n;
    } else {
        throw ShowReadError(kInvalidValue);
    }
    // Checked against what remains before anything is allocated.
    if (length > remaining())
        throw ShowReadError(kReadError);
    const QString s = fromAnsi(m_data.constData() + m_pos, qsizetype(length));
    m_pos += length;
    return s;
}

// The list must hold exactly one string. A second one makes readListEnd throw.
QString ShowStream::readOneStringList() {
    readListBegin();
    QString s = readString();
    readListEnd();
    return s;
}

QStringList ShowStream::readStringList() {
    QStringList lines;
    readListBegin();
    while (!endOfList())
        lines.append(readString());
    readListEnd();
    return lines;
}

} // namespace lumi::show
