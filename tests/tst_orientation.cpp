// Turning a panorama after it is aligned: the projection's angles, the geometry
// between pixels and directions, and each edit a person makes (drag, straighten,
// level, turn, centre), on cameras whose truth is known.

#include "realsets.h"
#include "stitching/model/orientationedits.h"
#include "stitching/model/panoramageometry.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/photostitcher.h"
#include "truth/equirectrenderer.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <cmath>
#include <functional>

namespace {

constexpr double kDegree = CV_PI / 180;

cv::Matx33d aboutZ(double degrees)
{
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

cv::Matx33d aboutX(double degrees)
{
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

// The cameras of a rendered set as a perfect registration would give them, the
// whole world turned by tilt.
Alignment truthAlignment(const RenderedSet &set, const cv::Matx33d &tilt = cv::Matx33d::eye())
{
    Alignment alignment;
    const RenderCamera &camera = set.camera;
    for (size_t i = 0; i < set.views.size(); ++i) {
        cv::detail::CameraParams params;
        params.focal = camera.focal();
        params.ppx = camera.principalPoint().x;
        params.ppy = camera.principalPoint().y;
        cv::Mat(cv::Matx33f(tilt * EquirectRenderer::rotation(set.views[i]))).copyTo(params.R);
        alignment.indices.push_back(int(i));
        alignment.cameras.push_back(params);
        alignment.lenses.push_back(camera.lens);
        alignment.sizes.push_back(camera.size);
        alignment.gains.push_back(1.0);
    }
    alignment.panoramaFocal = camera.focal();
    return alignment;
}

Alignment verticalPan()
{
    RenderedSet set = RenderedSet::named("building_trio");
    set.views.clear();
    for (double pitch : {-30.0, 5.0, 40.0, 75.0}) {
        ViewPose pose;
        pose.yaw = 20;
        pose.pitch = pitch;
        set.views.push_back(pose);
    }
    return truthAlignment(set);
}

double angleBetween(const cv::Vec3d &a, const cv::Vec3d &b)
{
    return std::acos(std::clamp(cv::normalize(a).dot(cv::normalize(b)), -1.0, 1.0)) / kDegree;
}

const cv::Vec3d kDown(0, 1, 0);

} // namespace

class TestOrientation : public QObject
{
    Q_OBJECT

private slots:
    void anglesRoundTrip_data();
    void anglesRoundTrip();
    void pixelsAndDirectionsRoundTrip_data();
    void pixelsAndDirectionsRoundTrip();
    void dragTurnsByTheAngleUnderThePointer_data();
    void dragTurnsByTheAngleUnderThePointer();
    void rollDragTurnsAboutTheCentre_data();
    void rollDragTurnsAboutTheCentre();
    void straightenLevelsATiltedHorizon_data();
    void straightenLevelsATiltedHorizon();
    void straightenMakesAnEdgeVertical();
    void levelFindsTheHorizon_data();
    void levelFindsTheHorizon();
    void levelStandsAVerticalPanUpright();
    void exifOrientationSetBecomesALongStrip();
    void turnSwapsTheSides();
    void centreBringsThePhotosToTheMiddle();
};

void TestOrientation::anglesRoundTrip_data()
{
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("roll");

    QTest::newRow("none") << 0.0 << 0.0 << 0.0;
    QTest::newRow("yaw") << 35.0 << 0.0 << 0.0;
    QTest::newRow("all three") << -120.0 << 25.0 << -8.5;
    QTest::newRow("steep") << 170.0 << -80.0 << 45.0;
}

void TestOrientation::anglesRoundTrip()
{
    QFETCH(double, yaw);
    QFETCH(double, pitch);
    QFETCH(double, roll);

    PanoramaProjection projection;
    projection.yaw = yaw;
    projection.pitch = pitch;
    projection.roll = roll;
    PanoramaProjection back;
    back.setRotation(projection.rotation());
    QVERIFY(std::abs(back.yaw - yaw) < 1e-9);
    QVERIFY(std::abs(back.pitch - pitch) < 1e-9);
    QVERIFY(std::abs(back.roll - roll) < 1e-9);
    // The angles describe the view: its centre looks at yaw to the right, pitch up.
    const cv::Vec3d centre = projection.rotation().t() * cv::Vec3d(0, 0, 1);
    QVERIFY(std::abs(std::atan2(centre[0], centre[2]) / kDegree - yaw) < 1e-9 ||
            std::abs(pitch) > 89);
    QVERIFY(std::abs(std::asin(-centre[1]) / kDegree - pitch) < 1e-9);
}

void TestOrientation::pixelsAndDirectionsRoundTrip_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("turns");

    for (const QString &surface : PanoramaSurface::keys())
        QTest::newRow(qPrintable(surface)) << surface << 0;
    QTest::newRow("spherical, turned once") << "spherical" << 1;
    QTest::newRow("cylindrical, turned twice") << "cylindrical" << 2;
    QTest::newRow("panini, turned back") << "panini" << 3;
}

// Every photo's centre and corners map to a pixel on the canvas and back to the
// same direction.
void TestOrientation::pixelsAndDirectionsRoundTrip()
{
    QFETCH(QString, surface);
    QFETCH(int, turns);

    const Alignment alignment = truthAlignment(RenderedSet::named("building_trio"));
    PanoramaProjection projection;
    projection.surface = surface;
    projection.quarterTurns = turns;
    projection.yaw = 4;
    const PanoramaGeometry geometry(alignment, projection, 1.0);
    QVERIFY(geometry.isValid());
    const cv::Rect image(cv::Point(-2, -2), geometry.size() + cv::Size(4, 4));
    for (size_t i = 0; i < alignment.cameras.size(); ++i) {
        cv::Matx33d R;
        alignment.cameras[i].R.convertTo(R, CV_64F);
        const cv::Vec3d sight = projection.rotation() * R * cv::Vec3d(0, 0, 1);
        cv::Point2d pixel;
        QVERIFY(geometry.pixel(sight, pixel));
        QVERIFY2(image.contains(cv::Point(pixel)), qPrintable(QString("%1, %2 outside %3 x %4")
                                                                  .arg(pixel.x)
                                                                  .arg(pixel.y)
                                                                  .arg(image.width)
                                                                  .arg(image.height)));
        cv::Vec3d back;
        QVERIFY(geometry.direction(pixel, back));
        QVERIFY(angleBetween(back, sight) < 1e-3);
    }
}

void TestOrientation::dragTurnsByTheAngleUnderThePointer_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<double>("yaw");   // expected, degrees; NaN: not checked
    QTest::addColumn<double>("pitch"); // expected, degrees

