#include "photos/imageconversion.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Only these formats store each pixel as one native-endian QRgb word.
bool holdsQRgbWords(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN

// On little-endian machines a QRgb word lies in memory as B, G, R, A, which is
// exactly OpenCV's BGRA layout, so the library's vectorised colour conversion
// can work on the image's own scan lines.
void wordsToBgr(const QImage &image, cv::Mat &mat)
{
    const cv::Mat bgra(image.height(), image.width(), CV_8UC4,
                       const_cast<uchar *>(image.constBits()),
                       static_cast<size_t>(image.bytesPerLine()));
    cv::cvtColor(bgra, mat, cv::COLOR_BGRA2BGR);
}

void bgrToWords(const cv::Mat &bgr, QImage &image)
{
    uchar *bits = image.bits(); // detaches a shared image, as writing must
    if (!bits)
        return;
    cv::Mat bgra(bgr.rows, bgr.cols, CV_8UC4, bits, static_cast<size_t>(image.bytesPerLine()));
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
}

#else

void wordsToBgr(const QImage &image, cv::Mat &mat)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *dst = mat.ptr(y);
        for (int x = 0; x < width; ++x, dst += 3) {
            dst[0] = static_cast<uchar>(qBlue(src[x]));
            dst[1] = static_cast<uchar>(qGreen(src[x]));
            dst[2] = static_cast<uchar>(qRed(src[x]));
        }
    }
}

void bgrToWords(const cv::Mat &bgr, QImage &image)
{
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar *src = bgr.ptr(y);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < bgr.cols; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
}

#endif

// Writes through the toolkit's setter for destinations whose pixels are not QRgb
// words (the setter knows how to pack them); the stitch job never asks for one.
void bgrToOtherFormat(const cv::Mat &bgr, QImage &image)
{
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar *src = bgr.ptr(y);
        for (int x = 0; x < bgr.cols; ++x, src += 3)
            image.setPixel(x, y, qRgb(src[2], src[1], src[0]));
    }
}

} // namespace

void qImageToMat(const QImage &image, cv::Mat &mat)
{
    mat.create(image.height(), image.width(), CV_8UC3);
    if (mat.empty())
        return;
    if (holdsQRgbWords(image.format())) {
        wordsToBgr(image, mat);
        return;
    }
    // Other formats (1-bit, palette, grey, 16-bit, 24-bit...) are expanded to QRgb
    // words first; reading them as words would run past the end of each line.
    const QImage words = image.convertToFormat(QImage::Format_RGB32);
    if (words.isNull()) {
        // The toolkit could not allocate the copy: leave no half-made matrix behind.
        mat.release();
        return;
    }
    wordsToBgr(words, mat);
}

void matToQImage(const cv::Mat &mat, QImage &image)
{
    if (image.isNull() || mat.empty() || mat.type() != CV_8UC3)
        return;
    // Pixels that would fall outside the image are dropped, as a per-pixel setter would.
    const cv::Mat visible =
        mat(cv::Rect(0, 0, std::min(mat.cols, image.width()), std::min(mat.rows, image.height())));
    if (holdsQRgbWords(image.format()))
        bgrToWords(visible, image);
    else
        bgrToOtherFormat(visible, image);
}
