// Tiled panoramas on disk, libtiff (our builder and reader) against libvips, for
// the choice of library: writing a pyramid from bands as composition delivers
// them, reading tiles at any level as the viewer does, and the exports from the
// pyramid. Each measurement runs in a process of its own, so that its peak
// resident memory is its own.
//
//   tiledbench all WIDTH HEIGHT DIR [TEXTURE.jpg]   every measurement, a table
//   tiledbench make WIDTH HEIGHT FILE [TEXTURE.jpg] our pyramid only (the viewer's test file)
//   tiledbench codecs DIR [TEXTURE.jpg]             libtiff's lossless codecs on 256 tiles

#include "tiles/panoramaexport.h"
#include "tiles/tiffhandle.h"
#include "tiles/tiledimage.h"
#include "tiles/tiledimagebuilder.h"
#include "tiles/tiledimagereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

namespace {

// Panorama pixels made from a photograph repeated with a shift per repeat, so that
// every tile compresses as photographs do.
class Texture
{
public:
    // A file that can't be read gives a null image, and a computed 1024 x 768 pattern takes its
    // place, so the bench also runs without a photo. Its sizes and times then describe that
    // pattern and not photographic content.
    explicit Texture(const QString &file)
    {
        QImage photo(file);
        if (photo.isNull()) {
            photo = QImage(1024, 768, QImage::Format_RGB32);
            for (int y = 0; y < photo.height(); ++y)
                for (int x = 0; x < photo.width(); ++x)
                    photo.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
        }
        // RGBA8888 fixes the byte order in memory as R, G, B, A on any machine. fill() copies
        // these bytes as they are, and libtiff, libvips and the OpenCV conversion below all read
        // them in that order.
        image = photo.convertToFormat(QImage::Format_RGBA8888);
    }
    // RGBA bytes of row y from column x, count pixels: runs of the photo's row.
    void fill(int x, int y, int count, uchar *out) const
    {
        const int row = y % image.height();
        // Each repeat of the photo downwards is moved 131 columns further. With a photo of 1024 x
        // 768, pixel (900, 800) takes row 800 % 768 = 32 and column (900 + 131) % 1024 = 7.
        const int shift = (y / image.height()) * 131;
        const uchar *line = image.constScanLine(row);
        for (int done = 0; done < count;) {
            const int column = (x + done + shift) % image.width();
            // A run stops at the photo's right edge, so memcpy stays inside one scan line. The
            // next pass then starts again at column 0, and out needs room for 4 * count bytes.
            const int run = qMin(count - done, image.width() - column);
            memcpy(out + 4 * done, line + 4 * column, size_t(run) * 4);
            done += run;
        }
    }

private:
    QImage image;
};

double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

long peakKib()
{
    // Linux gives ru_maxrss in KiB. It is a high-water mark that doesn't fall when memory is
    // freed, so it can't be reset between two measurements in one process.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long residentKib()
{
    // Resident memory at this moment, which unlike the peak can fall again. From a line such as
    // "VmRSS:   51200 kB", mid(6) drops the key, trimming drops the padding and the first word,
    // 51200, is the result. Without such a line it is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Bands of 512 full rows, BGR as the compositor makes them.
int writeOurs(int width, int height, const QString &file, const Texture &texture)
{
    QElapsedTimer clock;
    clock.start();
    // The builder works in the folder of the wanted file, because the hard link made at the end
    // can't cross file systems.
    TiledImageBuilder builder(QSize(width, height), QFileInfo(file).absolutePath());
    std::vector<uchar> row(size_t(width) * 4);
    const int bandRows = 512;
    for (int top = 0; top < height; top += bandRows) {
        // The last band holds what is left: a height of 1300 gives bands of 512, 512 and 276 rows.
        const int rows = qMin(bandRows, height - top);
        cv::Mat band(rows, width, CV_8UC3);
        for (int y = 0; y < rows; ++y) {
            texture.fill(0, top + y, width, row.data());
            // This Mat only wraps the row buffer, without a copy. band.row(y) already has the size
            // and type cvtColor needs, so the result lands directly in the band and nothing is
            // reallocated.
            cv::Mat rgba(1, width, CV_8UC4, row.data());
            cv::cvtColor(rgba, band.row(y), cv::COLOR_RGBA2BGR);
        }
        if (!builder.write(QPoint(0, top), band))
            return 1;
    }
    auto image = builder.finish();
    if (!image)
        return 1;
    // The cache file would go with the image: keep a copy under the name asked for.
    QFile::remove(file);
    // A hard link adds a second name for the same data, so no pixels are copied within the
    // measured time, and the data stays when the first name is removed. link() refuses a name that
    // exists, hence the remove before it. The image must still be alive here.
    if (::link(QFile::encodeName(image->fileName()).constData(),
               QFile::encodeName(file).constData()) != 0)
        return 1;
    printf("write-ours %.2f s %ld MiB %lld MiB\n", seconds(clock), peakKib() / 1024,
           QFileInfo(file).size() >> 20);
    return 0;
}

// libvips calls this for each piece of the image it needs, possibly from several threads at once.
// That works because fill() is const and keeps no state. The address is asked for on every row,
// since a region's rows needn't lie end to end in memory.
int generate(VipsRegion *out, void *, void *a, void *, gboolean *)
{
    const auto *texture = static_cast<const Texture *>(a);
    const VipsRect *r = &out->valid;
    for (int y = r->top; y < r->top + r->height; ++y)
        texture->fill(r->left, y, r->width, VIPS_REGION_ADDR(out, r->left, y));
    return 0;
}

int writeVips(int width, int height, const QString &file, const Texture &texture)
{
    QElapsedTimer clock;
    clock.start();
    // Nothing is rendered while the image is set up: vips_image_generate only attaches the
    // callback, and the pixels are made as vips_tiffsave asks for them. The time therefore
    // includes the texture, as it does in writeOurs().
    VipsImage *image = vips_image_new();
    vips_image_init_fields(image, width, height, 4, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
    vips_image_pipelinev(image, VIPS_DEMAND_STYLE_THINSTRIP, nullptr);
    // The client pointer isn't const in this interface. generate() casts it back to const and only
    // reads it, and the texture has to outlive the save below.
    vips_image_generate(image, nullptr, generate, nullptr, const_cast<Texture *>(&texture),
                        nullptr);
    // Classic TIFF ends at 4 GiB. The estimate is four bytes a pixel, uncompressed, times 4/3 for
    // the smaller levels, with 256 MiB kept in reserve. 30000 x 25000 gives 4.00e9 bytes, below
    // the limit of about 4.03e9, and stays classic; 32000 x 24000 gives 4.10e9 and becomes
    // BigTIFF. The leading qint64 keeps the product from overflowing int.
    const bool big = qint64(width) * height * 4 * 4 / 3 > (qint64(1) << 32) - (qint64(256) << 20);
    const int failed = vips_tiffsave(
        image, QFile::encodeName(file).constData(), "tile", TRUE, "tile_width", 256, "tile_height",
        256, "pyramid", TRUE, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_ZSTD, "level", 1,
        "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, "bigtiff", big, nullptr);
    g_object_unref(image);
    if (failed)
        return 1;
    printf("write-vips %.2f s %ld MiB %lld MiB\n", seconds(clock), peakKib() / 1024,
           QFileInfo(file).size() >> 20);
    return 0;
}

// Random tiles at every level, as the viewer asks for them.
QVector<QPoint> randomTiles(QSize levelSize, int count)
{
    QVector<QPoint> tiles;
    auto *random = QRandomGenerator::global();
    // Rounded up so that a partial tile at the edge counts: 1000 pixels make 4 columns. bounded()
    // excludes its argument, so the indices run from 0 to 3. Draws are independent and may repeat,
    // and they differ from run to run.
    const int columns = (levelSize.width() + 255) / 256, rows = (levelSize.height() + 255) / 256;
    for (int i = 0; i < count; ++i)
        tiles.append(QPoint(random->bounded(columns), random->bounded(rows)));
    return tiles;
}

int readOurs(const QString &file, int count)
{
    QElapsedTimer clock;
    clock.start();
    const auto image = TiledImage::open(file);
    if (!image)
        return 1;
    TiledImageReader reader(image);
    // One tile of the last level is read before the clock is taken, so the open time covers
    // getting a first tile and not just opening the file.
    reader.readTile(image->levelCount() - 1, 0, 0);
    const double open = seconds(clock);
    const long openKib = residentKib();
    printf("read-ours open %.3f s %ld MiB;", open, openKib / 1024);
    for (int level = 0; level < image->levelCount(); level += 2) {
        // The tiles are drawn before the clock restarts, which keeps the random numbers out of the
        // time. Only every second level is measured.
        const QVector<QPoint> tiles = randomTiles(image->levelSize(level), count);
        clock.restart();
        for (const QPoint &t : tiles)
            if (reader.readTile(level, t.x(), t.y()).isNull())
                return 1;
        // The mean per tile: 0.5 s for 200 tiles prints as 2.50 ms.
        printf(" L%d %.2f ms", level, seconds(clock) * 1000 / count);
    }
    printf("; peak %ld MiB\n", peakKib() / 1024);
    return 0;
}

int readVips(const QString &file, int count)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray name = QFile::encodeName(file);
    int pages = 1;
    {
        VipsImage *first =
            vips_image_new_from_file(name.constData(), "access", VIPS_ACCESS_RANDOM, nullptr);
        if (!first)
            return 1;
        // Each pyramid level is a page of the TIFF. This first image serves only to learn their
        // number and is released before the levels are opened one by one.
        pages = vips_image_get_n_pages(first);
        g_object_unref(first);
    }
    std::vector<VipsImage *> levels;
    for (int page = 0; page < pages; ++page)
        levels.push_back(vips_image_new_from_file(name.constData(), "page", page, "access",
                                                  VIPS_ACCESS_RANDOM, nullptr));
    const double open = seconds(clock);
    printf("read-vips open %.3f s %ld MiB;", open, residentKib() / 1024);
    // One image is reused for every tile. Filling it is part of the measured time, so the figure
    // covers a tile converted for display and not just decoded.
    QImage tile(256, 256, QImage::Format_RGB32);
    for (int level = 0; level < pages; level += 2) {
        VipsImage *image = levels[size_t(level)];
        const QVector<QPoint> tiles =
            randomTiles(QSize(vips_image_get_width(image), vips_image_get_height(image)), count);
        clock.restart();
        for (const QPoint &t : tiles) {
            VipsRegion *region = vips_region_new(image);
            VipsRect rect{t.x() * 256, t.y() * 256, 256, 256};
            VipsRect all{0, 0, vips_image_get_width(image), vips_image_get_height(image)};
            // Tiles at the right and bottom edges are cut to the level, as a region can't be
            // prepared beyond the image. In a level 1000 pixels wide, column 3 starts at 768 and
            // keeps 232 of its 256 columns.
            vips_rect_intersectrect(&rect, &all, &rect);
            // The decoding happens here; creating the region reads no pixels. VIPS_REGION_ADDR is
            // valid only after this call and inside rect.
            if (vips_region_prepare(region, &rect))
                return 1;
            for (int y = 0; y < rect.height; ++y) {
                const uchar *in = VIPS_REGION_ADDR(region, rect.left, rect.top + y);
                auto *out = reinterpret_cast<QRgb *>(tile.scanLine(y));
                // The step of four bytes skips alpha and relies on pages with four 8-bit bands, as
                // both writers above are given.
                for (int x = 0; x < rect.width; ++x, in += 4)
                    out[x] = qRgb(in[0], in[1], in[2]);
            }
            g_object_unref(region);
        }
        printf(" L%d %.2f ms", level, seconds(clock) * 1000 / count);
    }
    printf("; peak %ld MiB\n", peakKib() / 1024);
    for (VipsImage *image : levels)
        g_object_unref(image);
    return 0;
}

// A crop of nine tenths of the panorama written as each format, from the pyramid.
int exportVips(const QString &file, const QString &format, const QString &out)
{
    QElapsedTimer clock;
    clock.start();
    // Sequential access lets libvips stream the file from top to bottom, which fits savers that
    // consume rows in order. With no page named, it opens the first, the full-size level.
    VipsImage *image = vips_image_new_from_file(QFile::encodeName(file).constData(), "access",
                                                VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!image)
        return 1;
    const int width = vips_image_get_width(image), height = vips_image_get_height(image);
    VipsImage *crop = nullptr, *rgb = nullptr;
    // A margin of one twentieth is left on each side: 20000 x 10000 gives 18000 x 9000 from (1000,
    // 500). exportOurs() uses the same integer arithmetic, so both export the same pixels.
    vips_crop(image, &crop, width / 20, height / 20, width * 9 / 10, height * 9 / 10, nullptr);
    vips_extract_band(crop, &rgb, 0, "n", 3, nullptr);
    const QByteArray name = QFile::encodeName(out);
    // Stays 1 when the format matches no branch, so an unknown name is reported as a failure. The
    // crop and the band extraction do their work inside the save call, which is what the time
    // mostly shows.
    int failed = 1;
    if (format == "jpeg")
        failed = vips_jpegsave(rgb, name.constData(), "Q", 90, nullptr);
    else if (format == "png")
        failed = vips_pngsave(rgb, name.constData(), "compression", 6, nullptr);
    else if (format == "tiff")
        failed = vips_tiffsave(rgb, name.constData(), "tile", TRUE, "tile_width", 256,
                               "tile_height", 256, "pyramid", TRUE, "compression",
                               VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE, "bigtiff", TRUE, nullptr);
    else if (format == "dz")
        failed = vips_dzsave(rgb, name.constData(), "suffix", ".jpg[Q=90]", nullptr);
    g_object_unref(rgb);
    g_object_unref(crop);
    g_object_unref(image);
    if (failed)
        return 1;
    printf("export-%s %.2f s %ld MiB\n", qPrintable(format), seconds(clock), peakKib() / 1024);
    return 0;
}

// The same crop through our own TIFF writer (deflate at level 1, plain or pyramid).
int exportOurs(const QString &file, const QString &format, const QString &out)
{
    QElapsedTimer clock;
    clock.start();
    const auto image = TiledImage::open(file);
    if (!image)
        return 1;
    const QSize size = image->size();
    const TiledPanorama panorama = TiledPanorama(image).cropped(QRect(
        size.width() / 20, size.height() / 20, size.width() * 9 / 10, size.height() * 9 / 10));
    // Any name other than "pyramid" selects the plain TIFF.
    const auto kind =
        format == "pyramid" ? PanoramaExport::Kind::PyramidTiff : PanoramaExport::Kind::Tiff;
    if (!PanoramaExport::write(panorama, kind, out, 90, PhotoMetadata()))
        return 1;
    printf("export-ours-%s %.2f s %ld MiB %lld MiB\n", qPrintable(format), seconds(clock),
           peakKib() / 1024, QFileInfo(out).size() >> 20);
    return 0;
}

// libtiff's lossless codecs on the same tiles: speed and size of one level.
int codecs(const QString &dir, const Texture &texture)
{
    // Both sides are multiples of 256, giving 32 x 16 = 512 whole tiles and no partial ones.
    const int width = 8192, height = 4096;
    std::vector<uchar> tile(256 * 256 * 4);
    struct Codec
    {
        const char *name;
        // The level is ignored for LZW, which has no such setting; its 0 in the list is a filler.
        int compression, level;
    };
    const Codec list[] = {{"deflate-1", COMPRESSION_ADOBE_DEFLATE, 1},
                          {"deflate-6", COMPRESSION_ADOBE_DEFLATE, 6},
                          {"zstd-1", COMPRESSION_ZSTD, 1},
                          {"zstd-9", COMPRESSION_ZSTD, 9},
                          {"lzw", COMPRESSION_LZW, 0}};
    for (const Codec &codec : list) {
        const QString file = QDir(dir).filePath(QStringLiteral("codec.tif"));
        QElapsedTimer clock;
        clock.start();
        {
            // The handle lives only in this block, so it is gone before the write time is taken
            // and before the file is opened again for reading.
            TiffHandle tiff = openTiff(file, "w");
            TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tiff.get(), TIFFTAG_TILEWIDTH, 256);
            TIFFSetField(tiff.get(), TIFFTAG_TILELENGTH, 256);
            TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 4);
            // RGB accounts for three of the four samples; the fourth has to be declared, here as
            // alpha that isn't multiplied into the colours.
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
            TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, codec.compression);
            // The predictor and the level tags belong to the codec and are known to libtiff only
            // once the compression is set, so they must come after it.
            TIFFSetField(tiff.get(), TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
            if (codec.compression == COMPRESSION_ZSTD)
                TIFFSetField(tiff.get(), TIFFTAG_ZSTD_LEVEL, codec.level);
            else if (codec.compression == COMPRESSION_ADOBE_DEFLATE)
                TIFFSetField(tiff.get(), TIFFTAG_ZIPQUALITY, codec.level);
            for (int y = 0; y < height; y += 256)
                for (int x = 0; x < width; x += 256) {
                    // Rows are packed at 1024 bytes each, 262144 for the tile. Filling it is
                    // inside the write time, equally for each codec.
                    for (int row = 0; row < 256; ++row)
                        texture.fill(x, y + row, 256, tile.data() + row * 256 * 4);
                    // TIFFComputeTile turns a pixel position into a tile number, row by row: x =
                    // 512, y = 256 gives 1 * 32 + 2 = 34.
                    TIFFWriteEncodedTile(tiff.get(), TIFFComputeTile(tiff.get(), x, y, 0, 0),
                                         tile.data(), tmsize_t(tile.size()));
                }
        }
        const double write = seconds(clock);
        TiffHandle tiff = openTiff(file, "r");
        // Restarted after the open, so the read time holds only the tiles, taken in the order of
        // their numbers.
        clock.restart();
        const uint32_t tiles = TIFFNumberOfTiles(tiff.get());
        for (uint32_t t = 0; t < tiles; ++t)
            TIFFReadEncodedTile(tiff.get(), t, tile.data(), tmsize_t(tile.size()));
        const double read = seconds(clock);
        const double megapixels = double(width) * height / 1e6;
        printf("%-10s write %6.1f MP/s  read %6.1f MP/s (%.2f ms a tile)  %.2f bytes a pixel\n",
               codec.name, megapixels / write, megapixels / read, read * 1000 / tiles,
               double(QFileInfo(file).size()) / (double(width) * height));
        QFile::remove(file);
    }
    return 0;
}

// Runs this program again for one measurement; its own peak is its child's.
void child(const QStringList &arguments)
{
    // The child writes straight to this program's output. There is no time limit, as large
    // panoramas take long, and a failure prints a line but doesn't stop the measurements that
    // follow.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        printf("FAILED: %s\n", qPrintable(arguments.join(' ')));
    fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]))
        return 1;
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    // The texture follows the folder for "codecs" and is the fifth argument for the commands that
    // write. value() falls back to the default photo when it is absent; the read and export
    // commands don't use it.
    const QString texturePath = args.value(
        command == "codecs" ? 2 : 4, QStringLiteral(LUMIVANE_DATA_DIR "/real/boat/boat1.jpg"));
    if (command == "codecs")
        return codecs(args.value(1), Texture(texturePath));
    if (command == "make" || command == "write-ours")
        return writeOurs(args.value(1).toInt(), args.value(2).toInt(), args.value(3),
                         Texture(texturePath));
    if (command == "write-vips")
        return writeVips(args.value(1).toInt(), args.value(2).toInt(), args.value(3),
                         Texture(texturePath));
    if (command == "read-ours")
        return readOurs(args.value(1), args.value(2).toInt());
    if (command == "read-vips")
        return readVips(args.value(1), args.value(2).toInt());
    if (command == "export-ours")
        return exportOurs(args.value(1), args.value(2), args.value(3));
    if (command == "export")
        return exportVips(args.value(1), args.value(2), args.value(3));
    if (command != "all" || args.size() < 4) {
        fprintf(stderr, "usage: tiledbench all|make|codecs ...\n");
        return 2;
    }
    const QString w = args.value(1), h = args.value(2), dir = args.value(3);
    QDir().mkpath(dir);
    const QString ours = QDir(dir).filePath("ours.tif"), theirs = QDir(dir).filePath("vips.tif");
    printf("%s x %s pixels\n", qPrintable(w), qPrintable(h));
    // Flushed before the first child starts. With output sent to a file or pipe this heading would
    // otherwise sit in the buffer and appear after the child's lines.
    fflush(stdout);
    // The two writes come first because everything after them reads their files. Each reader then
    // runs on both files, which separates the cost of the reader from that of the file's layout.
    child({"write-ours", w, h, ours, texturePath});
    child({"write-vips", w, h, theirs, texturePath});
    child({"read-ours", ours, "200"});
    child({"read-vips", ours, "200"});
    child({"read-ours", theirs, "200"});
    child({"read-vips", theirs, "200"});
    for (const QString format : {"jpeg", "png", "tiff", "dz"})
        child({"export", ours, format, QDir(dir).filePath("export." + format)});
    for (const QString format : {"tiff", "pyramid"})
        child({"export-ours", ours, format, QDir(dir).filePath("ours-" + format + ".tif")});
    return 0;
}
