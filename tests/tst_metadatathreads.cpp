// Photos are read side by side, and the first reads of a process set up the
// metadata library. Each run here is a fresh process whose very first reads come
// from many threads at once, as they do when a batch stitch or a folder starts.
#include "photos/photometadata.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const char *const kChildVariable = "LUMIVANE_FIRST_READS_OF";
constexpr int kThreads = 16;
constexpr int kRuns = 100;

// The child: every thread waits for the others, then reads the same photo. Exits
// 0 when all of them found its camera.
int readOnManyThreads(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    std::atomic_int waiting{kThreads};
    std::atomic_int found{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            if (!PhotoMetadata::fromBytes(bytes).make.isEmpty())
                ++found;
        });
    for (std::thread &thread : threads)
        thread.join();
    return found == kThreads ? 0 : 3;
}

} // namespace

class TestMetadataThreads : public QObject
{
    Q_OBJECT

private slots:
    void firstReadsOnManyThreads();
};

// The fault this guards against showed in about one process in fifty, as a crash
// or a deadlock, so a run is many processes; each takes a few tens of milliseconds.
void TestMetadataThreads::firstReadsOnManyThreads()
{
    // hill's photos carry XMP, whose parser is the part set up on first use.
    const QString photo = QStringLiteral(LUMIVANE_DATA_DIR "/real/hill/1.jpg");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, photo);
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        const bool ended = child.waitForFinished(20000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(QString("run %1 did not end").arg(run)));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QString("run %1 ended with %2, status %3")
                                .arg(run)
                                .arg(child.exitCode())
                                .arg(int(child.exitStatus()))));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return readOnManyThreads(qEnvironmentVariable(kChildVariable));
    QCoreApplication app(argc, argv);
    TestMetadataThreads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_metadatathreads.moc"
