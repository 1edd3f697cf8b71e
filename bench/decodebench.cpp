// What adding photos to the list costs: decoding each file upright, one after the
// other, against decoding plus the list's 256 x 256 thumbnail icon; then decoding
// alone on every core at once (as fast as the decoder allows here) against the
// list's own loader, which decodes and thumbnails on every core. Passes of the
// kinds alternate, so a busy machine slows all alike; medians are printed.

#include "photos/imageloader.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

QStringList photoFiles(const QString &folder, int limit)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString &name : dir.entryList(
             {"*.jpg", "*.jpeg", "*.JPG", "*.JPEG", "*.png", "*.tif"}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files.mid(0, limit);
}

QImage decode(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}

// The list entry's icon, made exactly as the image list makes it.
QIcon thumbnail(const QImage &image)
{
    const QImage small = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
    return QIcon(QPixmap::fromImage(small));
}

struct Pass
{
    double seconds = 0;
    double thumbSeconds = 0;
    double megapixels = 0;
};

// Keeps every decoded image until the pass ends, as the list keeps them.
Pass runPass(const QStringList &files, bool withThumbnails)
{
    Pass pass;
    std::vector<QImage> kept;
    std::vector<QIcon> icons;
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : files) {
        kept.push_back(decode(file));
        if (withThumbnails) {
            QElapsedTimer thumbClock;
            thumbClock.start();
            icons.push_back(thumbnail(kept.back()));
            pass.thumbSeconds += static_cast<double>(thumbClock.nsecsElapsed()) / 1e9;
        }
    }
    pass.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    for (const QImage &image : kept)
        pass.megapixels += static_cast<double>(image.width()) * image.height() / 1e6;
    return pass;
}

// Decoding only, the files shared out over one thread per core.
double parallelPass(const QStringList &files)
{
    std::vector<QImage> kept(static_cast<size_t>(files.size()));
    std::atomic<int> next{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> workers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < cores; ++t)
        workers.emplace_back([&]() {
            for (int i = next++; i < files.size(); i = next++)
                kept[static_cast<size_t>(i)] = decode(files[i]);
        });
    for (std::thread &worker : workers)
        worker.join();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// What the list does when photos are added: the loader's pass, then the icons,
// which only the interface thread may make.
double loaderPass(const QStringList &files)
{
    QElapsedTimer clock;
    clock.start();
    const QVector<ImageLoader::Loaded> loaded = ImageLoader().load(files);
    std::vector<QIcon> icons;
    for (const ImageLoader::Loaded &photo : loaded)
        icons.emplace_back(QPixmap::fromImage(photo.thumbnail));
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Decode alone against decode plus thumbnail.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Folder of photos.");
    parser.addOption({"images", "How many photos (by name order).", "count", "16"});
    parser.addOption({"repeat", "Passes of each kind.", "count", "3"});
    parser.process(app);
    QTextStream out(stdout);
    if (parser.positionalArguments().size() != 1) {
        out << parser.helpText();
        return 2;
    }
    const QStringList files =
        photoFiles(parser.positionalArguments().constFirst(), parser.value("images").toInt());
    const int repeat = std::max(1, parser.value("repeat").toInt());

    runPass(files.mid(0, 1), true); // loads the plug-ins and the pixmap machinery
    std::vector<double> alone, withThumb, thumbOnly, parallel, loader;
    double megapixels = 0;
    for (int i = 0; i < repeat; ++i) {
        alone.push_back(runPass(files, false).seconds);
        const Pass pass = runPass(files, true);
        withThumb.push_back(pass.seconds);
        thumbOnly.push_back(pass.thumbSeconds);
        megapixels = pass.megapixels;
        parallel.push_back(parallelPass(files));
        loader.push_back(loaderPass(files));
    }
    const double a = median(alone), b = median(withThumb);
    out << QString("DECODE images=%1 megapixels=%2 decode_s=%3 decode_thumb_s=%4 thumb_s=%5 "
                   "ratio=%6 decode_all_cores_s=%7 list_loader_s=%8 loader_ratio=%9 cores=%10 "
                   "repeat=%11\n")
               .arg(files.size())
               .arg(megapixels, 0, 'f', 1)
               .arg(a, 0, 'f', 3)
               .arg(b, 0, 'f', 3)
               .arg(median(thumbOnly), 0, 'f', 3)
               .arg(a > 0 ? b / a : 0, 0, 'f', 3)
               .arg(median(parallel), 0, 'f', 3)
               .arg(median(loader), 0, 'f', 3)
               .arg(median(parallel) > 0 ? median(loader) / median(parallel) : 0, 0, 'f', 3)
               .arg(std::max(1u, std::thread::hardware_concurrency()))
               .arg(repeat);
    return 0;
}
