#ifndef LUMIVANE_CHECKEDWRITEDEVICE_H
#define LUMIVANE_CHECKEDWRITEDEVICE_H

#include <QIODevice>

// Passes an image writer's output on to a file and remembers whether every byte and
// every seek went through. Writers cannot be trusted with a failed write: the TIFF
// writer ignores a short write in its final flush and reports success for a truncated
// file, and the PNG writer leaks its row table when it aborts. So after the first
// failure the rest of the output is accepted and dropped, the writer finishes
// normally, and the caller learns of the failure from failed().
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
    // The size of what the writer has written, whether or not it reached the file.
    qint64 end = 0;
};

#endif // LUMIVANE_CHECKEDWRITEDEVICE_H
