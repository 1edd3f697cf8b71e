/*
 * Finds a HEIF photo's size by letting libheif pull the bytes it wants from a Qt device, with no
 * pixels decoded. The callbacks turn libheif's reader interface into device calls; size() opens a
 * context over them and asks the primary image for its dimensions. A failure on the way gives an
 * invalid QSize.
 */
#include "stitching/heifheader.h"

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
    // Zero means success to libheif. A short read counts as a failure, because the rest of the
    // buffer would be left unfilled.
    return source(userdata)->device->read(static_cast<char *>(data), wanted) == wanted ? 0 : 1;
}

int seek(int64_t position, void *userdata)
{
    return source(userdata)->device->seek(source(userdata)->start + position) ? 0 : 1;
}

// Nothing is waited for: the device's current size is taken as final, and a request beyond it is
// answered with end of file at once.
heif_reader_grow_status waitForFileSize(int64_t size, void *userdata)
{
    const DeviceSource *from = source(userdata);
    return from->device->size() - from->start >= size ? heif_reader_grow_status_size_reached
                                                      : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader deviceReader = {1, position, read, seek, waitForFileSize};

} // namespace

QSize HeifHeader::size(QIODevice *device)
{
    if (!device || !device->isReadable() || device->isSequential())
        return QSize();
    // Declared ahead of the context, which reads through it, so that it is destroyed after the
    // context.
    DeviceSource from{device, device->pos()};
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    QSize size;
    if (context &&
        heif_context_read_from_reader(context.get(), &deviceReader, &from, nullptr).code ==
            heif_error_Ok) {
        heif_image_handle *handle = nullptr;
        if (heif_context_get_primary_image_handle(context.get(), &handle).code == heif_error_Ok) {
            size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
            heif_image_handle_release(handle);
        }
    }
    // Put back whether or not the header could be read, so the caller can read the same bytes
    // again.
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
