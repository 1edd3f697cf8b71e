#ifndef LUMIVANE_SURFACEPROJECTOR_H
#define LUMIVANE_SURFACEPROJECTOR_H

#include "stitching/model/panoramasurface.h"

#include <QString>

#include <opencv2/stitching/detail/warpers.hpp>

// The library's projector of a surface (the part of its warper that maps between a
// photo and the surface) chosen by the surface's key, at a scale, and handed to a
// generic callable: loops over pixels then get the mapping inlined, and compute
// exactly what the library's warpers compute.
class SurfaceProjector
{
public:
    // Calls use(projector) with the surface's projector; an unknown key gives the
    // default surface's.
    template <class Use>
    static void visit(const QString &surface, double scale, Use &&use)
    {
        namespace d = cv::detail;
        const auto at = [scale](auto projector) {
            projector.scale = float(scale);
            return projector;
        };
        if (surface == QLatin1String("plane"))
            return use(at(d::PlaneProjector()));
        if (surface == QLatin1String("cylindrical"))
            return use(at(d::CylindricalProjector()));
        if (surface == QLatin1String("fisheye"))
            return use(at(d::FisheyeProjector()));
        if (surface == QLatin1String("stereographic"))
            return use(at(d::StereographicProjector()));
        if (surface == QLatin1String("mercator"))
            return use(at(d::MercatorProjector()));
        if (surface == QLatin1String("panini")) {
            d::PaniniProjector panini;
            panini.a = PanoramaSurface::kPaniniA;
            panini.b = PanoramaSurface::kPaniniB;
            return use(at(panini));
        }
        use(at(d::SphericalProjector()));
    }
};

#endif // LUMIVANE_SURFACEPROJECTOR_H
