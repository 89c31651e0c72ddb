#include "app/RuntimeMemberWriter.h"

#include "portable/RuntimeMember.h"
#include "portable/Sha256.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <zstd.h>

namespace lumi::app {

namespace {

// Level 3 packs the ~200 MB of libraries in a few seconds; level 12 saves under a tenth at twenty times
// the time.
constexpr int kCompressionLevel = 3;

// The program without its symbols and debug sections (the libraries come stripped already).
QByteArray strippedProgram(const QString& source, QString* error) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("lumi"));
    QProcess strip;
    strip.start(QStringLiteral("strip"),
                {QStringLiteral("--strip-unneeded"), QStringLiteral("-o"), out, source});
    const bool stripped = dir.isValid() && strip.waitForFinished(60000) && strip.exitCode() == 0;
    QFile file(stripped ? out : source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(source);
        return {};
    }
    return file.readAll();
}

QByteArray contentOf(const RuntimeSource& f, QString* error) {
    if (f.source.isEmpty())
        return f.content;
    if (f.program)
        return strippedProgram(f.source, error);
    QFile file(f.source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(f.source);
        return {};
    }
    return file.readAll();
}

} // namespace

QByteArray buildRuntimeMember(const std::vector<RuntimeSource>& files, RuntimeMemberStats* stats,
                              QString* error) {
    std::vector<portable::RuntimeFile> index;
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
    ZSTD_CCtx_setParameter(context, ZSTD_c_nbWorkers, 2);
    QByteArray data;
    QByteArray out(int(ZSTD_CStreamOutSize()), Qt::Uninitialized);
    auto feed = [&](const QByteArray& bytes, ZSTD_EndDirective mode) {
        ZSTD_inBuffer input{bytes.constData(), size_t(bytes.size()), 0};
        for (;;) {
            ZSTD_outBuffer output{out.data(), size_t(out.size()), 0};
            const size_t left = ZSTD_compressStream2(context, &output, &input, mode);
            if (ZSTD_isError(left))
                return false;
            data.append(out.constData(), qsizetype(output.pos));
            if (mode == ZSTD_e_end ? left == 0 : input.pos == input.size)
                return true;
        }
    };
    bool ok = true;
    for (const RuntimeSource& f : files) {
        const QByteArray bytes = contentOf(f, error);
        if (!error->isEmpty()) {
            ok = false;
            break;
        }
        portable::Sha256 hash;
        hash.add(bytes.constData(), size_t(bytes.size()));
        index.push_back({f.path.toStdString(), f.program ? 0755u : 0644u, quint64(bytes.size()),
                         portable::toHex(hash.finish())});
        stats->unpackedBytes += bytes.size();
        ++stats->files;
        if (!feed(bytes, ZSTD_e_continue)) {
            ok = false;
            *error = QStringLiteral("cannot compress the runtime");
            break;
        }
    }
    if (ok && !feed({}, ZSTD_e_end)) {
        ok = false;
        *error = QStringLiteral("cannot compress the runtime");
    }
    ZSTD_freeCCtx(context);
    if (!ok)
        return {};

    const std::string text = portable::formatIndex(index);
    char length[4];
    qToLittleEndian(quint32(text.size()), length);
    QByteArray hashed = QByteArray(length, 4) + QByteArray::fromStdString(text) + data;
    portable::Sha256 hash;
    hash.add(hashed.constData(), size_t(hashed.size()));
    const auto digest = hash.finish();
    return QByteArray(portable::kRuntimeMagic, 8) +
           QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())) + hashed;
}

} // namespace lumi::app