    // The sets' focal length: 480 pixels across a 65-degree view.
    const double f = 240 / std::tan(32.5 * kDegree);
    const auto deg = [](double radians) { return radians / kDegree; };
    const double nan = std::nan("");
    const int n = 60;
    QTest::newRow("spherical, right") << "spherical" << QPoint(n, 0) << deg(-n / f) << 0.0;
    QTest::newRow("spherical, down") << "spherical" << QPoint(0, n) << 0.0 << deg(n / f);
    QTest::newRow("cylindrical, left") << "cylindrical" << QPoint(-n, 0) << deg(n / f) << 0.0;
    QTest::newRow("cylindrical, up")
        << "cylindrical" << QPoint(0, -n) << 0.0 << deg(-std::atan(n / f));
    QTest::newRow("plane, right") << "plane" << QPoint(n, 0) << deg(-std::atan(n / f)) << 0.0;
    QTest::newRow("plane, down") << "plane" << QPoint(0, n) << 0.0 << deg(std::atan(n / f));
    QTest::newRow("mercator, down")
        << "mercator" << QPoint(0, n) << 0.0 << deg(2 * std::atan(std::exp(n / f)) - CV_PI / 2);
    QTest::newRow("panini, right")
        << "panini" << QPoint(n, 0) << deg(-2 * std::atan(n / (2 * f))) << 0.0;
    QTest::newRow("panini, down") << "panini" << QPoint(0, n) << 0.0 << deg(std::atan(n / f));
    QTest::newRow("fisheye, diagonal") << "fisheye" << QPoint(n, n) << nan << nan;
    QTest::newRow("stereographic, diagonal") << "stereographic" << QPoint(-n, n) << nan << nan;
}

