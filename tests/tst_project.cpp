// Projects: a stitch saved as a .lumivane file opens again to the same panorama
// without aligning, and a broken project or photo gives its one reason.

#include "photos/imageloader.h"
#include "project/projectopener.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Damage = std::function<void(const QDir &folder, QByteArray &json)>;

// The expected side of each comparison: the files in the order they were stitched, the result that
// went into the project, and the project's path. The decoded photos are not kept, so a test that
// needs pixels must read the files again.
struct Saved
{
    QStringList files;
    PhotoStitcher::Result result;
    QString project;
};

// A real set copied into folder/photos, with any extra photos after it, stitched
// and saved as folder/pier.lumivane.
Saved stitchAndSave(const QDir &folder, const std::function<void(PanoramaDocument &)> &adjust = {},
                    const QString &set = "pier", const QVector<QImage> &extra = {})
{
    Saved saved;
    folder.mkpath("photos");
    const QDir source(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
    // Sorting by name fixes the photo order, and with it the index by which the tests expect each
    // fate.
    for (const QString &name : source.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name)) {
        QFile::copy(source.filePath(name), folder.filePath("photos/" + name));
        saved.files << folder.filePath("photos/" + name);
    }
    // Extra photos go after the set's own, so the set's indices stay as they are: with the four
    // photos of weir, one extra is index 4. PNG is lossless, so the pixels survive the saving.
    for (int i = 0; i < extra.size(); ++i) {
        saved.files << folder.filePath(QString("photos/extra%1.png").arg(i));
        extra[i].save(saved.files.last());
    }
    QVector<QImage> images;
    QVector<QSize> sizes;
    // The stitch uses pixels decoded from the copies in the folder, not the images passed in, so
    // it starts from the same files the project names.
    for (const ImageLoader::Loaded &photo : ImageLoader().load(saved.files)) {
        images << photo.image;
        sizes << photo.image.size();
    }
    // Addresses are taken only once images is complete, since appending could move its elements.
    // It must stay unchanged for as long as the stitcher uses the pointers.
    QVector<const QImage *> pointers;
    for (const QImage &image : images)
        pointers << &image;
    PhotoStitcher stitcher("spherical");
    saved.result = stitcher.stitch(pointers);
    // An adjusted document is rendered again and the whole result replaced, so the crop, fates and
    // panorama saved below belong to the adjusted projection and not to the first stitch.
    if (adjust) {
        PanoramaDocument document = saved.result.document;
        adjust(document);
        saved.result = stitcher.render(document);
    }
    saved.project = folder.filePath("pier.lumivane");
    // The files, sizes and fates are parallel lists: entry i of each describes the same photo.
    const Project project = Project::of(saved.result.document, saved.files, sizes,
                                        saved.result.crop.rect, saved.result.fates);
    QString error;
    // QVERIFY returns without a value, so it cannot be used in a function that returns one. A
    // failed write is only logged here, and the calling test fails when it reads the project.
    if (!ProjectFile::write(project, saved.project, &error))
        qWarning("%s", qPrintable(error));
    return saved;
}

// Text that does not parse, or whose top level is no object, gives an empty object. Lookups in it
// then yield default values instead of failing.
QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// QTest columns hold their values in a QVariant, which needs these declarations. The macro has to
// stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(QVector<PhotoStitcher::Fate>)

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void pathsAreRelative();
    void leftOutReasonsRoundTrip_data();
    void leftOutReasonsRoundTrip();
    void brokenProjects_data();
    void brokenProjects();
};

void TestProject::roundTrip_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<int>("turns");

    // An empty surface keeps the one the stitch chose. The adjustment still runs in this row, so
    // here too the expected panorama comes from render().
    QTest::newRow("as stitched") << QString() << 0.0 << 0;
    QTest::newRow("panini, turned, yawed") << "panini" << 7.5 << 1;
}

// Save, open, render: the panorama, its crop and its projection are the ones saved.
void TestProject::roundTrip()
{
    QFETCH(QString, surface);
    QFETCH(double, yaw);
    QFETCH(int, turns);

    QTemporaryDir dir;
    const Saved saved = stitchAndSave(QDir(dir.path()), [&](PanoramaDocument &document) {
        if (!surface.isEmpty())
            document.projection.surface = surface;
        document.projection.yaw = yaw;
        document.projection.quarterTurns = turns;
    });
    QVERIFY2(saved.result.outcome == StitchJob::Outcome::Ok, qPrintable(saved.result.errorText));

    // The stitcher is made for a surface that neither row saves, so the panoramas can only match
    // if the projection comes from the project.
    PhotoStitcher stitcher("plane");
    PhotoStitcher::Result opened;
    const ProjectOpener::Opened project = ProjectOpener::open(saved.project, stitcher, opened);
    QVERIFY2(project.ok(), qPrintable(project.error));
    QCOMPARE(project.photos.size(), saved.files.size());
    QVERIFY(project.document.projection == saved.result.document.projection);
    QCOMPARE(project.project.crop, saved.result.crop.rect);
    QVERIFY2(opened.outcome == StitchJob::Outcome::Ok, qPrintable(opened.errorText));
    QCOMPARE(opened.panorama.size(), saved.result.panorama.size());
    // The images are compared pixel for pixel with no tolerance, so rendering the same document
    // twice has to be deterministic.
    QVERIFY(opened.panorama == saved.result.panorama);
    QVERIFY(opened.mask == saved.result.mask);
}

