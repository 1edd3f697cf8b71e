#ifndef LUMIVANE_MEMORYBUDGET_H
#define LUMIVANE_MEMORYBUDGET_H

#include "stitching/model/lensmodel.h"

#include <QString>
#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// Works out, from the estimated cameras alone, the rectangle the composition will
// fill and the memory it will need, so that a panorama the library could not remap,
// that one toolkit image could not hold, or that the machine could not hold is
// refused before anything is composed.
class MemoryBudget
{
public:
    enum class Verdict
    {
        Fits,
        TooLarge,
        NotEnoughMemory
    };

    struct Estimate
    {
        Verdict verdict = Verdict::TooLarge;
        cv::Size panoramaSize;
        qint64 composeBytes = 0;
    };

    // cv::remap takes 16-bit signed coordinates and asserts once a warped side
    // reaches this length. The panorama as a whole is held to the same bound: larger
    // ones come from cameras gone wrong, and JPEG cannot store much larger sides.
    static constexpr qint64 maxSide = 32767;

    // A photo that reaches 90 degrees or more from a plane panorama's centre would
    // stretch it without end: TooLarge, whatever memory there is.
    // cameras at the features' scale (workScale of the full photos); sizes are the
    // full photos' sizes; seamScale is the scale the seams are searched at; lenses
    // (one per camera, or none for pinhole cameras) widen what each photo covers.
    // surface: the key of the surface (see PanoramaSurface).
    static Estimate estimate(const QString &surface,
                             const std::vector<cv::detail::CameraParams> &cameras,
                             const std::vector<LensModel> &lenses, double panoramaFocal,
                             const std::vector<cv::Size> &sizes, double workScale, double seamScale,
                             qint64 budget);

    // What the system could give us without swapping; 0 when it does not say.
    static qint64 availableMemory();
};

#endif // LUMIVANE_MEMORYBUDGET_H
