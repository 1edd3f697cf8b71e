/*
 * Forwards writes and seeks until the first one fails, then keeps only its own position and size
 * moving.
 */
#include "mainwindow/checkedwritedevice.h"

CheckedWriteDevice::CheckedWriteDevice(QIODevice *target) : target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool CheckedWriteDevice::isSequential() const
{
    return target->isSequential();
}

bool CheckedWriteDevice::seek(qint64 pos)
{
    // Seeking flushes the file's buffer, so a disk-full error can surface here.
    if (!failure && !target->seek(pos))
        failure = true;
    return QIODevice::seek(pos);
}

qint64 CheckedWriteDevice::size() const
{
    return end;
}

qint64 CheckedWriteDevice::readData(char *data, qint64 maxSize)
{
    Q_UNUSED(data)
    Q_UNUSED(maxSize)
    return -1;
}

qint64 CheckedWriteDevice::writeData(const char *data, qint64 size)
{
    if (!failure && target->write(data, size) != size)
        failure = true;
    // With a seekable target, pos() is still the block's start here. Rewriting 4 bytes at 0 of 20
    // leaves end at 20.
    end = qMax(end, pos() + size);
    return size;
}
