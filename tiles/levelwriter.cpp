/*
 * Gathers rows until they fill one row of tiles, writes those tiles, then halves the same rows and
 * appends them to the next writer, which does likewise, so one append can run down the whole
 * chain. Finishing goes the same way: each level hands on its remainder before the next one is
 * finished.
 */
#include "tiles/levelwriter.h"

#include <opencv2/imgproc.hpp>

LevelWriter::LevelWriter(TiffHandle tiff, QSize size, int tile, int samples, LevelWriter *next)
    : tiff(std::move(tiff)), levelSize(size), tile(tile), next(next),
      pending(tile, size.width(), CV_8UC(samples), cv::Scalar::all(0)),
      tileBuffer(tile, tile, CV_8UC(samples))
{}

bool LevelWriter::append(const cv::Mat &rows)
{
    if (rows.type() != pending.type() || rows.cols != pending.cols)
        return false;
    for (int from = 0; from < rows.rows;) {
        const int take = qMin(rows.rows - from, tile - pendingRows);
        rows.rowRange(from, from + take).copyTo(pending.rowRange(pendingRows, pendingRows + take));
        pendingRows += take;
        from += take;
        if (pendingRows < tile)
            continue;
        if (!writeTileRow(tile) || !passOn(tile))
            return false;
        pendingRows = 0;
    }
    return true;
}

bool LevelWriter::finish()
{
    const bool written = pendingRows == 0 || (writeTileRow(pendingRows) && passOn(pendingRows));
    // The file is closed even after a failed write, but the next level is finished only if this
    // one succeeded.
    const bool closed = written && TIFFWriteDirectory(tiff.get());
    tiff.reset();
    return closed && (!next || next->finish());
}

// Tiles past the level's edges are padded with zeros (no photo).
bool LevelWriter::writeTileRow(int rows)
{
    if (rows < tile)
        pending.rowRange(rows, tile).setTo(cv::Scalar::all(0));
    const tmsize_t bytes = tmsize_t(tileBuffer.total() * tileBuffer.elemSize());
    for (int x = 0; x < levelSize.width(); x += tile) {
        const int columns = qMin(tile, levelSize.width() - x);
        if (columns < tile)
            tileBuffer.setTo(cv::Scalar::all(0));
        // With tiles of 256, a level 600 wide gives columns of 256, 256 and 88, the last followed
        // by 168 zero columns.
        pending.colRange(x, x + columns).copyTo(tileBuffer.colRange(0, columns));
        const uint32_t index =
            TIFFComputeTile(tiff.get(), uint32_t(x), uint32_t(tileRow * tile), 0, 0);
        if (TIFFWriteEncodedTile(tiff.get(), index, tileBuffer.data, bytes) != bytes)
            return false;
    }
    ++tileRow;
    return true;
}

// The next level gets each 2 x 2 block averaged; an odd last row or column is
// averaged with itself.
bool LevelWriter::passOn(int rows)
{
    if (!next)
        return true;
    const int width = levelSize.width();
    const cv::Mat part = pending.rowRange(0, rows);
    cv::Mat even = part;
    // A part of 5 x 3 is widened to 6 x 4 and halved to 3 x 2. Without BORDER_ISOLATED, OpenCV
    // would take the row below the part from pending, which writeTileRow has just zeroed, and
    // darken the edge.
    if (rows % 2 || width % 2)
        cv::copyMakeBorder(part, even, 0, rows % 2, 0, width % 2,
                           cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    cv::Mat halved;
    cv::resize(even, halved, cv::Size(even.cols / 2, even.rows / 2), 0, 0, cv::INTER_AREA);
    return next->append(halved);
}