// A drag from the panorama's centre of view turns yaw and pitch by the angle the
// surface puts between the two pixels, and on every surface the point that was
// under the pointer ends under it, in the frame the drag started in.
void TestOrientation::dragTurnsByTheAngleUnderThePointer()
{
    QFETCH(QString, surface);
    QFETCH(QPoint, drag);
    QFETCH(double, yaw);
    QFETCH(double, pitch);

    const Alignment alignment = truthAlignment(RenderedSet::named("building_trio"));
    PanoramaProjection projection;
    projection.surface = surface;
    const PanoramaGeometry geometry(alignment, projection, 1.0);
    // Where the middle photo looks: ahead for most surfaces, somewhere on the
    // canvas for all.
    cv::Matx33d R;
    alignment.cameras[1].R.convertTo(R, CV_64F);
    const cv::Vec3d start = std::isnan(yaw) ? R * cv::Vec3d(0, 0, 1) : cv::Vec3d(0, 0, 1);
    cv::Point2d from;
    QVERIFY(geometry.pixel(start, from));
    const cv::Point2d to = from + cv::Point2d(drag.x(), drag.y());

    const PanoramaProjection dragged = OrientationEdits::dragged(geometry, from, to);
    QCOMPARE(dragged.roll, projection.roll);
    if (!std::isnan(yaw)) {
        QVERIFY2(std::abs(dragged.yaw - yaw) < 1e-3,
                 qPrintable(QString("yaw %1, expected %2").arg(dragged.yaw).arg(yaw)));
        QVERIFY2(std::abs(dragged.pitch - pitch) < 1e-3,
                 qPrintable(QString("pitch %1, expected %2").arg(dragged.pitch).arg(pitch)));
    } else {
        QVERIFY(std::abs(dragged.yaw) + std::abs(dragged.pitch) > 1);
    }
    const PanoramaGeometry after = geometry.reprojected(dragged);
    cv::Vec3d under;
    QVERIFY(after.direction(to, under));
    const cv::Vec3d world = dragged.rotation().t() * under;
    QVERIFY2(angleBetween(world, start) < 1e-3,
             qPrintable(QString("%1 degrees off").arg(angleBetween(world, start))));
}

void TestOrientation::rollDragTurnsAboutTheCentre_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("pitch");   // of the view, degrees
    QTest::addColumn<double>("sweep");   // of the pointer around the centre, clockwise, degrees
    QTest::addColumn<bool>("onCentre");  // the surface's centre is on the image
    QTest::addColumn<double>("follows"); // pixels between the pointer and what it held

    // Symmetric about their centre, these surfaces turn the image as a whole: the
    // plane about the centre of view, fisheye and stereographic about the zenith,
    // which a ring of photos surrounds. The others bend a little away from the
    // centre (the pointer is 80 pixels out).
    QTest::newRow("plane") << "building_trio"
                           << "plane" << 0.0 << 30.0 << true << 1e-3;
    QTest::newRow("plane, most of a half turn") << "building_trio"
                                                << "plane" << 0.0 << 170.0 << true << 1e-3;
    QTest::newRow("fisheye, ring") << "tunnel_ring"
                                   << "fisheye" << 0.0 << 30.0 << true << 1e-3;
    QTest::newRow("fisheye, ring, anticlockwise") << "tunnel_ring"
                                                  << "fisheye" << 0.0 << -60.0 << true << 1e-3;
    QTest::newRow("stereographic, ring") << "tunnel_ring"
                                         << "stereographic" << 0.0 << 30.0 << true << 1e-3;
    for (const char *surface : {"spherical", "cylindrical", "mercator", "panini"})
        QTest::newRow(surface) << "building_trio" << surface << 0.0 << 30.0 << true << 1.0;
    QTest::newRow("spherical, anticlockwise") << "building_trio"
                                              << "spherical" << 0.0 << -45.0 << true << 1.0;
    // The centre off the image: the panorama turns about the direction in the
    // image's middle instead, which the surface does not draw circles around (a
    // row of three on a fisheye is an arc away from the zenith; looking far above
    // the photos puts them where a sphere is drawn much stretched). The held point
    // keeps to the pointer's bearing, its distance within a tenth.
    QTest::newRow("fisheye, arc") << "building_trio"
                                  << "fisheye" << 0.0 << 30.0 << false << 8.0;
    QTest::newRow("spherical, looking far above") << "building_trio"
                                                  << "spherical" << 70.0 << 20.0 << false << 8.0;
}

