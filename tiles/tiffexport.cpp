/*
 * Exports a source as a tiled TIFF by reading strips one tile high, reordering their channels and
 * appending them to a PyramidWriter. Metadata and profile go in while the writer is being
 * constructed, so the profile is made beforehand.
 */
#include "tiles/tiffexport.h"

#include "tiles/pyramidwriter.h"
#include "tiles/tiffmetadata.h"

namespace TiffExport {

namespace {

constexpr int tile = 256;

// The toolkit's blue, green, red, alpha bytes into the file's red, green, blue.
cv::Mat rgbRows(const QImage &image)
{
    // Wraps the image's memory without copying; the const_cast is harmless as the data is only
    // read.
    const cv::Mat bgra(image.height(), image.width(), CV_8UC4,
                       const_cast<uchar *>(image.constBits()), size_t(image.bytesPerLine()));
    cv::Mat rgb(bgra.size(), CV_8UC3);
    // Pairs of source and target channel: 2 to 0, 1 to 1, 0 to 2; alpha is dropped.
    const int pairs[] = {2, 0, 1, 1, 0, 2};
    cv::mixChannels(&bgra, 1, &rgb, 1, pairs, 3);
    return rgb;
}

} // namespace

bool write(const RegionSource &source, const QString &path, bool pyramid,
           const PhotoMetadata &metadata, const WriteProgress &progress)
{
    if (source.size.isEmpty())
        return false;
    const QByteArray profile =
        source.colorSpace.isValid() ? source.colorSpace.iccProfile() : QByteArray();
    PyramidWriter writer(
        path, source.size, tile, 3, pyramid, TiffLayout::Use::Export, [&](TIFF *tiff) {
            return TiffMetadata::write(tiff, metadata, PhotoMetadata::softwareName(), profile);
        });
    if (!writer.isOpen())
        return false;
    const int height = source.size.height();
    for (int top = 0; top < height; top += tile) {
        const QImage rows =
            source.read(QRect(0, top, source.size.width(), qMin(tile, height - top)));
        if (rows.isNull() || !writer.append(rgbRows(rows)))
            return false;
        // The last 0.05 is left for finish(). With a height of 600, the first strip reports 256 /
        // 600 * 0.95, about 0.41.
        if (progress && !progress(double(top + rows.height()) / height * 0.95))
            return false;
    }
    return writer.finish();
}

} // namespace TiffExport
