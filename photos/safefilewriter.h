#ifndef LUMIVANE_SAFEFILEWRITER_H
#define LUMIVANE_SAFEFILEWRITER_H

#include <QByteArray>
#include <QString>

// Writes a whole file's bytes so that a failure never leaves a partial file where
// the old one was.
//
// The bytes go into a temporary file beside the target, which replaces the target
// only once every byte has reached the disk. Where the folder refuses a temporary
// file but the file itself may be written, they are written in place, as the only
// way to save there at all; but only after the free space has been checked and
// claimed for the whole file, so that a full disk refuses the write before the old
// file is touched.
class SafeFileWriter
{
public:
    static bool write(const QByteArray &bytes, const QString &fileName);

private:
    static bool writeThroughTemporaryFile(const QByteArray &bytes, const QString &fileName,
                                          bool *couldNotOpen);
    static bool writeInPlace(const QByteArray &bytes, const QString &fileName);
};

#endif // LUMIVANE_SAFEFILEWRITER_H
