/*
 * Saves a tiled panorama or an image in memory as JPEG, PNG or Deep Zoom through libvips. Each
 * write builds a chain of lazy steps that ends in three RGB bands; withMetadata attaches what the
 * format takes, and the saver called in save then pulls the pixels through the chain. A failed
 * step yields a null image, which later steps pass on until the write returns false. Both writes
 * go through started first, since vips has to be initialised before any other call.
 */
#include "tiles/vipsexport.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <vips/vips.h>

namespace VipsExport {

namespace {

struct Unref
{
    void operator()(VipsImage *image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, Unref>;

bool started()
{
    // The first answer is kept for the whole run, so a failed start is not tried again.
    static const bool ok = [] {
        if (VIPS_INIT("lumivane") != 0)
            return false;
        // Each save runs once: keeping its operations for another is no help.
        vips_cache_set_max(0);
        return true;
    }();
    return ok;
}

// Each step makes a new image from the one before; a failed step leaves null.
template <typename Step>
Image then(const Image &image, Step step)
{
    VipsImage *out = nullptr;
    if (!image || step(image.get(), &out) != 0)
        return Image();
    return Image(out);
}

// vips reports how far a save has come on the image it saves; a false answer
// asks it to stop.
struct Watch
{
    const WriteProgress *progress;
    std::atomic_bool stopped{false};
};

void evaluated(VipsImage *image, VipsProgress *state, void *data)
{
    auto *watch = static_cast<Watch *>(data);
    // An empty progress function lets the save run on. Otherwise 37 percent is reported as 0.37,
    // and a false answer marks the image so that vips gives up computing it.
    if (*watch->progress && !(*watch->progress)(state->percent / 100.0)) {
        watch->stopped = true;
        vips_image_set_kill(image, TRUE);
    }
}

Image withMetadata(const Image &image, Format format, const PhotoMetadata &metadata,
                   const QColorSpace &space)
{
    // vips images can be shared between operations, so metadata is set on a copy of our own;
    // vips_copy does not duplicate the pixels.
    Image out =
        then(image, [](VipsImage *in, VipsImage **made) { return vips_copy(in, made, nullptr); });
    if (!out)
        return out;
    const QByteArray profile = space.isValid() ? space.iccProfile() : QByteArray();
    if (!profile.isEmpty())
        vips_image_set_blob_copy(out.get(), VIPS_META_ICC_NAME, profile.constData(),
                                 size_t(profile.size()));
    if (format == Format::DeepZoom) {
        // Web viewers show sRGB; the tiles carry no metadata.
        if (profile.isEmpty() || space == QColorSpace(QColorSpace::SRgb))
            return out;
        // The conversion starts from the embedded profile, so the profile has to be attached
        // before this step.
        return then(out, [](VipsImage *in, VipsImage **made) {
            return vips_icc_transform(in, made, "srgb", "embedded", TRUE, nullptr);
        });
    }
    const QByteArray exif = metadata.exifBlock(PhotoMetadata::softwareName());
    if (!exif.isEmpty())
        vips_image_set_blob_copy(out.get(), VIPS_META_EXIF_NAME, exif.constData(),
                                 size_t(exif.size()));
    return out;
}

bool save(const Image &pixels, Format format, const QString &path, int quality,
          const PhotoMetadata &metadata, const QColorSpace &space, const WriteProgress &progress)
{
    const Image image = withMetadata(pixels, format, metadata, space);
    if (!image)
        return false;
    Watch watch{&progress};
    // Without this vips emits no eval signals, and the save could neither report progress nor be
    // stopped.
    vips_image_set_progress(image.get(), TRUE);
    g_signal_connect(image.get(), "eval", G_CALLBACK(evaluated), &watch);
    const QByteArray name = QFile::encodeName(path);
    int failed = -1;
    switch (format) {
    case Format::Jpeg:
        failed = vips_jpegsave(image.get(), name.constData(), "Q", quality, "optimize_coding", TRUE,
                               nullptr);
        break;
    case Format::Png:
        failed = vips_pngsave(image.get(), name.constData(), "compression", 6, nullptr);
        break;
    case Format::DeepZoom: {
        // dzsave adds .dzi and _files to the base name itself, so a.b.dzi is passed as a.b. Only
        // the last suffix goes, as in deepZoomFolder, and the two names agree.
        const QByteArray base = QFile::encodeName(QFileInfo(path).path() + QLatin1Char('/') +
                                                  QFileInfo(path).completeBaseName());
        const QByteArray suffix = ".jpg[Q=" + QByteArray::number(quality) + "]";
        // An inner tile comes out 1 + 254 + 1 = 256 pixels wide, with its overlap on both sides.
        failed = vips_dzsave(image.get(), base.constData(), "suffix", suffix.constData(),
                             "tile_size", 254, "overlap", 1, nullptr);
        break;
    }
    }
    // vips gathers error text in one buffer for the whole process; emptying it keeps messages from
    // piling up from save to save.
    vips_error_clear();
    // The flag is tested as well as the result, so a refusal counts even if it came too late to
    // make the saver fail.
    return failed == 0 && !watch.stopped;
}

} // namespace

QString deepZoomFolder(const QString &dziPath)
{
    // The name alone, without its folder: /x/a.b.dzi gives a.b_files.
    return QFileInfo(dziPath).completeBaseName() + QStringLiteral("_files");
}

bool write(const TiledPanorama &panorama, Format format, const QString &path, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress)
{
    if (panorama.isNull() || !started())
        return false;
    const QRect frame = panorama.frame();
    const QByteArray file = QFile::encodeName(panorama.image()->fileName());
    // The first directory is the full image; a strip at a time for a single pass.
    const VipsAccess access =
        format == Format::DeepZoom ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
    const Image whole(vips_image_new_from_file(file.constData(), "access", access, nullptr));
    const Image framed = then(whole, [&](VipsImage *in, VipsImage **out) {
        return vips_crop(in, out, frame.x(), frame.y(), frame.width(), frame.height(), nullptr);
    });
    // The fourth band is the mask and is dropped; pixels outside it are saved with the colours
    // they have in the file.
    const Image rgb = then(framed, [](VipsImage *in, VipsImage **out) {
        return vips_extract_band(in, out, 0, "n", 3, nullptr);
    });
    return save(rgb, format, path, quality, metadata, panorama.image()->colorSpace(), progress);
}

bool write(const QImage &image, Format format, const QString &path, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress)
{
    if (image.isNull() || !started())
        return false;
    // vips reads this memory in place, so pixels must outlive the images built on it; declared
    // before them, it goes last. RGB32 rows have no padding, which makes the size width x height x
    // 4.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    // Rows of blue, green, red and a byte left over, read in place.
    const Image bgra(vips_image_new_from_memory(pixels.constBits(), size_t(pixels.sizeInBytes()),
                                                pixels.width(), pixels.height(), 4,
                                                VIPS_FORMAT_UCHAR));
    const auto band = [&](int index) {
        return then(bgra, [index](VipsImage *in, VipsImage **out) {
            return vips_extract_band(in, out, index, nullptr);
        });
    };
    const Image red = band(2), green = band(1), blue = band(0);
    // vips_bandjoin takes bare pointers, so the null test that then makes for single images is
    // made here.
    if (!red || !green || !blue)
        return false;
    VipsImage *channels[] = {red.get(), green.get(), blue.get()};
    VipsImage *joined = nullptr;
    if (vips_bandjoin(channels, &joined, 3, nullptr) != 0)
        return false;
    const Image rgb(joined);
    // Raw memory comes without a colour interpretation; this step labels the bands as sRGB and
    // changes no values.
    const Image srgb = then(rgb, [](VipsImage *in, VipsImage **out) {
        return vips_copy(in, out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    });
    return save(srgb, format, path, quality, metadata, image.colorSpace(), progress);
}

} // namespace VipsExport
