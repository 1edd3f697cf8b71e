#include "photos/safefilewriter.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Closes the file however writing ends; reports a failed close, where some file
// systems report a failed write.
class FileHandle
{
public:
    explicit FileHandle(int fd) : fd(fd) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int get() const { return fd; }
    bool close()
    {
        const bool closed = fd < 0 || ::close(fd) == 0;
        fd = -1;
        return closed;
    }

private:
    int fd;
};

// The old file's blocks are reused by the new bytes; beyond them the disk must
// have room. The room is then claimed, so that the disk cannot fill up half way
// through; a file system that cannot claim room in advance has had its free space
// checked at least.
bool claimSpace(int fd, const struct stat &status, qint64 bytes)
{
    struct statvfs disk
    {
    };
    if (::fstatvfs(fd, &disk) != 0)
        return false;
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    const qint64 held = qint64(status.st_blocks) * 512;
    if (bytes > free + held)
        return false;
    if (bytes == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)) == 0)
        return true;
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

bool SafeFileWriter::write(const QByteArray &bytes, const QString &fileName)
{
    bool couldNotOpen = false;
    if (writeThroughTemporaryFile(bytes, fileName, &couldNotOpen))
        return true;
    return couldNotOpen && writeInPlace(bytes, fileName);
}

bool SafeFileWriter::writeThroughTemporaryFile(const QByteArray &bytes, const QString &fileName,
                                               bool *couldNotOpen)
{
    // The save file refuses a target the user may not write, as a plain write would.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *couldNotOpen = true;
        return false;
    }
    // commit() does not look at the error of its own final flush: a small file still
    // in the write buffer would replace the target empty on a full disk.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Only an existing regular file, opened without waiting (a named pipe would wait
// for a reader) and without cutting it short: its old bytes stay until the new
// ones are written over them, and the rest goes only after that.
bool SafeFileWriter::writeInPlace(const QByteArray &bytes, const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    FileHandle file(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (!claimSpace(file.get(), status, bytes.size()) || !writeAll(file.get(), bytes))
        return false;
    return ::ftruncate(file.get(), off_t(bytes.size())) == 0 && ::fsync(file.get()) == 0 &&
           file.close();
}
