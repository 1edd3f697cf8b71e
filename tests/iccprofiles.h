#ifndef LUMIVANE_ICCPROFILES_H
#define LUMIVANE_ICCPROFILES_H

// Colour profiles of every kind a photo may bring, made from the toolkit's own
// sRGB profile: a gray one the toolkit parses, profiles for pixels the stitch does
// not have (CMYK, Lab, XYZ), one with a broken tag table and one far too large.

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QtEndian>

namespace IccProfiles {

inline quint32 get32(const QByteArray &icc, int at)
{
    return qFromBigEndian<quint32>(icc.constData() + at);
}

// Byte by byte: GCC's overflow check, in a build with the sanitizers, takes a
// four-byte copy into a QByteArray's data for a write past its header.
inline void put32(QByteArray &icc, int at, quint32 value)
{
    for (int k = 0; k < 4; ++k)
        icc[at + k] = char((value >> (24 - 8 * k)) & 0xff);
}

inline QByteArray srgb()
{
    return QColorSpace(QColorSpace::SRgb).iccProfile();
}

// sRGB's header naming other pixels: "CMYK", "Lab ", "XYZ ".
inline QByteArray forPixels(const QByteArray &signature)
{
    QByteArray icc = srgb();
    icc.replace(16, 4, signature);
    return icc;
}

// A display profile for gray levels with this gamma, its description and white
// point taken from sRGB's.
inline QByteArray gray(double gamma)
{
    const QByteArray rgb = srgb();
    QByteArray desc, wtpt;
    for (quint32 i = 0; i < get32(rgb, 128); ++i) {
        const int entry = 132 + 12 * int(i);
        const QByteArray data = rgb.mid(int(get32(rgb, entry + 4)), int(get32(rgb, entry + 8)));
        if (rgb.mid(entry, 4) == "desc")
            desc = data;
        else if (rgb.mid(entry, 4) == "wtpt")
            wtpt = data;
    }
    QByteArray curve("curv\0\0\0\0\0\0\0\1\0\0", 14);
    const quint16 fixed = quint16(gamma * 256 + 0.5);
    curve[12] = char(fixed >> 8);
    curve[13] = char(fixed & 0xff);
    const QByteArray tags[3][2] = {{"desc", desc}, {"wtpt", wtpt}, {"kTRC", curve}};

    QByteArray icc = rgb.left(128);
    icc.replace(16, 4, "GRAY");
    QByteArray table(4 + 3 * 12, '\0');
    put32(table, 0, 3);
    QByteArray data;
    const int start = 128 + int(table.size());
    for (int i = 0; i < 3; ++i) {
        while (data.size() % 4)
            data.append('\0');
        table.replace(4 + 12 * i, 4, tags[i][0]);
        put32(table, 8 + 12 * i, quint32(start + data.size()));
        put32(table, 12 + 12 * i, quint32(tags[i][1].size()));
        data += tags[i][1];
    }
    icc += table + data;
    while (icc.size() % 4)
        icc.append('\0');
    put32(icc, 0, quint32(icc.size()));
    return icc;
}

// sRGB whose first tag lies far beyond the profile's end.
inline QByteArray brokenTagTable()
{
    QByteArray icc = srgb();
    put32(icc, 132 + 4, 0x7ffffff0);
    return icc;
}

// sRGB grown to this many bytes, its header stating the new size: the toolkit
// parses it as it parses sRGB.
inline QByteArray grownTo(int bytes)
{
    QByteArray icc = srgb();
    icc.append(bytes - icc.size(), '\0');
    put32(icc, 0, quint32(bytes));
    return icc;
}

// The image carrying the profile as a decoder would give it: the toolkit keeps the
// bytes of one it cannot parse, and its JPEG writer writes them out.
inline QImage tagged(QImage image, const QByteArray &icc)
{
    image.setColorSpace(QColorSpace::fromIccProfile(icc));
    return image;
}

} // namespace IccProfiles

#endif // LUMIVANE_ICCPROFILES_H
