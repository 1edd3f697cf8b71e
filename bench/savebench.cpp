// What saving a panorama costs: the whole file is encoded in memory before it is
// written (so that a failed write never truncates the old file and metadata can go
// into the bytes), and that buffer comes on top of the image the window holds.
// For each format: the encoded size, the resident size above the image at the
// peak of encoding, and the time. The resident size is sampled every millisecond.
//
// savebench PANORAMA_FILE [--quality N]

#include "photos/panoramawriter.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

qint64 residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Samples the resident size on a thread of its own while it lives.
class PeakSampler
{
public:
    PeakSampler() : peak(residentBytes())
    {
        thread = std::thread([this] {
            while (!done) {
                peak = std::max(peak.load(), residentBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PeakSampler() { stop(); }
    qint64 stop()
    {
        done = true;
        if (thread.joinable())
            thread.join();
        return peak;
    }

private:
    std::atomic<qint64> peak;
    std::atomic_bool done{false};
    std::thread thread;
};

// For comparison: what the writer itself takes when it writes straight into a file
// (as saving did before), so that the difference is the cost of the memory buffer.
qint64 straightToFilePeak(const QImage &image, const QByteArray &format, int quality,
                          const QString &directory)
{
    const QString fileName = directory + "/savebench." + QString::fromLatin1(format);
    const qint64 before = residentBytes();
    PeakSampler sampler;
    {
        QImageWriter writer(fileName, format);
        writer.setQuality(quality);
        writer.write(image);
    }
    const qint64 peak = sampler.stop();
    QFile::remove(fileName);
    return peak - before;
}

double mib(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

// One measurement in this process: the peak resident size above the loaded image.
qint64 measureOne(const QImage &image, const QByteArray &format, int quality, const QString &mode,
                  const QString &directory, qint64 *encodedBytes)
{
    if (mode == "file")
        return straightToFilePeak(image, format, quality, directory);
    if (mode == "encoder") {
        const qint64 before = residentBytes();
        PeakSampler sampler;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(quality);
        writer.write(image);
        *encodedBytes = bytes.size();
        return sampler.stop() - before;
    }
    const qint64 before = residentBytes();
    PeakSampler sampler;
    *encodedBytes = PanoramaWriter::encode(image, format, quality, PhotoMetadata()).size();
    return sampler.stop() - before;
}

// Each measurement runs in a fresh process: memory the allocator kept from an
// earlier one would hide the cost of the next.
QString runChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Memory and time of encoding a panorama to memory.");
    parser.addHelpOption();
    parser.addPositionalArgument("panorama", "The panorama image file.");
    parser.addOption({"quality", "JPEG quality.", "percent", "80"});
    parser.addOption({"scratch", "Folder for the comparison files.", "folder", "/tmp"});
    parser.addOption({"one",
                      "Internal: one measurement, format:memory, format:encoder or format:file.",
                      "what"});
    parser.process(app);
    QTextStream out(stdout);
    if (parser.positionalArguments().size() != 1) {
        out << parser.helpText();
        return 2;
    }
    const QString file = parser.positionalArguments().constFirst();
    const QString quality = parser.value("quality");
    if (parser.isSet("one")) {
        const QStringList what = parser.value("one").split(':');
        const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || what.size() != 2)
            return 1;
        qint64 encoded = 0;
        QElapsedTimer clock;
        clock.start();
        const qint64 peak = measureOne(image, what[0].toLatin1(), quality.toInt(), what[1],
                                       parser.value("scratch"), &encoded);
        out << mib(encoded) << ' ' << mib(peak) << ' ' << clock.nsecsElapsed() / 1e9 << ' '
            << image.width() << ' ' << image.height() << ' ' << mib(image.sizeInBytes()) << '\n';
        return 0;
    }
    // in memory: the whole save's encoding step (encoder, then metadata);
    // encoder only: the image writer into a memory buffer, without the metadata;
    // straight to file: the image writer into a file, as saving did before.
    out << "format  encoded_mib  in_memory_peak_mib  seconds  encoder_only_peak_mib  "
           "straight_to_file_peak_mib\n";
    for (const QString &format : QStringList{"jpeg", "png", "tiff", "bmp"}) {
        const QStringList common{file, "--quality", quality, "--scratch", parser.value("scratch")};
        const QStringList memory =
            runChild(common + QStringList{"--one", format + ":memory"}).split(' ');
        const QStringList encoder =
            runChild(common + QStringList{"--one", format + ":encoder"}).split(' ');
        const QStringList straight =
            runChild(common + QStringList{"--one", format + ":file"}).split(' ');
        if (memory.size() < 6 || encoder.size() < 6 || straight.size() < 6) {
            out << format << ": measurement failed\n";
            continue;
        }
        if (format == "jpeg")
            out << "(panorama " << memory[3] << " x " << memory[4] << ", " << memory[5]
                << " MiB as the window holds it; peaks are above that)\n";
        out << QString("%1  %2  %3  %4  %5  %6\n")
                   .arg(format, -6)
                   .arg(memory[0].toDouble(), 11, 'f', 1)
                   .arg(memory[1].toDouble(), 18, 'f', 1)
                   .arg(memory[2].toDouble(), 7, 'f', 2)
                   .arg(encoder[1].toDouble(), 21, 'f', 1)
                   .arg(straight[1].toDouble(), 25, 'f', 1);
    }
    return 0;
}
