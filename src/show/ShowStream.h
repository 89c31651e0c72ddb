#pragma once
// Reading a show file front to back. Plain fields read what is there: a field cut short by the end
// of the file is left partly filled (its low bytes), as a short read of a file stream leaves it.
// String lists follow the class library's stream reader: a wrong marker or value type, or a list
// running past the end, raises ShowReadError.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace lumi::show {

class ShowReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stored strings are ANSI (Windows-1252).
QString fromAnsi(const char* data, qsizetype size);
QByteArray toAnsi(const QString& text);

class ShowStream {
public:
    explicit ShowStream(QByteArray data) : m_data(std::move(data)) {}

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_data.size(); }
    qint64 remaining() const { return size() - m_pos; }
    bool atEnd() const { return m_pos >= size(); }
    void seek(qint64 pos) { m_pos = std::clamp<qint64>(pos, 0, size()); }

    // Copies up to n bytes; returns how many were there.
    qint64 readRaw(void* dst, qint64 n);
    void skip(qint64 n) { m_pos = std::min<qint64>(m_pos + std::max<qint64>(n, 0), size()); }

    // A little-endian integer, bool, enum or double, read in place (partly at the end of the file).
    template <typename T> void read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (std::is_same_v<T, bool>) {
            quint8 b = value ? 1 : 0;
            readRaw(&b, 1);
            value = b != 0;
        } else {
            readRaw(&value, qint64(sizeof(T)));
        }
    }
    template <typename T> T read() {
        T value{};
        read(value);
        return value;
    }

    // Exactly n bytes, or ShowReadError (a block that must be whole, like a thumbnail bitmap). The block
    // shares the stream's memory: use it while the stream lives.
    QByteArray readBlock(qint64 n);

    void readListBegin();
    bool endOfList();
    void readListEnd();
    QString readString();
    // byte 0x01, one string value, byte 0x00
    QString readOneStringList();
    // byte 0x01, zero or more string values, byte 0x00
    QStringList readStringList();

private:
    quint8 readValueType();

    // Read-only: a write access would copy the whole file (and move the blocks handed out).
    const QByteArray m_data;
    qint64 m_pos = 0;
};

} // namespace lumi::show
