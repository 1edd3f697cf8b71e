#ifndef LUMIVANE_TIFFHANDLE_H
#define LUMIVANE_TIFFHANDLE_H

#include <QString>

#include <memory>
#include <tiffio.h>

// An open libtiff file, closed when the handle goes. Opening reports no warnings
// or errors on stderr: the callers say what failed in their own words.
struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// mode as TIFFOpen takes it ("r", "w8", "a"...).
TiffHandle openTiff(const QString &fileName, const char *mode);

#endif // LUMIVANE_TIFFHANDLE_H
