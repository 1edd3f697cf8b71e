/*
 * Turns a panorama's photos, cameras and view into a JSON project and back. Project::of gathers
 * the parts from a document, toJson names the photos relative to the project's folder, and write
 * hands the bytes to SafeFileWriter. On the way back, read bounds the file's size and fromJson
 * tells foreign, newer and damaged files apart while Reader checks the parts. Photos are read
 * before the alignment, whose cameras name them by position. The caller's Project is replaced only
 * once every check has passed.
 */
#include "project/projectfile.h"

#include "photos/safefilewriter.h"
#include "stitching/model/panoramasurface.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kFormat = QStringLiteral("lumivane-project");

// The reasons a photo is left out, as the file names them.
using Fate = PhotoStitcher::Fate;
// Both lookups below use this table. Joined and Unexplained have no entry, so toJson writes no
// leftOut for them. The keys stand in saved files: after a respelling, an old key would read as
// Unexplained.
const std::pair<Fate, const char *> kLeftOutKeys[] = {
    {Fate::NoOverlap, "no-overlap"},         {Fate::TooSmall, "too-small"},
    {Fate::LittleTexture, "little-texture"}, {Fate::SmallOverlap, "small-overlap"},
    {Fate::FailedCheck, "failed-check"},     {Fate::OtherGroup, "other-group"}};

QString leftOutKey(Fate fate)
{
    for (const auto &[known, key] : kLeftOutKeys)
        if (known == fate)
            return QString::fromLatin1(key);
    return QString();
}

// A reason this program does not know (a later one adds reasons) is still a photo
// left out: only why is unknown.
Fate leftOutFate(const QString &key)
{
    for (const auto &[fate, known] : kLeftOutKeys)
        if (key == QLatin1String(known))
            return fate;
    return Fate::Unexplained;
}

// Flattens a matrix row by row, the order in which Reader::camera fills its Matx33d. Going through
// double loses nothing, as every float has an exact double.
QJsonArray numbers(const cv::Mat &matrix)
{
    cv::Mat_<double> values;
    matrix.convertTo(values, CV_64F);
    QJsonArray array;
    for (double value : values)
        array << value;
    return array;
}

// Here i counts cameras, not photos: if photos 0 and 2 of three were joined, camera 1 is written
// with photo 2.
QJsonObject cameraJson(const Alignment &alignment, size_t i)
{
    const cv::detail::CameraParams &camera = alignment.cameras[i];
    return {{"photo", alignment.indices[i]},
            {"focal", camera.focal},
            {"aspect", camera.aspect},
            {"ppx", camera.ppx},
            {"ppy", camera.ppy},
            {"rotation", numbers(camera.R)},
            {"k1", alignment.lens(i).k1},
            {"k2", alignment.lens(i).k2},
            {"gain", alignment.gain(i)}};
}

// Reads the parts of a project, each refusing what it cannot take; the first
// failure ends the reading.
class Reader
{
public:
    explicit Reader(const QDir &folder) : folder(folder) {}

    // May leave photos partly filled when it returns false. A value that is no array reads as an
    // empty one and fails the final count, which asks for two photos.
    bool photos(const QJsonValue &value, QVector<Project::Photo> &photos) const
    {
        for (const QJsonValue &entry : value.toArray()) {
            const QJsonObject object = entry.toObject();
            const QString file = object.value("file").toString();
            const QSize size(count(object.value("width")), count(object.value("height")));
            if (file.isEmpty() || size.isEmpty())
                return false;
            // An absolute path stays as it is; a relative one starts at the project's folder, so
            // ../raw/a.jpg in /work/pano becomes /work/raw/a.jpg. The fate is provisional:
            // fromJson sets Joined once the cameras are known.
            photos.push_back({QDir::cleanPath(folder.absoluteFilePath(file)), size,
                              leftOutFate(object.value("leftOut").toString())});
        }
        return photos.size() >= 2;
    }

    // photoCount must be the size of the list already read, since it bounds each camera's photo.
    // indices, cameras, lenses and gains gain one entry per accepted camera, so one position
    // serves them all.
    bool alignment(const QJsonObject &object, int photoCount, Alignment &alignment) const
    {
        alignment.workScale = scale(object.value("workScale"));
        alignment.seamScale = scale(object.value("seamScale"));
        alignment.panoramaFocal = positive(object.value("panoramaFocal"));
        if (alignment.workScale <= 0 || alignment.seamScale <= 0 || alignment.panoramaFocal <= 0)
            return false;
        QVector<bool> taken(photoCount, false);
        for (const QJsonValue &entry : object.value("cameras").toArray()) {
            const QJsonObject camera = entry.toObject();
            // With three photos the largest position is 2; a 3 or a 1.5 comes back as -1, which
            // must be caught before taken is indexed. A photo named twice is refused.
            const int photo = count(camera.value("photo"), photoCount - 1);
            if (photo < 0 || taken[photo] || !this->camera(camera, alignment))
                return false;
            taken[photo] = true;
            alignment.indices.push_back(photo);
        }
        return alignment.cameras.size() >= 2;
    }