// A drag around the centre turns the panorama by the angle the pointer swept:
// the roll alone where the centre of view is on the image, its box saying the
// angle; what was under the pointer follows it, on the surfaces drawn around
// their centre exactly.
void TestOrientation::rollDragTurnsAboutTheCentre()
{
    QFETCH(QString, set);
    QFETCH(QString, surface);
    QFETCH(double, pitch);
    QFETCH(double, sweep);
    QFETCH(bool, onCentre);
    QFETCH(double, follows);

    const Alignment alignment = truthAlignment(RenderedSet::named(set.toStdString()));
    PanoramaProjection projection;
    projection.surface = surface;
    projection.roll = 5;
    projection.pitch = pitch;
    const PanoramaGeometry geometry(alignment, projection, 1.0);
    const cv::Point2d centre = OrientationEdits::rollCentre(geometry);
    cv::Vec3d pivot;
    QVERIFY(geometry.direction(centre, pivot));
    QCOMPARE(angleBetween(pivot, PanoramaSurface::centre(surface)) < 1e-3, onCentre);
    const bool onAxis = onCentre && PanoramaSurface::centre(surface) == cv::Vec3d(0, 0, 1);
    const double r = 80;
    const cv::Point2d from = centre + cv::Point2d(r, 0);
    const cv::Point2d to =
        centre + r * cv::Point2d(std::cos(sweep * kDegree), std::sin(sweep * kDegree));
    cv::Vec3d held;
    QVERIFY(geometry.direction(from, held));
    held = projection.rotation().t() * held;

    const PanoramaProjection rolled = OrientationEdits::rolled(geometry, from, to);
    if (onAxis) {
        QCOMPARE(rolled.yaw, projection.yaw);
        QCOMPARE(rolled.pitch, projection.pitch);
        QVERIFY2(
            std::abs(rolled.roll - (projection.roll - sweep)) < 1e-9,
            qPrintable(
                QString("roll %1, expected %2").arg(rolled.roll).arg(projection.roll - sweep)));
    }
    // The pivot stays where it is, and what the pointer held lands under it.
    const PanoramaGeometry after = geometry.reprojected(rolled);
    cv::Vec3d pivotAfter;
    QVERIFY(after.direction(centre, pivotAfter));
    QVERIFY(angleBetween(rolled.rotation().t() * pivotAfter, projection.rotation().t() * pivot) <
            1e-3);
    cv::Point2d landed;
    QVERIFY(after.pixel(rolled.rotation() * held, landed));
    const cv::Point2d u = landed - centre, v = to - centre;
    const double bearing = std::atan2(u.x * v.y - u.y * v.x, u.dot(v)) / kDegree;
    const double off = cv::norm(landed - to);
    QVERIFY2(std::abs(bearing) < (onAxis ? 1.0 : 1e-4),
             qPrintable(QString("%1 degrees off the pointer's bearing").arg(bearing)));
    QVERIFY2(off < follows, qPrintable(QString("%1 pixels off").arg(off)));
}

void TestOrientation::straightenLevelsATiltedHorizon_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("roll");

    QTest::newRow("spherical, 6 degrees") << "spherical" << 6.0;
    QTest::newRow("spherical, -11 degrees") << "spherical" << -11.0;
    QTest::newRow("cylindrical, 3 degrees") << "cylindrical" << 3.0;
    QTest::newRow("panini, -8 degrees") << "panini" << -8.0;
}

