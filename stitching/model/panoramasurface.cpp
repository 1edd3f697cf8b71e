/*
 * Resolves a surface's key to the OpenCV warper and the central direction that belong to it. Each
 * lookup compares the key by itself, so a new surface needs its entry in keys(), a branch in
 * creator() and, where it doesn't lie around straight ahead, one in centre().
 */
#include "stitching/model/panoramasurface.h"

const QStringList &PanoramaSurface::keys()
{
    static const QStringList all = {"plane",         "cylindrical", "spherical", "fisheye",
                                    "stereographic", "mercator",    "panini"};
    return all;
}

bool PanoramaSurface::isKey(const QString &key)
{
    return keys().contains(key);
}

cv::Ptr<cv::WarperCreator> PanoramaSurface::creator(const QString &key)
{
    if (key == QLatin1String("plane"))
        return cv::makePtr<cv::PlaneWarper>();
    if (key == QLatin1String("cylindrical"))
        return cv::makePtr<cv::CylindricalWarper>();
    if (key == QLatin1String("fisheye"))
        return cv::makePtr<cv::FisheyeWarper>();
    if (key == QLatin1String("stereographic"))
        return cv::makePtr<cv::StereographicWarper>();
    if (key == QLatin1String("mercator"))
        return cv::makePtr<cv::MercatorWarper>();
    if (key == QLatin1String("panini"))
        return cv::makePtr<cv::PaniniWarper>(kPaniniA, kPaniniB);
    // "spherical" has no branch of its own: it ends here together with unknown keys.
    return cv::makePtr<cv::SphericalWarper>();
}

cv::Vec3d PanoramaSurface::centre(const QString &key)
{
    if (key == QLatin1String("fisheye"))
        return {0, -1, 0};
    if (key == QLatin1String("stereographic"))
        return {0, 1, 0};
    return {0, 0, 1};
}
