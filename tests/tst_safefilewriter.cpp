// Writing a file's bytes without ever leaving a partial file in place of the old
// one: through a temporary file, or in place where the folder takes none, and then
// only with room for every byte on the disk. Run as an ordinary user where the
// test is root, since root ignores permissions.

#include "filesystemfaults.h"
#include "photos/safefilewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file looks like an empty one
// here. Tests that expect an empty file also check the folder's entries.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mode is set by chmod() after writing, so the umask cannot trim it and a read-only file can
// still be filled first. The flush makes a failed write show up in the result instead of at
// closing.
bool writeFile(const QString &fileName, const QByteArray &bytes, int mode)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           chmod(QFile::encodeName(fileName).constData(), mode_t(mode)) == 0;
}

// Hidden entries are included so that a leftover temporary file with a leading dot is noticed, and
// System ones so that named pipes are listed. The names come sorted, QDir's default, which the
// expected lists rely on.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Adding i >> 8 shifts the pattern by one every 256 bytes, as i * 7 alone would repeat there:
// index 0 gives seed and index 256 gives seed + 1. A block written at the wrong place therefore
// shows up in a comparison.
QByteArray bytesOf(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + (i >> 8));
    return bytes;
}

} // namespace

// Every row gets a fresh temporary folder. A test prepares files and permissions first, calls the
// writer inside an inner block that holds an OrdinaryUser, and inspects the outcome after that
// block has ended.
class TestSafeFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void throughATemporaryFile_data();
    void throughATemporaryFile();
    void inPlaceWhereTheFolderTakesNoTemporaryFile_data();
    void inPlaceWhereTheFolderTakesNoTemporaryFile();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void oddTargetsAreRefused_data();
    void oddTargetsAreRefused();

private:
    QTemporaryDir *tmp = nullptr;
};

void TestSafeFileWriter::init()
{
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    // QTemporaryDir creates its folder for the owner alone; other users need read and search
    // permission to reach the files inside.
    QCOMPARE(chmod(QFile::encodeName(tmp->path()).constData(), 0755), 0);
}

void TestSafeFileWriter::cleanup()
{
    // Folders made unwritable for the test must be removable again.
    for (const QString &name : entries(tmp->path()))
        chmod(QFile::encodeName(tmp->filePath(name)).constData(), 0755);
    // The destructor removes the folder with its contents, so the permissions have to be restored
    // before this.
    delete tmp;
    tmp = nullptr;
}

void TestSafeFileWriter::throughATemporaryFile_data()
{
    QTest::addColumn<int>("oldSize"); // -1: no old file
    QTest::addColumn<int>("newSize");
    QTest::newRow("new file") << -1 << 5000;
    QTest::newRow("longer than the old one") << 100 << 5000;
    QTest::newRow("shorter than the old one") << 5000 << 100;
    QTest::newRow("empty") << 100 << 0;
}

void TestSafeFileWriter::throughATemporaryFile()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    const QString target = tmp->filePath("pano.bin");
    // A size of -1 skips this, so the writer has to create the target itself.
    if (oldSize >= 0)
        QVERIFY(writeFile(target, bytesOf(oldSize, 'a'), 0644));
    const QByteArray bytes = bytesOf(newSize, 'n');
    QVERIFY(SafeFileWriter::write(bytes, target));
    QCOMPARE(readAll(target), bytes);
    // The target alone may remain, which shows that no temporary file is left behind.
    QCOMPARE(entries(tmp->path()), QStringList{"pano.bin"});
}

void TestSafeFileWriter::inPlaceWhereTheFolderTakesNoTemporaryFile_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::newRow("longer than the old one") << 100 << 50000;
    // Overwriting in place does not shorten a file by itself, so this row catches old bytes left
    // after the first 100.
    QTest::newRow("shorter than the old one: the rest goes") << 50000 << 100;
    QTest::newRow("same size") << 4096 << 4096;
}

