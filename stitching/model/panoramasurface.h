#ifndef LUMIVANE_PANORAMASURFACE_H
#define LUMIVANE_PANORAMASURFACE_H

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/stitching/warpers.hpp>

// The surfaces a panorama can be drawn on, by the key that the dialogs, the
// command line and project files use, and the library's warper for each.
class PanoramaSurface
{
public:
    // Panini's compression A = 2 keeps a view of nearly 360 degrees finite across
    // (A = 1 is rectilinear across and ends at 180 degrees); B = 1 keeps verticals
    // straight. The library's own samples offer the same pair.
    static constexpr float kPaniniA = 2.0f;
    static constexpr float kPaniniB = 1.0f;

    static const QStringList &keys();
    static bool isKey(const QString &key);
    static QString defaultKey() { return QStringLiteral("spherical"); }
    // An unknown key gives the default surface's warper.
    static cv::Ptr<cv::WarperCreator> creator(const QString &key);
    // The direction in the panorama's frame (x right, y down, z ahead) that the
    // surface lies around: ahead for most; the library's fisheye and stereographic
    // surfaces draw the rings of latitude as circles, the fisheye about the zenith,
    // the stereographic about the nadir.
    static cv::Vec3d centre(const QString &key);
};

#endif // LUMIVANE_PANORAMASURFACE_H
