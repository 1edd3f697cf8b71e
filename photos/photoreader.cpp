#include "photos/photoreader.h"

#include "photos/colourprofile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the file however reading it ends.
class FileHandle
{
public:
    explicit FileHandle(int fd) : fd(fd) {}
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// A photo is a regular file, or a link to one: opening a named pipe waits for a
// writer forever, and a device may never end. The name is looked at before it is
// opened, without blocking, and the opened file again, in case the name was given
// to something else in between.
int openRegularFile(const QString &fileName, qint64 *size)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    *size = status.st_size;
    return fd;
}

// Up to `length` bytes from the start; fewer when the file is shorter by now.
QByteArray readStart(int fd, qint64 length)
{
    QByteArray data(int(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, data.data() + done, size_t(length - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    data.truncate(int(done));
    return data;
}

// The file's bytes as a decoder reads them, until the load is cancelled: then the
// decoder meets the end of its data and stops soon after. Not a QBuffer: decoders
// that find one read its whole array at once, past any cancel.
class CancellableReader : public QIODevice
{
public:
    CancellableReader(const QByteArray &data, const std::atomic_bool *cancelled)
        : data(data), cancelled(cancelled)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return data.size(); }

protected:
    qint64 readData(char *out, qint64 maxSize) override
    {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return -1;
        const qint64 n = qBound(qint64(0), qint64(data.size()) - pos(), maxSize);
        std::memcpy(out, data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &data;
    const std::atomic_bool *cancelled;
};

} // namespace

PhotoReader::PhotoReader(const QString &fileName) : fileName(fileName) {}

// The file's bytes are held alongside its pixels, so a file larger than its pixels
// may be is no photo to keep. Its format is known from the first bytes, before the
// rest is read.
bool PhotoReader::readFile(qint64 photoLimit)
{
    qint64 size = 0;
    const FileHandle file(openRegularFile(fileName, &size));
    if (file.get() < 0 || size <= 0 || size > qMin(maxFileBytes, photoLimit))
        return false;
    if (!DecoderPolicy::recognise(readStart(file.get(), DecoderPolicy::signatureBytes)))
        return false;
    bytes = readStart(file.get(), size);
    // The whole file tells formats apart that share a signature (raw files are TIFFs).
    format = DecoderPolicy::recognise(bytes);
    // An oversized profile is left out at once: the header check's decoder would
    // join it and the toolkit parse it, and so would the decoder again.
    profileSetAside =
        format && format->name == "jpeg" && ColourProfile::dropLargeJpegProfile(bytes);
    return format && !bytes.isEmpty();
}

bool PhotoReader::inspect(qint64 photoLimit)
{
    if (!readFile(photoLimit) || (format->structureSound && !format->structureSound(bytes))) {
        format = nullptr;
        bytes = QByteArray();
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format->name);
    // Only the chosen decoder: the reader would otherwise try every plug-in in turn.
    reader.setAutoDetectImageFormat(false);
    claimed = DecoderPolicy::claimedSize(*format, bytes);
    claimedFormat = reader.imageFormat();
    if (!DecoderPolicy::withinStitchLimits(claimed) || pixelBytes() > photoLimit) {
        format = nullptr;
        bytes = QByteArray();
        return false;
    }
    return true;
}

qint64 PhotoReader::pixelBytes() const
{
    return DecoderPolicy::pixelBytes(claimed, claimedFormat);
}

PhotoReader::Photo PhotoReader::decode(qint64 photoLimit, const std::atomic_bool *cancelled)
{
    Photo photo;
    photo.fileName = fileName;
    photo.metadata = PhotoMetadata::fromBytes(bytes);
    QImage image = decodeAs(QSize(), photoLimit, cancelled);
    if (image.isNull()) {
        photo.metadata = PhotoMetadata();
        return photo;
    }
    photo.profileSetAside = profileSetAside;
    photo.thumbnail =
        image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    photo.image = std::move(image);
    return photo;
}

QImage PhotoReader::decodeReduced(int minLongSide, qint64 photoLimit,
                                  const std::atomic_bool *cancelled)
{
    const bool jpeg = format && format->name == "jpeg";
    QImage image =
        decodeAs(jpeg ? reducedSize(claimed, minLongSide) : QSize(), photoLimit, cancelled);
    if (image.isNull() || jpeg || qMax(image.width(), image.height()) <= minLongSide)
        return image;
    return image.scaled(minLongSide, minLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// libjpeg reduces by 1/2, 1/4 or 1/8 while it decodes, from the coefficients, at a
// fraction of a full decode's cost. The toolkit's JPEG reader picks the reduction
// from the size asked for and scales the rest itself: asking for the reduced size
// rounded down keeps that rest to less than a pixel.
QSize PhotoReader::reducedSize(QSize size, int minLongSide)
{
    const int longSide = qMax(size.width(), size.height());
    for (int denominator : {8, 4, 2}) {
        if (longSide / denominator >= minLongSide)
            return QSize(qMax(1, size.width() / denominator), qMax(1, size.height() / denominator));
    }
    return QSize();
}

// Decodes the accepted bytes once, whole or at scaledSize (stored orientation).
QImage PhotoReader::decodeAs(QSize scaledSize, qint64 photoLimit, const std::atomic_bool *cancelled)
{
    if (!format)
        return QImage();
    QImage image;
    bool decoded = false;
    {
        CancellableReader device(bytes, cancelled);
        QImageReader reader(&device, format->name);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        if (scaledSize.isValid())
            reader.setScaledSize(scaledSize);
        decoded = reader.read(&image);
    }
    bytes = QByteArray();
    format = nullptr;
    // Camera raw files decode at 16 bits a channel; the stitch works on 8, so the list
    // keeps 8 as it does for JPEGs, in half the memory.
    if (decoded && image.depth() > 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    // What the decoder made is judged as its header was; a picture beyond its claim
    // is dropped here, with its memory.
    // The stitch takes only a profile that describes these pixels; others go here,
    // before the photo is kept with them.
    if (decoded && ColourProfile::settle(image) == ColourProfile::Verdict::SetAside)
        profileSetAside = true;
    if (!decoded || (cancelled && cancelled->load()) ||
        !DecoderPolicy::withinStitchLimits(image.size()) ||
        !DecoderPolicy::keepsToClaim(image.size(), claimed) ||
        DecoderPolicy::pixelBytes(image.size(), image.format()) > photoLimit)
        return QImage();
    return image;
}

QByteArray PhotoReader::regularFileBytes(const QString &fileName, qint64 maxBytes)
{
    qint64 size = 0;
    const FileHandle file(openRegularFile(fileName, &size));
    if (file.get() < 0 || size <= 0 || size > maxBytes)
        return QByteArray();
    return readStart(file.get(), size);
}

PhotoReader::Photo PhotoReader::read(const QString &fileName, qint64 photoLimit)
{
    PhotoReader reader(fileName);
    if (!reader.inspect(photoLimit)) {
        Photo refused;
        refused.fileName = fileName;
        return refused;
    }
    return reader.decode(photoLimit);
}
