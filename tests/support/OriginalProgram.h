#pragma once
// A self-running show as the original platform packs it, for the tests that read such programs.
#include <QByteArray>
#include <QtEndian>

namespace lumi::test {

// A program of the original platform: "MZ", the package offset at byte 48, the package behind.
inline QByteArray originalProgram(const QByteArray& archive, const QByteArray& library = "UNZDLL-IMAGE") {
    QByteArray program("MZ");
    program.append(QByteArray(126, '\0'));
    qToLittleEndian(quint32(program.size()), program.data() + 48);
    program.append("8BYTESXX");
    char length[4];
    qToLittleEndian(quint32(library.size()), length);
    program.append(length, 4).append(library);
    qToLittleEndian(quint32(archive.size()), length);
    program.append(length, 4).append(archive);
    return program;
}

} // namespace lumi::test
