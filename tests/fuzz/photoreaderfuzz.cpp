// The fuzzing target: one file's bytes through the photo reader exactly as the image
// list takes a photo, from a regular file on disk, with a memory budget.
//
// Built twice: with libFuzzer (tools/fuzz.sh, clang), and with the ordinary compiler
// as a replay of the committed seeds and of every input that ever failed
// (fuzzreplay.cpp), which the test suite runs in each of its builds.

#include "photos/decoderpolicy.h"
#include "photos/photoreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A budget far below a desktop's, so that an input which slips a huge picture past
// the header checks shows as an allocation the fuzzer's malloc limit catches,
// while every honest small photo still decodes.
constexpr qint64 fuzzBudget = qint64(512) << 20;

// The file each input is written to: the reader opens photos by name, and whether
// it is a regular file is part of what it checks.
class InputFile
{
public:
    InputFile() : path(folder.filePath(QStringLiteral("input.img")))
    {
        if (!folder.isValid()) {
            qCritical("fuzz: no temporary folder in %s", qPrintable(QDir::tempPath()));
            std::abort();
        }
    }

    const QString &write(const std::uint8_t *data, std::size_t size)
    {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::size_t done = 0;
        while (fd >= 0 && done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        if (fd < 0 || done != size) {
            qCritical("fuzz: cannot write %s", name.constData());
            std::abort();
        }
        ::close(fd);
        return path;
    }

private:
    QTemporaryDir folder;
    QString path;
};

} // namespace

// The toolkit finds its image plug-ins through the application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// Whether the reader took the input as a photo; the replay checks it for the seeds.
bool fuzzReadAccepted(const std::uint8_t *data, std::size_t size)
{
    static InputFile input;
    const PhotoReader::Photo photo =
        PhotoReader::read(input.write(data, size), DecoderPolicy::photoLimit(fuzzBudget));
    // Whatever the decoder made must keep to the rules it was read under.
    if (!photo.image.isNull() &&
        (!DecoderPolicy::withinStitchLimits(photo.image.size()) ||
         DecoderPolicy::pixelBytes(photo.image.size(), photo.image.format()) >
             DecoderPolicy::photoLimit(fuzzBudget) ||
         photo.thumbnail.isNull())) {
        qCritical("fuzz: a %dx%d picture was accepted beyond the rules", photo.image.width(),
                  photo.image.height());
        std::abort();
    }
    return !photo.image.isNull();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzReadAccepted(data, size);
    return 0;
}
