// The preview inside a DOS binary EPS file: a TIFF or a Windows metafile.
#include "platform/image/ByteReader.h"
#include "platform/image/OwnReaders.h"

namespace lumi::platform::image {

// Thirty bytes or more, so the four 32-bit fields read from offset 12 are never past the end.
bool isEpsBinary(const QByteArray& bytes) { return bytes.size() >= 30 && bytes.startsWith("\xC5\xD0\xD3\xC6"); }

Decoded decodeEpsPreview(const QByteArray& bytes) {
    ByteReader header(bytes, 12);
    const std::uint32_t metafileOffset = header.le32();
    const std::uint32_t metafileLength = header.le32();
    const std::uint32_t tiffOffset = header.le32();
    const std::uint32_t tiffLength = header.le32();
    // Compared in 64 bits so offset plus length cannot wrap. A zero length or a range outside the
    // file gives an empty slice, read as absent; e.g. offset 100, length 50 in a 120-byte file
    // fails because 50 > 20.
    const auto slice = [&](std::uint32_t offset, std::uint32_t length) -> QByteArray {
        if (length == 0 || offset > std::uint64_t(bytes.size()) || length > std::uint64_t(bytes.size()) - offset)
            return {};
        return bytes.mid(qsizetype(offset), qsizetype(length));
    };
    // A TIFF range that fits wins; if that TIFF fails to decode, its failure is returned without
    // trying the metafile.
    if (const QByteArray tiff = slice(tiffOffset, tiffLength); !tiff.isEmpty())
        return decodeTiff(tiff);
    if (const QByteArray metafile = slice(metafileOffset, metafileLength); !metafile.isEmpty())
        return decodeMetafile(metafile);
    return Decoded::failure(QStringLiteral("the Encapsulated PostScript file holds no readable preview"));
}

} // namespace lumi::platform::image