    bool projection(const QJsonObject &root, PanoramaProjection &projection) const
    {
        projection.surface = root.value("surface").toString();
        const QJsonObject orientation = root.value("orientation").toObject();
        projection.yaw = finite(orientation.value("yaw"));
        projection.pitch = finite(orientation.value("pitch"));
        projection.roll = finite(orientation.value("roll"));
        projection.quarterTurns = count(orientation.value("quarterTurns"), 3);
        return PanoramaSurface::isKey(projection.surface) && std::isfinite(projection.yaw) &&
               std::isfinite(projection.pitch) && std::isfinite(projection.roll) &&
               projection.quarterTurns >= 0;
    }

    bool crop(const QJsonValue &value, QRect &crop) const
    {
        // A missing crop leaves the rectangle as it came, null in fromJson, for the whole
        // panorama. A crop that is no object gets -1 for all four numbers and fails below.
        if (value.isUndefined() || value.isNull())
            return true;
        const QJsonObject object = value.toObject();
        crop = QRect(count(object.value("x")), count(object.value("y")),
                     count(object.value("width")), count(object.value("height")));
        return crop.x() >= 0 && crop.y() >= 0 && !crop.isEmpty();
    }

private:
    static constexpr int kLargest = 1 << 30;

    // Takes whole numbers from 0 to largest and gives -1 for the rest, such as 12.5, -3, a string
    // or a missing value. The range is checked before the cast, because converting a double too
    // large for int is undefined.
    static int count(const QJsonValue &value, int largest = kLargest)
    {
        const double number = value.toDouble(-1);
        return number >= 0 && number <= largest && number == std::floor(number) ? int(number) : -1;
    }
    // NaN marks what is no number, since 0 and -1 may be valid angles or lens coefficients.
    static double finite(const QJsonValue &value)
    {
        return value.isDouble() ? value.toDouble() : std::nan("");
    }
    static double positive(const QJsonValue &value)
    {
        const double number = finite(value);
        return std::isfinite(number) && number > 0 ? number : -1;
    }
    // Accepts scales above 0 and up to 1. The -1 from positive is also at most 1 and so passes
    // through as the mark of failure.
    static double scale(const QJsonValue &value)
    {
        const double number = positive(value);
        return number <= 1 ? number : -1;
    }

    // Appends to cameras, lenses and gains only after every check, so the three stay equally long;
    // the caller adds the matching index.
    bool camera(const QJsonObject &object, Alignment &alignment) const
    {
        cv::detail::CameraParams camera;
        camera.focal = positive(object.value("focal"));
        camera.aspect = positive(object.value("aspect"));
        camera.ppx = finite(object.value("ppx"));
        camera.ppy = finite(object.value("ppy"));
        const double gain = positive(object.value("gain"));
        const LensModel lens(finite(object.value("k1")), finite(object.value("k2")));
        const QJsonArray rotation = object.value("rotation").toArray();
        if (camera.focal <= 0 || camera.aspect <= 0 || !std::isfinite(camera.ppx) ||
            !std::isfinite(camera.ppy) || gain <= 0 || !std::isfinite(lens.k1) ||
            !std::isfinite(lens.k2) || rotation.size() != 9)
            return false;
        // An entry that is no number becomes NaN. checkRange has to catch it, since comparing NaN
        // is false and the norm test alone would let it through. The norm leaves room for rounding
        // only: a rotation stretched by 0.1 % has 1.002001 on the diagonal of R * R.t(), a norm of
        // about 0.0035, and is refused.
        cv::Matx33d R;
        for (int i = 0; i < 9; ++i)
            R.val[i] = finite(rotation[i]);
        // A camera's rotation keeps lengths and angles; anything else is no camera.
        if (!cv::checkRange(R) || cv::norm(R * R.t() - cv::Matx33d::eye()) > 1e-4)
            return false;
        cv::Mat(R).convertTo(camera.R, CV_32F);
        alignment.cameras.push_back(camera);
        alignment.lenses.push_back(lens);
        alignment.gains.push_back(gain);
        return true;
    }

    QDir folder;
};

} // namespace

// files sets the length and order of the list, which must be the ones the alignment's indices
// refer to. sizes must cover it too: a missing size becomes an invalid QSize, which Reader
// refuses. A missing fate becomes Unexplained.
Project Project::of(const PanoramaDocument &document, const QStringList &files,
                    const QVector<QSize> &sizes, const QRect &crop,
                    const QVector<PhotoStitcher::Fate> &fates)
{
    Project project;
    for (int i = 0; i < files.size(); ++i)
        project.photos.push_back({QFileInfo(files[i]).absoluteFilePath(), sizes.value(i),
                                  fates.value(i, Fate::Unexplained)});
    // The alignment says which photos are in; a reason never contradicts it.
    for (int i = 0; i < project.photos.size(); ++i) {
        const bool joined =
            std::count(document.alignment.indices.begin(), document.alignment.indices.end(), i) > 0;
        Fate &fate = project.photos[i].fate;
        if (joined)
            fate = Fate::Joined;
        else if (fate == Fate::Joined)
            fate = Fate::Unexplained;
    }
    project.alignment = document.alignment;
    project.projection = document.projection;
    project.crop = crop;
    return project;
}

