#ifndef LUMIVANE_PIPETRAP_H
#define LUMIVANE_PIPETRAP_H

// Puts a named pipe where a photo file was and watches it from a thread of its own.
// Opening a pipe to read waits for a writer, and reading it waits for data, forever
// if none comes: a program that reads a loaded photo by its name again would hang
// there. The trap notes every such reader, holds it for a while (it opens the pipe
// to write and writes nothing), then lets it go with an empty file, so that a test
// of that program fails instead of hanging.

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PipeTrap
{
public:
    PipeTrap(const QString &fileName, std::chrono::milliseconds hold)
        : path(QFile::encodeName(fileName)), hold(hold)
    {
        placed = ::unlink(path.constData()) == 0 && ::mkfifo(path.constData(), 0600) == 0;
        if (placed)
            watcher = std::thread([this] { watch(); });
    }
    ~PipeTrap()
    {
        stopping = true;
        if (watcher.joinable())
            watcher.join();
        if (!placed)
            return;
        // A reader that came after the watcher's last look is let go too.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ++readers;
            ::close(fd);
        }
        ::unlink(path.constData());
    }
    PipeTrap(const PipeTrap &) = delete;
    PipeTrap &operator=(const PipeTrap &) = delete;

    bool isPlaced() const { return placed; }
    // Whether anything opened the pipe to read.
    bool caught() const { return readers > 0; }

private:
    void watch()
    {
        while (!stopping) {
            // Succeeds only while a reader has the pipe open, or waits in open().
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno != ENXIO)
                return;
            if (fd >= 0) {
                ++readers;
                const auto until = std::chrono::steady_clock::now() + hold;
                while (!stopping && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ::close(fd); // the reader meets the end of the file
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray path;
    std::chrono::milliseconds hold;
    bool placed = false;
    std::atomic_bool stopping{false};
    std::atomic_int readers{0};
    std::thread watcher;
};

#endif // LUMIVANE_PIPETRAP_H
