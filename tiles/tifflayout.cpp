/*
 * Sets the tags that describe one level of a tiled 8-bit RGB or RGBA TIFF, and works out from raw
 * sizes whether a file must be BigTIFF; the functions keep no state, and setUp acts on the
 * directory that is current in the handle.
 */
#include "tiles/tifflayout.h"

namespace TiffLayout {

void setUp(TIFF *tiff, QSize size, int tile, int samples, bool reduced, Use use)
{
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, reduced ? FILETYPE_REDUCEDIMAGE : 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(tile));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(tile));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // RGB accounts for three samples, so the fourth has to be declared as an extra one;
    // unassociated alpha says that the colours are not multiplied by it.
    if (samples == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (use == Use::Cache) {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ZSTD));
        TIFFSetField(tiff, TIFFTAG_ZSTD_LEVEL, 1);
    } else {
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
        TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    }
}

// The limit is 4096 - 256 = 3840 MiB; exactly that much still gets plain TIFF.
bool needsBigTiff(qint64 rawBytes)
{
    // Room for the directories, tile offsets and a file that grows when compressed.
    return rawBytes > (qint64(1) << 32) - (qint64(256) << 20);
}

qint64 pyramidBytes(QSize size, int samples)
{
    qint64 bytes = 0;
    for (QSize level = size; !level.isEmpty();) {
        bytes += qint64(level.width()) * level.height() * samples;
        // Halving rounds up, so 1 x 1 would halve to itself for ever without this stop. A 4 x 2
        // image of 3 samples counts 8 + 2 + 1 pixels, 33 bytes.
        if (level.width() == 1 && level.height() == 1)
            break;
        level = QSize((level.width() + 1) / 2, (level.height() + 1) / 2);
    }
    return bytes;
}

} // namespace TiffLayout
