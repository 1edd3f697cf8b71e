#ifndef LUMIVANE_DECODERPOLICY_H
#define LUMIVANE_DECODERPOLICY_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVector>

// Which decoders may see a photo's bytes, and how large a picture they may make.
//
// The toolkit picks a decoder by content from every image plug-in installed on the
// system, and some of those crash on crafted files or name no size until they have
// decoded. So a photo goes only to a decoder on an explicit list, chosen by the
// file's content, whatever its name says; anything else is refused. Every listed
// decoder reports the picture's size from the header, so the size rules below are
// applied before any pixel is decoded, and again to what the decoder produced.
class DecoderPolicy
{
public:
    struct Format
    {
        // The plug-in's format key, as QImageReader::setFormat takes it.
        QByteArray name;
        // Whether a file starting with these bytes (at least signatureBytes of
        // them, fewer when the file is shorter) is in this format.
        bool (*recognises)(const QByteArray &head);
        // A look at the whole file for what the format's library does not limit
        // itself; null when the library needs no help.
        bool (*structureSound)(const QByteArray &file);
        // For a signature another format shares (camera raw files are TIFF files):
        // whether the whole file is this format. Null when the signature decides.
        bool (*confirms)(const QByteArray &file) = nullptr;
        // The picture's size as the header states it, for a plug-in that decodes
        // the whole picture merely to answer (HEIF). Null: the plug-in's own answer.
        QSize (*headerSize)(const QByteArray &file) = nullptr;
    };

    // The bytes a signature needs at most (a HEIF or AVIF file names its kind in
    // the brands of its first box).
    static constexpr int signatureBytes = 32;

    // The allow-list, tried in this order.
    //
    // Adding a format: first make sure its plug-in answers QImageIOHandler::Size
    // from the header alone, without decoding, or give the row a headerSize that
    // does (tst_decoderpolicy checks every row against a sample file), and that its library bounds
    // what a crafted header can make it allocate or loop over; where it does not, add a structure
    // check. Then add a row with the plug-in's key and a recogniser for its signature.
    static const QVector<Format> &formats();

    // The listed format the content is in; null when none is. Given only the first
    // bytes, formats that share a signature are taken for the plainer one (a raw
    // file for a TIFF); given the whole file, a format's confirmation decides.
    static const Format *recognise(const QByteArray &content);

    // The picture's size before decoding: from the header as the format reads it,
    // or from the plug-in.
    static QSize claimedSize(const Format &format, const QByteArray &file);

    // The library's remap refuses any image with a side of this many pixels or more,
    // so such a photo could never be stitched.
    static constexpr int maxSide = 32767;
    static bool withinStitchLimits(const QSize &size);

    // Pixels at least 32 bits each, as the stitch converts them.
    static qint64 pixelBytes(const QSize &size, QImage::Format format);

    // A photo must leave room for the stitch: its pixels may take half of the
    // budget. A budget of 0 or less means no limit is known.
    static qint64 photoLimit(qint64 budget);

    // A decoder may deliver the picture its header claimed, turned by the camera's
    // orientation or not, or less of it, but never more.
    static bool keepsToClaim(const QSize &produced, const QSize &claimed);
};

#endif // LUMIVANE_DECODERPOLICY_H
