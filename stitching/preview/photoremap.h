#ifndef LUMIVANE_PHOTOREMAP_H
#define LUMIVANE_PHOTOREMAP_H

#include "stitching/model/lensmodel.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

// How the live preview draws one photo onto the surface: where it lands, found
// from its border, and every canvas pixel taken back into it and summed with a
// feathered weight. The surface's projector is the library's own (the warpers'),
// given as a template parameter so that the per-pixel mapping is inlined.
class PhotoRemap
{
public:
    // Border points per side followed to find where a photo lands.
    static constexpr int kBorderSamples = 24;
    // The surface is taken back into a photo exactly every this many pixels of a
    // row and in a straight line between, where the photo is smooth there.
    static constexpr int kStep = 4;

    // One photo as a drawing sees it: the copy to sample, its camera at that copy's
    // scale, and where on the canvas it can land.
    struct Source
    {
        const cv::Mat *pixels = nullptr;
        cv::Matx33f K;
        cv::Matx33f R;
        LensModel lens;
        float gain = 1;
        cv::Rect area; // canvas pixels
    };

    // Where a photo lands on the surface: its border followed through the lens and
    // the projection. A photo across the back of the panorama (its border jumps
    // across the surface), around a pole or reaching behind a plane has no such
    // rectangle: the whole surface then.
    template <class Projector>
    static bool landing(Projector &projector, const Source &source, double scale, cv::Rect2d &area)
    {
        projector.setCameraParams(source.K, source.R);
        const float w = float(source.pixels->cols), h = float(source.pixels->rows);
        const float f = source.K(0, 0), cx = source.K(0, 2), cy = source.K(1, 2);
        double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
        float lastU = 0;
        bool first = true;
        const auto follow = [&](float x, float y) {
            const cv::Point2d ideal = source.lens.undistort({(x - cx) / f, (y - cy) / f});
            float u, v;
            projector.mapForward(float(ideal.x) * f + cx, float(ideal.y) * f + cy, u, v);
            if (!std::isfinite(u) || !std::isfinite(v))
                return false;
            if (!first && std::abs(u - lastU) > CV_PI / 2 * scale)
                return false;
            first = false;
            lastU = u;
            left = std::min(left, double(u));
            right = std::max(right, double(u));
            top = std::min(top, double(v));
            bottom = std::max(bottom, double(v));
            return true;
        };
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < kBorderSamples; ++i) {
                const float t = float(i) / kBorderSamples;
                const cv::Point2f corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
                const cv::Point2f a = corners[side], b = corners[(side + 1) % 4];
                if (!follow(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)))
                    return false;
            }
        // The poles: a photo that sees one wraps around it.
        for (float pole : {-1.0f, 1.0f}) {
            const cv::Vec3f seen = source.R.t() * cv::Vec3f(0, pole, 0);
            if (seen[2] <= 0)
                continue;
            const cv::Point2d at = source.lens.distort({seen[0] / seen[2], seen[1] / seen[2]});
            const double x = at.x * f + cx, y = at.y * f + cy;
            if (x >= -0.1 * w && x <= 1.1 * w && y >= -0.1 * h && y <= 1.1 * h)
                return false;
        }
        area = cv::Rect2d(left, top, right - left, bottom - top);
        return true;
    }

    // Where a photo that the border cannot place (across the back, around a pole,
    // partly behind a plane) lands on the canvas: the canvas taken back into the photo
    // on a coarse grid, and the cells that reach it, with a cell to spare.
    template <class Projector>
    static cv::Rect scanned(Projector &projector, const Source &source, const cv::Rect &canvas)
    {
        constexpr int kCell = 16;
        projector.setCameraParams(source.K, source.R);
        const float w = float(source.pixels->cols), h = float(source.pixels->rows);
        // The lens bends the border by a little: a margin of a tenth of the photo.
        const float mx = 0.1f * w, my = 0.1f * h;
        int left = canvas.width, top = canvas.height, right = -1, bottom = -1;
        for (int y = 0; y <= canvas.height + kCell; y += kCell) {
            for (int x = 0; x <= canvas.width + kCell; x += kCell) {
                float px, py;
                projector.mapBackward(float(canvas.x + x), float(canvas.y + y), px, py);
                const bool seen = (px != -1.0f || py != -1.0f) && px >= -mx && py >= -my &&
                                  px <= w + mx && py <= h + my;
                if (!seen)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0)
            return {};
        return cv::Rect(cv::Point(left - kCell, top - kCell),
                        cv::Point(right + kCell, bottom + kCell)) &
               cv::Rect(cv::Point(), canvas.size());
    }

    // Sums every source over rows [from, to) of the canvas into sum and weight, which
    // hold just those rows: each canvas pixel taken back through the surface into the
    // photo, sampled bilinearly, weighted by its distance from the photo's border.
    template <class Projector>
    static void accumulate(Projector projector, const std::vector<Source> &sources,
                           const cv::Rect &canvas, cv::Mat &sum, cv::Mat &weight, int from, int to)
    {
        std::vector<cv::Point2f> row;
        for (const Source &source : sources) {
            const int top = std::max(from, source.area.y),
                      bottom = std::min(to, source.area.br().y);
            if (top >= bottom)
                continue;
            projector.setCameraParams(source.K, source.R);
            const cv::Mat &image = *source.pixels;
            const float w = float(image.cols - 1), h = float(image.rows - 1);
            const float f = source.K(0, 0), cx = source.K(0, 2), cy = source.K(1, 2);
            const auto k1 = float(source.lens.k1), k2 = float(source.lens.k2);
            const bool bent = !source.lens.isIdentity();
            const int x0 = source.area.x, width = source.area.width;
            const auto exact = [&](int x, int y) {
                float px, py;
                projector.mapBackward(float(canvas.x + x), float(canvas.y + y), px, py);
                if (bent && px != -1.0f) {
                    const float nx = (px - cx) / f, ny = (py - cy) / f;
                    const float r2 = nx * nx + ny * ny;
                    const float factor = 1.0f + r2 * (k1 + r2 * k2);
                    px = nx * factor * f + cx;
                    py = ny * factor * f + cy;
                }
                return cv::Point2f(px, py);
            };
            row.resize(size_t(width));
            for (int y = top; y < bottom; ++y) {
                // Exact every few pixels; between, a straight line where both ends lie
                // in the photo and close together.
                for (int i = 0; i < width; i += kStep) {
                    row[size_t(i)] = exact(x0 + i, y);
                    const int previous = i - kStep;
                    if (previous < 0)
                        continue;
                    const cv::Point2f a = row[size_t(previous)], b = row[size_t(i)];
                    const bool close = std::abs(a.x - b.x) + std::abs(a.y - b.y) < 4.0f * kStep;
                    const auto inside = [&](const cv::Point2f &p) {
                        return p.x >= -1 && p.y >= -1 && p.x <= w + 1 && p.y <= h + 1;
                    };
                    // Both ends off the same side of the photo: so is all between.
                    const bool off =
                        close && ((a.x < -1 && b.x < -1) || (a.y < -1 && b.y < -1) ||
                                  (a.x > w + 1 && b.x > w + 1) || (a.y > h + 1 && b.y > h + 1));
                    const bool smooth = close && inside(a) && inside(b);
                    for (int j = previous + 1; j < i; ++j) {
                        if (off)
                            row[size_t(j)] = a;
                        else
                            row[size_t(j)] = smooth ? a + (b - a) * (float(j - previous) / kStep)
                                                    : exact(x0 + j, y);
                    }
                }
                for (int j = (width - 1) / kStep * kStep + 1; j < width; ++j)
                    row[size_t(j)] = exact(x0 + j, y);

                auto *out = sum.ptr<cv::Vec3f>(y - from) + x0;
                auto *wout = weight.ptr<float>(y - from) + x0;
                for (int i = 0; i < width; ++i) {
                    const float px = row[size_t(i)].x, py = row[size_t(i)].y;
                    if (!(px >= 0 && py >= 0 && px <= w && py <= h))
                        continue;
                    const int ix = std::min(int(px), image.cols - 2);
                    const int iy = std::min(int(py), image.rows - 2);
                    const float ax = px - float(ix), ay = py - float(iy);
                    const uchar *p0 = image.ptr<uchar>(iy) + 3 * ix;
                    const uchar *p1 = image.ptr<uchar>(iy + 1) + 3 * ix;
                    const float feather =
                        std::min(std::min(px, w - px), std::min(py, h - py)) + 1.0f;
                    const float k = feather * source.gain;
                    for (int c = 0; c < 3; ++c) {
                        const float upper = float(p0[c]) + ax * float(p0[c + 3] - p0[c]);
                        const float lower = float(p1[c]) + ax * float(p1[c + 3] - p1[c]);
                        out[i][c] += k * (upper + ay * (lower - upper));
                    }
                    wout[i] += feather;
                }
            }
        }
    }

    // The weighted sums as opaque BGRA pixels (a toolkit RGB32 image's bytes);
    // black where no photo reached.
    static void finish(const cv::Mat &sum, const cv::Mat &weight, cv::Mat out);
};

#endif // LUMIVANE_PHOTOREMAP_H