// The photos are named relative to the project, so the folder can move.
void TestProject::pathsAreRelative()
{
    QTemporaryDir dir;
    const Saved saved = stitchAndSave(QDir(dir.path()));
    QFile file(saved.project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = objectOf(file.readAll());
    QCOMPARE(root.value("format").toString(), QString("lumivane-project"));
    QCOMPARE(root.value("version").toInt(), ProjectFile::kVersion);
    QVERIFY(root.value("photos").toArray().first().toObject().value("file").toString().startsWith(
        "photos/"));

    QTemporaryDir moved;
    // Photos and project both leave the first folder, so a path still pointing there would find
    // nothing. Both temporary folders lie under the system's temporary path, which lets a plain
    // rename move between them.
    QVERIFY(
        QDir().rename(QDir(dir.path()).filePath("photos"), QDir(moved.path()).filePath("photos")));
    QVERIFY(QFile::rename(saved.project, QDir(moved.path()).filePath("pier.lumivane")));
    const ProjectOpener::Opened project =
        ProjectOpener::read(QDir(moved.path()).filePath("pier.lumivane"));
    QVERIFY2(project.ok(), qPrintable(project.error));
}

void TestProject::leftOutReasonsRoundTrip_data()
{
    using Fate = PhotoStitcher::Fate;
    QTest::addColumn<QByteArray>("pattern"); // a regular expression, replaced in the file
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QVector<Fate>>("fates");

    QTest::newRow("as saved") << QByteArray() << QByteArray()
                              << QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined,
                                               Fate::NoOverlap, Fate::TooSmall};
    // The comma before the key is removed with it, which keeps the JSON valid: "file": "a",
    // "leftOut": "too-small" becomes "file": "a". Both reasons match, so both left-out photos turn
    // Unexplained while the three joined ones stay Joined.
    QTest::newRow("saved before reasons were kept")
        << QByteArray(",?\\s*\"leftOut\": \"[a-z-]+\"") << QByteArray()
        << QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined, Fate::Unexplained,
                         Fate::Unexplained};
    // Just one of the two reasons is replaced: the fourth photo loses its explanation and the
    // fifth keeps TooSmall, so an unknown word affects its own photo alone.
    QTest::newRow("a reason this version does not know")
        << QByteArray("\"no-overlap\"") << QByteArray("\"out-of-focus\"")
        << QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined, Fate::Unexplained,
                         Fate::TooSmall};
    // \1 puts the matched file entry back and the reason is added behind it. The first photo is in
    // the alignment, so it must still read as Joined.
    QTest::newRow("a reason given to a photo in the panorama")
        << QByteArray("(\"file\": \"photos/weir_1.jpg\")")
        << QByteArray("\\1, \"leftOut\": \"no-overlap\"")
        << QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined, Fate::NoOverlap, Fate::TooSmall};
}

// Why each photo was left out is kept in the project and read back; a file without
// reasons, or with one this version does not know, still opens, its left-out photos
// unexplained. The alignment, not a reason, says which photos are in.
void TestProject::leftOutReasonsRoundTrip()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, replacement);
    QFETCH(QVector<PhotoStitcher::Fate>, fates);

    QTemporaryDir dir;
    const QImage tooSmall(20, 400, QImage::Format_RGB32);
    const Saved saved = stitchAndSave(QDir(dir.path()), {}, "weir", {tooSmall});
    QVERIFY2(saved.result.outcome == StitchJob::Outcome::Ok, qPrintable(saved.result.errorText));
    QCOMPARE(saved.result.fates, (QVector<PhotoStitcher::Fate>{
                                     PhotoStitcher::Fate::Joined, PhotoStitcher::Fate::Joined,
                                     PhotoStitcher::Fate::Joined, PhotoStitcher::Fate::NoOverlap,
                                     PhotoStitcher::Fate::TooSmall}));
    QFile file(saved.project);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QString json = QString::fromUtf8(file.readAll());
    // Joined photos carry no such key, so the count is two of five. This also makes sure that the
    // patterns have something to match.
    QCOMPARE(json.count("\"leftOut\""), 2);
    if (!pattern.isEmpty()) {
        json.replace(QRegularExpression(QString::fromUtf8(pattern)),
                     QString::fromUtf8(replacement));
        // The file is emptied first because the new text can be shorter, and a tail of the old
        // JSON behind it would make it invalid. Shrinking also brings the position back from the
        // end, where readAll() left it.
        file.resize(0);
        file.write(json.toUtf8());
    }
    // Closing flushes the buffered text before ProjectFile::read opens the file by its path.
    file.close();

    Project project;
    QString error;
    QVERIFY2(ProjectFile::read(saved.project, project, &error), qPrintable(error));
    QVector<PhotoStitcher::Fate> read;
    for (const Project::Photo &photo : qAsConst(project.photos))
        read << photo.fate;
    QCOMPARE(read, fates);
}