// folder must be the one the file is saved in, as read resolves the paths against the file's own
// folder. A project moved together with its photos then still finds them.
QByteArray ProjectFile::toJson(const Project &project, const QDir &folder)
{
    QJsonArray photos;
    for (const Project::Photo &photo : project.photos) {
        QJsonObject object{{"file", folder.relativeFilePath(photo.file)},
                           {"width", photo.size.width()},
                           {"height", photo.size.height()}};
        const QString leftOut = leftOutKey(photo.fate);
        if (!leftOut.isEmpty())
            object.insert("leftOut", leftOut);
        photos << object;
    }
    QJsonArray cameras;
    for (size_t i = 0; i < project.alignment.cameras.size(); ++i)
        cameras << cameraJson(project.alignment, i);
    const PanoramaProjection &view = project.projection;
    QJsonObject root{{"format", kFormat},
                     {"version", kVersion},
                     {"photos", photos},
                     {"alignment", QJsonObject{{"workScale", project.alignment.workScale},
                                               {"seamScale", project.alignment.seamScale},
                                               {"panoramaFocal", project.alignment.panoramaFocal},
                                               {"cameras", cameras}}},
                     {"surface", view.surface},
                     {"orientation", QJsonObject{{"yaw", view.yaw},
                                                 {"pitch", view.pitch},
                                                 {"roll", view.roll},
                                                 {"quarterTurns", view.quarterTurns}}}};
    // Left out rather than written as zeros, because Reader::crop refuses an empty rectangle but
    // accepts a missing one.
    if (!project.crop.isNull())
        root.insert("crop", QJsonObject{{"x", project.crop.x()},
                                        {"y", project.crop.y()},
                                        {"width", project.crop.width()},
                                        {"height", project.crop.height()}});
    return QJsonDocument(root).toJson();
}

bool ProjectFile::fromJson(const QByteArray &bytes, const QDir &folder, const QString &name,
                           Project &project, QString *error)
{
    const auto refuse = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parse);
    const QJsonObject root = json.object();
    // What does not even begin as a JSON object (a photo, a text) is no project;
    // what begins as one but breaks off is a damaged one.
    const bool object = bytes.trimmed().startsWith('{');
    if (!object ||
        (parse.error == QJsonParseError::NoError && root.value("format").toString() != kFormat))
        return refuse(tr("Cannot open %1: it is not a Lumivane project.").arg(name));
    // A missing version counts as 0 and ends as damaged. The version is judged before the
    // contents, so that a newer layout is not reported as damage.
    const double version = root.value("version").toDouble(0);
    if (parse.error == QJsonParseError::NoError && version > kVersion)
        return refuse(tr("Cannot open %1: it was saved by a newer version of Lumivane.").arg(name));

    Project read;
    const Reader reader(folder);
    // The order matters: || stops at the first failure, and the alignment needs the count of
    // photos read just before it.
    if (parse.error != QJsonParseError::NoError || version != kVersion ||
        !reader.photos(root.value("photos"), read.photos) ||
        !reader.alignment(root.value("alignment").toObject(), read.photos.size(), read.alignment) ||
        !reader.projection(root, read.projection) || !reader.crop(root.value("crop"), read.crop))
        return refuse(tr("Cannot open %1: the project is damaged.").arg(name));
    // The file keeps sizes with the photos and membership with the cameras; here each is carried
    // over to the other. alignment.sizes follows the order of indices, not of photos, and Joined
    // replaces a leftOut given for a joined photo.
    for (int index : read.alignment.indices) {
        const QSize size = read.photos[index].size;
        read.alignment.sizes.push_back(cv::Size(size.width(), size.height()));
        read.photos[index].fate = Fate::Joined;
    }
    project = std::move(read);
    return true;
}

bool ProjectFile::write(const Project &project, const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    if (SafeFileWriter::write(toJson(project, info.absoluteDir()), fileName))
        return true;
    if (error)
        *error = QCoreApplication::translate("MainWindow", "Cannot write file %1.").arg(fileName);
    return false;
}

bool ProjectFile::read(const QString &fileName, Project &project, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QCoreApplication::translate("MainWindow", "Cannot read file %1.").arg(fileName);
        return false;
    }
    // Checked before readAll, so that a large file picked by mistake is not loaded into memory.
    if (file.size() > kMaxBytes) {
        if (error)
            *error = tr("Cannot open %1: it is not a Lumivane project.").arg(fileName);
        return false;
    }
    return fromJson(file.readAll(), QFileInfo(fileName).absoluteDir(), fileName, project, error);
}
