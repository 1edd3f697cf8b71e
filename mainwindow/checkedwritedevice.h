#ifndef LUMIVANE_CHECKEDWRITEDEVICE_H
#define LUMIVANE_CHECKEDWRITEDEVICE_H

#include <QIODevice>

// Passes an image writer's output on to a file and remembers whether every byte and
// every seek went through. Some writers ignore a short write on a full disk (the TIFF
// writer does in its final flush) and report success for a truncated file; this keeps
// that from counting as a save.
class CheckedWriteDevice : public QIODevice
{
public:
    explicit CheckedWriteDevice(QIODevice *target);

    bool failed() const { return failure; }

    bool isSequential() const override;
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QIODevice *target;
    bool failure = false;
};

#endif // LUMIVANE_CHECKEDWRITEDEVICE_H
