/*
 * Turns photo metadata into comparable values and judges from them whether two photos can belong
 * together. fromMetadata() fills in what is stated and leaves the rest marked unknown, and
 * rulesOut() ignores any value that either photo lacks.
 */
#include "grouping/captureinfo.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// "YYYY:MM:DD HH:MM:SS" as EXIF writes it, read as a time without a zone.
qint64 parseTaken(const QString &date, const QString &subSecond)
{
    const QDateTime when =
        QDateTime::fromString(date.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!when.isValid())
        return -1;
    // Read as UTC, so no daylight saving change of the computer's zone can shift the gap between
    // two photos.
    qint64 ms = QDateTime(when.date(), when.time(), Qt::UTC).toMSecsSinceEpoch();
    // The digits are a decimal fraction of the second: "5" is 0.5 s, "05" 0.05 s.
    QString digits;
    for (const QChar c : subSecond.trimmed()) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    // Scaled to milliseconds by the number of digits: "5" gives 5 * 100 = 500, "05" gives 5 * 10 =
    // 50, and "1234" is cut to 123.
    if (!digits.isEmpty())
        ms += qint64(std::lround(digits.left(3).toDouble() *
                                 std::pow(10.0, 3 - qMin(3, int(digits.size())))));
    return ms;
}

} // namespace

// Zero is a real exposure value, so NaN marks the unknown one.
CaptureInfo::CaptureInfo() : exposureValue(std::numeric_limits<double>::quiet_NaN()) {}

CaptureInfo CaptureInfo::fromMetadata(const PhotoMetadata &metadata)
{
    CaptureInfo info;
    info.takenMs = parseTaken(metadata.dateTaken, metadata.subSecTaken);
    info.camera = (metadata.make + QLatin1Char(' ') + metadata.model).trimmed();
    info.focalLength = metadata.focalLength35 > 0 ? metadata.focalLength35 : metadata.focalLength;
    if (metadata.exposureTime > 0 && metadata.fNumber > 0) {
        // f/8 at 1/125 s gives log2(64 * 125), about 12.97; ISO 200 then takes off 1.
        info.exposureValue = std::log2(metadata.fNumber * metadata.fNumber / metadata.exposureTime);
        if (metadata.isoSpeed > 0)
            info.exposureValue -= std::log2(metadata.isoSpeed / 100.0);
    }
    return info;
}

bool CaptureInfo::hasExposure() const
{
    return std::isfinite(exposureValue);
}

bool CaptureInfo::rulesOut(const CaptureInfo &other) const
{
    if (!camera.isEmpty() && !other.camera.isEmpty() && camera != other.camera)
        return true;
    if (focalLength > 0 && other.focalLength > 0) {
        const double ratio =
            std::max(focalLength, other.focalLength) / std::min(focalLength, other.focalLength);
        // 50 and 54 mm give 1.08 and pass; 50 and 56 mm give 1.12 and are ruled out.
        return ratio > 1.0 + kFocalTolerance;
    }
    return false;
}
