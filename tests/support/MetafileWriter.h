#pragma once
// Windows metafiles built from the record layout for tests: the placeable header, the metafile
// header, records.
#include <QByteArray>
#include <initializer_list>

namespace lumi::test {

struct Wmf {
    QByteArray records;
    void u16(int v) { records.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
    void u32(quint32 v) {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    // A record: size in words, function, parameters (16-bit words), then raw bytes padded to a word.
    void record(int function, std::initializer_list<int> params, QByteArray bytes = {}) {
        if (bytes.size() % 2)
            bytes.append('\0');
        u32(quint32(3 + params.size() + bytes.size() / 2));
        u16(function);
        for (int p : params)
            u16(p);
        records.append(bytes);
    }
    // The file: placeable header for a `w` x `h` logical box at 96 units per inch, header, records, end.
    QByteArray file(int w, int h) const {
        Wmf out;
        out.u32(0x9AC6CDD7);
        out.u16(0);
        out.u16(0), out.u16(0), out.u16(w), out.u16(h);
        out.u16(96);
        out.u32(0);
        out.u16(0);
        out.u16(1), out.u16(9), out.u16(0x300);
        out.u32(quint32(9 + records.size() / 2 + 3));
        out.u16(4);
        out.u32(64);
        out.u16(0);
        out.records.append(records);
        out.record(0, {});
        return out.records;
    }
};

// A 160 x 100 drawing: a filled rectangle, an ellipse and a line of bold text.
inline QByteArray drawingWithText() {
    Wmf wmf;
    wmf.record(0x020B, {0, 0});
    wmf.record(0x020C, {100, 160});
    wmf.record(0x02FC, {0, 0x8040, 0x0020, 0}); // solid brush 0x00208040
    wmf.record(0x012D, {0});
    wmf.record(0x041B, {90, 150, 10, 10});
    wmf.record(0x02FA, {0, 3, 0, 0x00FF, 0}); // red pen, 3 wide
    wmf.record(0x012D, {1});
    wmf.record(0x0418, {80, 140, 20, 20});
    // CreateFontIndirect: height -24, weight 700, the rest zero, then the face name.
    wmf.record(0x02FB, {-24 & 0xFFFF, 0, 0, 0, 700, 0, 0, 0, 0}, QByteArray("Liberation Sans", 16));
    wmf.record(0x012D, {2});
    wmf.record(0x0209, {0xFFFF, 0x00FF}); // white text
    wmf.record(0x0521, {5}, QByteArray("Hello") + QByteArray("\0", 1) + QByteArray("\x28\0\x18\0", 4));
    return wmf.file(160, 100);
}

} // namespace lumi::test
