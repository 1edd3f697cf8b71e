// Replays inputs through the fuzzing target without libFuzzer: every file named, and
// every file in every folder named, once each. Fails when there is nothing to replay,
// so that a moved corpus cannot pass unnoticed.
//
//   lumivane_fuzz_replay [accepted:|refused:]<file or folder>...
//
// With a prefix, every input there must also be taken as a photo, or refused: the
// seeds are honest photos that reach each decoder, the regression inputs are files
// the reader must turn away.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
bool fuzzReadAccepted(const std::uint8_t *data, std::size_t size);

namespace {

QStringList inputsIn(const QString &name)
{
    const QFileInfo info(name);
    if (!info.isDir())
        return info.isFile() ? QStringList{name} : QStringList();
    QStringList files;
    const QDir folder(name);
    for (const QString &entry : folder.entryList(QDir::Files, QDir::Name)) {
        if (!entry.endsWith(QLatin1String(".md")))
            files << folder.filePath(entry);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    int unexpected = 0;
    for (int i = 1; i < argc; ++i) {
        QString name = QFile::decodeName(argv[i]);
        const QString expected = name.section(':', 0, 0);
        const bool expecting = expected == "accepted" || expected == "refused";
        if (expecting)
            name = name.section(':', 1);
        const QStringList files = inputsIn(name);
        if (files.isEmpty()) {
            std::fprintf(stderr, "fuzz replay: no inputs in %s\n", qPrintable(name));
            return 1;
        }
        for (const QString &file : files) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz replay: cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray bytes = in.readAll();
            std::printf("%s (%d bytes): ", qPrintable(file), int(bytes.size()));
            std::fflush(stdout);
            const bool accepted =
                fuzzReadAccepted(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 std::size_t(bytes.size()));
            const bool wrong = expecting && accepted != (expected == "accepted");
            std::printf("%s%s\n", accepted ? "accepted" : "refused", wrong ? ", UNEXPECTED" : "");
            unexpected += wrong;
            ++replayed;
        }
    }
    std::printf("fuzz replay: %d inputs, %d unexpected\n", replayed, unexpected);
    return replayed > 0 && unexpected == 0 ? 0 : 1;
}
