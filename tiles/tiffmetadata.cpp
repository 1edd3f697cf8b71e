/*
 * Writes the EXIF directory first, because the image's directory needs its offset in the file to
 * point to it, then sets the camera, program and profile tags and leaves the image's directory
 * current for the caller to complete.
 */
#include "tiles/tiffmetadata.h"

namespace TiffMetadata {

namespace {

void setText(TIFF *tiff, uint32_t tag, const QString &text)
{
    if (!text.isEmpty())
        TIFFSetField(tiff, tag, text.toUtf8().constData());
}

// Make and model do not count here: they go into the image's own directory and need no EXIF one.
bool hasExif(const PhotoMetadata &metadata)
{
    return !metadata.lens.isEmpty() || !metadata.dateTaken.isEmpty() ||
           !metadata.dateDigitized.isEmpty() || !metadata.offsetTaken.isEmpty();
}

} // namespace

bool write(TIFF *tiff, const PhotoMetadata &metadata, const QString &software,
           const QByteArray &iccProfile)
{
    uint64_t exifOffset = 0;
    if (hasExif(metadata)) {
        // The two calls that create a directory return 0 on success, TIFFWriteCustomDirectory 0 on
        // failure.
        if (TIFFCreateEXIFDirectory(tiff) != 0)
            return false;
        setText(tiff, EXIFTAG_LENSMODEL, metadata.lens);
        setText(tiff, EXIFTAG_DATETIMEORIGINAL, metadata.dateTaken);
        setText(tiff, EXIFTAG_DATETIMEDIGITIZED, metadata.dateDigitized);
        setText(tiff, EXIFTAG_OFFSETTIMEORIGINAL, metadata.offsetTaken);
        if (!TIFFWriteCustomDirectory(tiff, &exifOffset))
            return false;
        // Writing a custom directory keeps its values; a new directory would
        // drop them without freeing them.
        TIFFFreeDirectory(tiff);
        // The image gets an empty directory here, so tags set on the handle before this call would
        // not reach it.
        if (TIFFCreateDirectory(tiff) != 0)
            return false;
        TIFFSetField(tiff, TIFFTAG_EXIFIFD, exifOffset);
    }
    setText(tiff, TIFFTAG_MAKE, metadata.make);
    setText(tiff, TIFFTAG_MODEL, metadata.model);
    setText(tiff, TIFFTAG_SOFTWARE, software);
    if (!iccProfile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(iccProfile.size()), iccProfile.constData());
    return true;
}

} // namespace TiffMetadata