// A damage either changes files in the folder or edits the project's bytes, which the test writes
// back afterwards in both cases.
void TestProject::brokenProjects_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message"); // %1: the project, %2: the folder

    QTest::newRow("missing photo") << Damage([](const QDir &folder, QByteArray &) {
        QFile::remove(folder.filePath("photos/2.jpg"));
    }) << "Cannot read file %2/photos/2.jpg.";
    QTest::newRow("photo of another size") << Damage([](const QDir &folder, QByteArray &) {
        const QString file = folder.filePath("photos/3.jpg");
        // The image is fully decoded before its file is removed. Its new width of 300 no longer
        // agrees with the size recorded in the project, and the message is the one for a missing
        // photo.
        const QImage smaller = QImage(file).scaledToWidth(300);
        QFile::remove(file);
        smaller.save(file, "JPEG");
    }) << "Cannot read file %2/photos/3.jpg.";
    QTest::newRow("truncated") << Damage([](const QDir &, QByteArray &json) {
        json.truncate(json.size() / 2);
    }) << "Cannot open %1: the project is damaged.";
    // The search text must match the written JSON exactly, spacing and number included. Without a
    // match nothing is damaged, and the row fails because the project opens.
    QTest::newRow("newer version") << Damage([](const QDir &, QByteArray &json) {
        json.replace("\"version\": 1", "\"version\": 2");
    }) << "Cannot open %1: it was saved by a newer version of Lumivane.";
    QTest::newRow("not a project")
        << Damage([](const QDir &, QByteArray &json) { json = "{\"photos\": []}"; })
        << "Cannot open %1: it is not a Lumivane project.";
    // Neither these bytes nor the truncated project parse as JSON, yet the messages differ, so a
    // parse error alone cannot decide which one is given.
    QTest::newRow("a photo named as a project") << Damage([](const QDir &folder, QByteArray &json) {
        QFile photo(folder.filePath("photos/1.jpg"));
        photo.open(QIODevice::ReadOnly);
        json = photo.readAll();
    }) << "Cannot open %1: it is not a Lumivane project.";
    QTest::newRow("path escaping to no photo") << Damage([](const QDir &folder, QByteArray &json) {
        QFile text(folder.filePath("notes.txt"));
        text.open(QIODevice::WriteOnly);
        text.write("not a photo at all\n");
        // From the project's folder, photos/.. leads back to it, the next .. to its parent, and
        // the folder's own name down into it again. The path thus ends at notes.txt, and the
        // message is expected to show it without the detour.
        json.replace("photos/1.jpg", "photos/../../" + folder.dirName().toUtf8() + "/notes.txt");
    }) << "Cannot read file %2/notes.txt.";
    QTest::newRow("a camera that is no rotation") << Damage([](const QDir &, QByteArray &json) {
        QJsonObject root = objectOf(json);
        QJsonObject alignment = root.value("alignment").toObject();
        QJsonArray cameras = alignment.value("cameras").toArray();
        QJsonObject camera = cameras[0].toObject();
        QJsonArray rotation = camera.value("rotation").toArray();
        // No entry of a rotation matrix can exceed 1 in magnitude, so 3.0 is well-formed JSON with
        // an impossible value.
        rotation[0] = 3.0;
        // Qt's JSON values are copies, so each changed level has to be put back into the one above
        // it, from rotation up to root.
        camera.insert("rotation", rotation);
        cameras[0] = camera;
        alignment.insert("cameras", cameras);
        root.insert("alignment", alignment);
        json = QJsonDocument(root).toJson();
    }) << "Cannot open %1: the project is damaged.";
    QTest::newRow("unknown surface") << Damage([](const QDir &, QByteArray &json) {
        json.replace("\"spherical\"", "\"hyperbolic\"");
    }) << "Cannot open %1: the project is damaged.";
}

// Each fault gives its one reason, and nothing of the project is handed back.
void TestProject::brokenProjects()
{
    QFETCH(Damage, damage);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QDir folder(dir.path());
    const Saved saved = stitchAndSave(folder);
    QFile file(saved.project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    file.close();
    damage(folder, json);
    // Truncating matters for the rows that shorten the JSON, where the old ending would otherwise
    // remain.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();

    PhotoStitcher stitcher("spherical");
    PhotoStitcher::Result result;
    const ProjectOpener::Opened opened = ProjectOpener::open(saved.project, stitcher, result);
    message.replace("%1", saved.project).replace("%2", QDir::cleanPath(folder.absolutePath()));
    QCOMPARE(opened.error, message);
    QVERIFY(opened.photos.isEmpty());
    QVERIFY(opened.document.isNull());
    QVERIFY(result.panorama.isNull());

    // A failed read must leave the caller's project as it was, which the made-up crop reveals. The
    // check is conditional because some rows damage only a photo and leave the JSON intact, so
    // reading the project file alone may succeed.
    Project untouched;
    untouched.crop = QRect(1, 2, 3, 4);
    QString error;
    if (!ProjectFile::read(saved.project, untouched, &error))
        QCOMPARE(untouched.crop, QRect(1, 2, 3, 4));
}

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