void TestSafeFileWriter::inPlaceWhereTheFolderTakesNoTemporaryFile()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    const QString dir = tmp->filePath("locked");
    QVERIFY(QDir().mkpath(dir));
    const QString target = dir + "/pano.bin";
    QVERIFY(writeFile(target, bytesOf(oldSize, 'a'), 0666));
    // Without write permission on the folder no file can be created in it, while mode 0666 still
    // lets another user open the existing target for writing.
    QCOMPARE(chmod(QFile::encodeName(dir).constData(), 0555), 0);
    const QByteArray bytes = bytesOf(newSize, 'n');
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user");
        QVERIFY(SafeFileWriter::write(bytes, target));
    }
    QCOMPARE(readAll(target), bytes);
    QCOMPARE(entries(dir), QStringList{"pano.bin"});
}

void TestSafeFileWriter::fullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("fits");
    QTest::newRow("far beyond the free space") << 400 * 1024 << false;
    // 40960 bytes against the 12288 left free by the filler plus the one 4096-byte block of the
    // old file.
    QTest::newRow("a little beyond the free space") << 40 * 1024 << false;
    QTest::newRow("within the old file's blocks") << 2000 << true;
}

// The folder takes no temporary file and the disk is nearly full: a file that does
// not fit is refused before the old one is touched.
void TestSafeFileWriter::fullDiskLeavesTheOldFile()
{
    QFETCH(int, newSize);
    QFETCH(bool, fits);
    const QString dir = tmp->filePath("disk");
    // Declared outside the inner block so that the disk lasts until the results have been read.
    TinyDisk disk(dir, "96k");
    if (!disk.ok())
        QSKIP("this user cannot mount a file system");
    const QString target = dir + "/pano.bin";
    const QByteArray oldBytes = bytesOf(3000, 'a');
    QVERIFY(writeFile(target, oldBytes, 0666));
    // All but a few pages taken.
    const qint64 filler = QStorageInfo(dir).bytesAvailable() - 3 * 4096;
    QVERIFY(writeFile(dir + "/filler", QByteArray(int(filler), 'x'), 0644));
    QCOMPARE(chmod(QFile::encodeName(dir).constData(), 0555), 0);
    const QByteArray bytes = bytesOf(newSize, 'n');
    bool written = false;
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user");
        written = SafeFileWriter::write(bytes, target);
    }
    QCOMPARE(written, fits);
    // A refused write must leave the old contents byte for byte.
    QCOMPARE(readAll(target), fits ? bytes : oldBytes);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(entries(dir), (QStringList{"filler", "pano.bin"}));
    // Done here while the disk still exists; cleanup() runs after it has been destroyed.
    QCOMPARE(chmod(QFile::encodeName(dir).constData(), 0755), 0);
}

void TestSafeFileWriter::oddTargetsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe in a locked folder") << "pipe";
    QTest::newRow("file nobody may write in a locked folder") << "readonly";
    QTest::newRow("no file in a locked folder") << "missing";
    QTest::newRow("folder of that name") << "folder";
    QTest::newRow("folder that does not exist") << "nowhere";
}

// Each kind sets up a different target in the locked folder, and the writer must return false,
// promptly, with the folder's entries unchanged.
void TestSafeFileWriter::oddTargetsAreRefused()
{
    QFETCH(QString, kind);
    const QString dir = tmp->filePath("locked");
    QVERIFY(QDir().mkpath(dir));
    QString target = dir + "/pano.bin";
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0666), 0);
    else if (kind == "readonly")
        QVERIFY(writeFile(target, "old", 0444));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(target));
    else if (kind == "nowhere")
        target = dir + "/nowhere/pano.bin";
    // Taken once the target is set up, so it holds the pipe, file or folder that must survive.
    const QStringList before = entries(dir);
    QCOMPARE(chmod(QFile::encodeName(dir).constData(), 0555), 0);
    // Opening a named pipe for writing can block until a reader appears, so the call is timed and
    // has to return within 10 seconds.
    QElapsedTimer clock;
    clock.start();
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user");
        QVERIFY(!SafeFileWriter::write("new bytes", target));
    }
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(entries(dir), before);
    // Comparing entries covers names alone; this also makes sure the pipe was not replaced by a
    // regular file of the same name.
    if (kind == "pipe")
        QVERIFY(!QFileInfo(target).isFile());
    if (kind == "readonly")
        QCOMPARE(readAll(target), QByteArray("old"));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
