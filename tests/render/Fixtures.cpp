/*
 * Shared helpers for the render tests. Two pictures have fixed, computed pixel patterns. runTool
 * runs an external program with bytes on its standard input and returns its standard output.
 * ppmBytes encodes an image as PPM in memory. maxChannelDifference measures the worst per-channel
 * gap between two images. Failures in runTool are recorded as non-fatal test failures and yield
 * empty bytes.
 */
#include "render/Fixtures.h"

#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>

namespace lumi::render::test {

QImage referencePicture() {
    // Odd dimensions; the masks keep each channel in 0 to 255.
    QImage image(19, 11, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 13) & 255, (y * 23) & 255, ((x + y) * 7 + 40) & 255));
    return image;
}

QImage smoothPicture() {
    // Channels stay in range without masking: at most 63 × 4 = 252 and 47 × 5 = 235.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return image;
}

QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input) {
    QProcess process;
    process.start(program, args);
    // A timeout of -1 waits without limit.
    if (!process.waitForStarted(-1)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.write(input);
    // Closing the write channel signals end of input, without which a tool reading until end of
    // input would never finish.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A crash and a nonzero exit code both count as failure, with the tool's error output
    // attached.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QByteArray ppmBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PPM");
    return bytes;
}

int maxChannelDifference(const QImage& a, const QImage& b) {
    // Images of different sizes count as the largest possible difference.
    if (a.size() != b.size())
        return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Alpha is not compared; only red, green and blue are.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace lumi::render::test
