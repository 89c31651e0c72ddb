#include "app/RuntimeMemberWriter.h"

#include "app/RuntimeMemberCache.h"
#include "portable/RuntimeMember.h"
#include "portable/Sha256.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <unistd.h>
#include <zstd.h>

namespace lumi::app {

namespace {

// Small: level 19 with a 128 MiB window, so that the many libraries that share code and tables compress
// against each other; some 20% smaller than level 3, at about three minutes of CPU for the ~195 MB.
// The launcher decodes with the same window limit. Quick: level 3, a few seconds.
struct Settings {
    int level;
    int windowLog; // 0: the level's own
};
constexpr int kWindowLog = 27;
static_assert(kWindowLog <= portable::kRuntimeWindowLog);

Settings settingsFor(RuntimeCompression compression) {
    return compression == RuntimeCompression::Small ? Settings{19, kWindowLog} : Settings{3, 0};
}
QString nameOf(RuntimeCompression compression) {
    return compression == RuntimeCompression::Small ? QStringLiteral("small") : QStringLiteral("quick");
}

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
    QFile file(f.source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(f.source);
        return {};
    }
    return file.readAll();
}

std::string hashOf(const QByteArray& bytes) {
    portable::Sha256 hash;
    hash.add(bytes.constData(), size_t(bytes.size()));
    return portable::toHex(hash.finish());
}

// The files' bytes one after another as one zstd stream; each file read again and checked against its
// index line, so a library that changes meanwhile cannot slip in under another's hash.
QByteArray compressed(const std::vector<RuntimeSource>& files,
                      const std::vector<portable::RuntimeFile>& index, Settings settings, QString* error) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, settings.level);
    if (settings.windowLog) {
        ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, settings.windowLog);
        ZSTD_CCtx_setParameter(context, ZSTD_c_enableLongDistanceMatching, 1);
    }
    ZSTD_CCtx_setParameter(context, ZSTD_c_nbWorkers, 2);
    // With the long window a job would span the whole runtime, leaving one worker idle; 32 MiB jobs keep
    // both busy for 0.3% more bytes.
    ZSTD_CCtx_setParameter(context, ZSTD_c_jobSize, 32 << 20);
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
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const QByteArray bytes = contentOf(files[i], error);
        if (!error->isEmpty()) {
            ok = false;
        } else if (hashOf(bytes) != index[i].sha256) {
            *error = QStringLiteral("%1 changed while packing").arg(files[i].source);
            ok = false;
        } else if (!feed(bytes, ZSTD_e_continue)) {
            *error = QStringLiteral("cannot compress the runtime");
            ok = false;
        }
    }
    if (ok && !feed({}, ZSTD_e_end)) {
        *error = QStringLiteral("cannot compress the runtime");
        ok = false;
    }
    ZSTD_freeCCtx(context);
    return ok ? data : QByteArray();
}

} // namespace

QByteArray buildRuntimeMember(std::vector<RuntimeSource> files, RuntimeCompression compression,
                              RuntimeMemberStats* stats, QString* error) {
    std::vector<portable::RuntimeFile> index;
    for (RuntimeSource& f : files) {
        if (f.program) {
            f.content = strippedProgram(f.source, error);
            f.source.clear();
        }
        const QByteArray bytes = contentOf(f, error);
        if (!error->isEmpty())
            return {};
        index.push_back(
            {f.path.toStdString(), f.program ? 0755u : 0644u, quint64(bytes.size()), hashOf(bytes)});
        stats->unpackedBytes += bytes.size();
        ++stats->files;
    }
    const std::string text = portable::formatIndex(index);
    char length[4];
    qToLittleEndian(quint32(text.size()), length);
    const QByteArray indexBlock = QByteArray(length, 4) + QByteArray::fromStdString(text);

    const QString how = nameOf(compression);
    if (QByteArray member = cachedRuntimeMember(how, indexBlock); !member.isEmpty()) {
        stats->cached = true;
        return member;
    }
    // For someone waiting at a terminal; scripts get only the result.
    if (compression == RuntimeCompression::Small && ::isatty(STDERR_FILENO))
        std::fputs("lumi pack: compressing the player's runtime; this takes minutes the first time "
                   "(--quick: seconds, a larger player)\n",
                   stderr);
    const QByteArray data = compressed(files, index, settingsFor(compression), error);
    if (data.isEmpty())
        return {};
    const QByteArray hashed = indexBlock + data;
    portable::Sha256 hash;
    hash.add(hashed.constData(), size_t(hashed.size()));
    const auto digest = hash.finish();
    const QByteArray member = QByteArray(portable::kRuntimeMagic, 8) +
                              QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())) +
                              hashed;
    keepRuntimeMember(how, indexBlock, member);
    return member;
}

} // namespace lumi::app