// The photos of a rendered set, drawn as a panorama whose world is rolled by a
// known angle: a line drawn on whole pixels along its horizon, where the panorama
// has photo pixels, straightens it to within 0.1 degree. (A level line sets the
// two ends at one height; it cannot tell a pitch, which Level automatically or a
// vertical line takes out.)
void TestOrientation::straightenLevelsATiltedHorizon()
{
    QFETCH(QString, surface);
    QFETCH(double, roll);

    const RenderedSet set = RenderedSet::named("tunnel_trio");
    const cv::Matx33d tilt = aboutZ(roll);
    PanoramaDocument document;
    document.alignment = truthAlignment(set, tilt);
    document.projection.surface = surface;
    for (const cv::Mat &photo : set.render(LUMIVANE_DATA_DIR "/equirect")) {
        QImage image(photo.data, photo.cols, photo.rows, int(photo.step), QImage::Format_BGR888);
        document.photos << image.convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(document.photos.size(), 3);
    const PhotoStitcher::Result rendered = PhotoStitcher("spherical").render(document);
    QVERIFY2(rendered.outcome == StitchJob::Outcome::Ok, qPrintable(rendered.errorText));

    const PanoramaGeometry geometry(document.alignment, document.projection, 1.0);
    QCOMPARE(geometry.size(), cv::Size(rendered.panorama.width(), rendered.panorama.height()));
    cv::Point2d ends[2];
    int i = 0;
    for (double longitude : {-45.0, 45.0}) {
        const cv::Vec3d horizon = tilt * EquirectRenderer::direction(longitude * kDegree, 0);
        QVERIFY(geometry.pixel(horizon, ends[i]));
        ends[i] = cv::Point2d(std::round(ends[i].x), std::round(ends[i].y));
        QCOMPARE(rendered.mask.constScanLine(int(ends[i].y))[int(ends[i].x)], uchar(255));
        ++i;
    }
    const PanoramaProjection straight = OrientationEdits::straightened(geometry, ends[0], ends[1]);
    const double off = angleBetween(straight.rotation() * tilt * kDown, kDown);
    QVERIFY2(off < 0.1, qPrintable(QString("the world's vertical is %1 degrees off").arg(off)));
}

// A line drawn more up than across makes its two ends one above the other.
void TestOrientation::straightenMakesAnEdgeVertical()
{
    const Alignment alignment = truthAlignment(RenderedSet::named("building_trio"), aboutZ(9));
    PanoramaProjection projection;
    const PanoramaGeometry geometry(alignment, projection, 1.0);
    const cv::Vec3d top = aboutZ(9) * EquirectRenderer::direction(12 * kDegree, 20 * kDegree);
    const cv::Vec3d bottom = aboutZ(9) * EquirectRenderer::direction(12 * kDegree, -15 * kDegree);
    cv::Point2d a, b;
    QVERIFY(geometry.pixel(top, a));
    QVERIFY(geometry.pixel(bottom, b));
    QVERIFY(std::abs(b.x - a.x) > 20); // drawn slanted
    const PanoramaProjection straight = OrientationEdits::straightened(geometry, a, b);
    const PanoramaGeometry after(alignment, straight, 1.0);
    cv::Point2d a2, b2;
    QVERIFY(after.pixel(straight.rotation() * cv::Vec3d(bottom), b2));
    QVERIFY(after.pixel(straight.rotation() * cv::Vec3d(top), a2));
    QVERIFY2(std::abs(a2.x - b2.x) < 0.5, qPrintable(QString("%1 against %2").arg(a2.x).arg(b2.x)));
    QVERIFY(a2.y < b2.y);
}

void TestOrientation::levelFindsTheHorizon_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("tolerance"); // degrees

    // Each photo of a set is held with a little roll of its own (up to 2 degrees),
    // which the levelling cannot tell from the horizon's: on the ring it stays
    // 0.75 degree off whatever the tilt.
    QTest::newRow("ring, rolled") << "tunnel_ring" << 7.0 << 0.0 << 1.0;
    QTest::newRow("ring, rolled and pitched") << "tunnel_ring" << -5.0 << 12.0 << 1.0;
    QTest::newRow("row of three, pitched") << "building_trio" << 0.0 << -9.0 << 1.5;
}

void TestOrientation::levelFindsTheHorizon()
{
    QFETCH(QString, set);
    QFETCH(double, roll);
    QFETCH(double, pitch);
    QFETCH(double, tolerance);

    const cv::Matx33d tilt = aboutZ(roll) * aboutX(pitch);
    const Alignment alignment = truthAlignment(RenderedSet::named(set.toStdString()), tilt);
    PanoramaProjection projection;
    projection.yaw = 30;
    const PanoramaProjection level = OrientationEdits::levelled(alignment, projection);
    QCOMPARE(level.quarterTurns, 0);
    const double off = angleBetween(level.rotation() * tilt * kDown, kDown);
    QVERIFY2(off < tolerance, qPrintable(QString("%1 degrees off").arg(off)));
}

