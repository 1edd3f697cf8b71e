/*
 * Lets libheif pull a file's boxes out of a QIODevice through a table of callbacks, then answers
 * from the primary picture's handle. size() and exif() each wrap their device in a DeviceSource,
 * parse it with primaryPicture() and query the handle it returns. Offsets are counted from
 * DeviceSource::start, so a picture that begins partway through a device reads like a file of its
 * own.
 */
#include "photos/heifheader.h"

#include <QBuffer>
#include <QFile>

#include <libheif/heif.h>
#include <memory>

namespace {

// The device seen through libheif's reader interface, starting at the position the
// device had when it was handed over.
struct DeviceSource
{
    QIODevice *device;
    qint64 start;
};

DeviceSource *source(void *userdata)
{
    return static_cast<DeviceSource *>(userdata);
}

int64_t position(void *userdata)
{
    return source(userdata)->device->pos() - source(userdata)->start;
}

int read(void *data, size_t size, void *userdata)
{
    const qint64 wanted = static_cast<qint64>(size);
    // All or nothing: a short read counts as failure, because libheif gets only a status and would
    // not learn how many bytes arrived.
    return source(userdata)->device->read(static_cast<char *>(data), wanted) == wanted ? 0 : 1;
}

int seek(int64_t position, void *userdata)
{
    return source(userdata)->device->seek(source(userdata)->start + position) ? 0 : 1;
}

heif_reader_grow_status waitForFileSize(int64_t size, void *userdata)
{
    const DeviceSource *from = source(userdata);
    // With start at 100 in a device of 1000 bytes, a request for 900 is reached and one for 901
    // lies beyond the end.
    return from->device->size() - from->start >= size ? heif_reader_grow_status_size_reached
                                                      : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader deviceReader = {1, position, read, seek, waitForFileSize};

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// The primary picture of a parsed file; null when the boxes cannot be read.
Handle primaryPicture(const Context &context, DeviceSource *from)
{
    heif_image_handle *handle = nullptr;
    // The tests run in order and stop at the first failure, so the handle is asked for only once
    // the boxes are parsed.
    if (!context ||
        heif_context_read_from_reader(context.get(), &deviceReader, from, nullptr).code !=
            heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        handle = nullptr;
    return Handle(handle, heif_image_handle_release);
}

// The block starts with the offset of the TIFF header behind these four bytes.
QByteArray exifOf(heif_image_handle *handle)
{
    heif_item_id id = 0;
    // There is room for one ID, so further Exif blocks are ignored.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return QByteArray();
    QByteArray block(int(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
    if (block.size() < 4 ||
        heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return QByteArray();
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    // The offset is big-endian and counts from behind its own four bytes: 00 00 00 06 makes the
    // result start at byte 10 of the block.
    const quint32 offset = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 |
                           quint32(bytes[2]) << 8 | quint32(bytes[3]);
    if (offset > quint32(block.size() - 4))
        return QByteArray();
    return block.mid(4 + int(offset));
}

} // namespace

QSize HeifHeader::size(QIODevice *device)
{
    if (!device || !device->isReadable() || device->isSequential())
        return QSize();
    // Declared before the context, and so destroyed after it, since the context keeps reading
    // through this pointer.
    DeviceSource from{device, device->pos()};
    const Context context(heif_context_alloc(), heif_context_free);
    QSize size;
    if (const Handle picture = primaryPicture(context, &from))
        size = QSize(heif_image_handle_get_width(picture.get()),
                     heif_image_handle_get_height(picture.get()));
    // Runs after failed parses too, so the caller can hand the device to another reader.
    device->seek(from.start);
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QSize HeifHeader::size(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    return size(&file);
}

QByteArray HeifHeader::exif(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    if (!buffer.open(QIODevice::ReadOnly))
        return QByteArray();
    DeviceSource from{&buffer, 0};
    const Context context(heif_context_alloc(), heif_context_free);
    const Handle picture = primaryPicture(context, &from);
    return picture ? exifOf(picture.get()) : QByteArray();
}
