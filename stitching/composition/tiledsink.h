#ifndef LUMIVANE_TILEDSINK_H
#define LUMIVANE_TILEDSINK_H

#include "stitching/composition/panoramasink.h"

#include <QColorSpace>
#include <QString>

#include <memory>

class TiledImage;
class TiledImageBuilder;

// A panorama composed tile by tile into a tiled file in the cache folder
// (TiledImageBuilder), with a small copy of its mask for the crop search: the
// whole mask of a gigapixel panorama is a gigabyte.
class TiledSink : public PanoramaSink
{
public:
    // The reduced mask holds about this many pixels at most.
    static constexpr double maskPixels = 16e6;

    TiledSink(const QString &folder, const QColorSpace &space);
    ~TiledSink() override;

    bool begin(cv::Size size) override;
    bool write(const cv::Point &topLeft, const cv::Mat &pixels, const cv::Mat &mask) override;

    // The file finished, its reduced levels written: the panorama, or null when
    // writing failed (its files are gone then).
    std::shared_ptr<TiledImage> finish();

    // CV_8U: 255 where every panorama pixel a reduced pixel stands for came from a
    // photo, so that a rectangle filled here is filled at full size.
    const cv::Mat &reducedMask() const { return reduced; }
    // Panorama pixels per reduced pixel, each way.
    int reduction() const { return factor; }

private:
    QString folder;
    QColorSpace space;
    std::unique_ptr<TiledImageBuilder> builder;
    cv::Mat reduced;
    int factor = 1;
};

#endif // LUMIVANE_TILEDSINK_H