// Photos panned from below the horizon up to the sky: the strip is laid along the
// surface and turned to stand upright, the sky on top.
void TestOrientation::levelStandsAVerticalPanUpright()
{
    const Alignment alignment = verticalPan();
    const PanoramaProjection level = OrientationEdits::levelled(alignment, PanoramaProjection());
    QVERIFY(level.quarterTurns == 1 || level.quarterTurns == 3);
    const PanoramaGeometry geometry(alignment, level, 1.0);
    QVERIFY(geometry.size().height > 2 * geometry.size().width);
    cv::Point2d low, high;
    QVERIFY(geometry.pixel(level.rotation() * EquirectRenderer::direction(0.35, -0.3), low));
    QVERIFY(geometry.pixel(level.rotation() * EquirectRenderer::direction(0.35, 0.9), high));
    QVERIFY(high.y < low.y);
    QVERIFY(std::abs(high.x - low.x) < 0.1 * (low.y - high.y));
}

// The set's EXIF turns portrait photos of a side-to-side pan on their side: the
// stitch comes out as a long strip that photo pixels mostly fill, the photos
// upright as the list shows them (a turn of the whole puts the scene upright),
// not a 2:1 canvas of which they fill an eighth.
void TestOrientation::exifOrientationSetBecomesALongStrip()
{
    const RealSet set = RealSet::load("csie_exif_orientation");
    const QVector<const QImage *> &photos = set.pointers;
    QVERIFY(photos.size() >= 10);
    QVERIFY(photos.front()->width() > photos.front()->height()); // on their side
    const PhotoStitcher::Result result = PhotoStitcher("spherical").stitch(photos);
    QVERIFY2(result.outcome == StitchJob::Outcome::Ok, qPrintable(result.errorText));
    QCOMPARE(result.joined(), photos.size());
    const QImage &mask = result.mask;
    const double longSide = std::max(mask.width(), mask.height());
    const double shortSide = std::min(mask.width(), mask.height());
    qint64 filled = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            filled += mask.constScanLine(y)[x] ? 1 : 0;
    const double share = double(filled) / (double(mask.width()) * mask.height());
    QVERIFY2(longSide > 3 * shortSide,
             qPrintable(QString("%1 x %2").arg(mask.width()).arg(mask.height())));
    QVERIFY2(share > 0.6, qPrintable(QString("%1 % filled").arg(100 * share)));
    QVERIFY(mask.height() > mask.width()); // standing, as the photos do in the list
}

void TestOrientation::turnSwapsTheSides()
{
    const Alignment alignment = truthAlignment(RenderedSet::named("building_trio"));
    PanoramaProjection projection;
    const PanoramaGeometry plain(alignment, projection, 1.0);
    const PanoramaProjection right = OrientationEdits::turned(projection, 1);
    const PanoramaProjection left = OrientationEdits::turned(projection, -1);
    QCOMPARE(right.quarterTurns, 1);
    QCOMPARE(left.quarterTurns, 3);
    QCOMPARE(OrientationEdits::turned(right, -1).quarterTurns, 0);
    const PanoramaGeometry turned(alignment, right, 1.0);
    QCOMPARE(turned.size(), cv::Size(plain.size().height, plain.size().width));
    // Turned clockwise, the top left corner goes to the top right.
    cv::Vec3d corner;
    QVERIFY(plain.direction({0, 0}, corner));
    cv::Point2d there;
    QVERIFY(turned.pixel(corner, there));
    QVERIFY(std::abs(there.x - (turned.size().width - 1)) < 1e-3 && std::abs(there.y) < 1e-3);
}

// A row of photos off to one side comes back to the middle of the view.
void TestOrientation::centreBringsThePhotosToTheMiddle()
{
    const Alignment alignment = truthAlignment(RenderedSet::named("building_trio"));
    PanoramaProjection projection;
    projection.yaw = -70;
    const PanoramaProjection centred = OrientationEdits::centred(alignment, projection);
    QVERIFY2(std::abs(centred.yaw) < 3, qPrintable(QString::number(centred.yaw)));
    QCOMPARE(centred.pitch, projection.pitch);
}

QTEST_GUILESS_MAIN(TestOrientation)
#include "tst_orientation.moc"
