#include "tiles/tiffhandle.h"

#include <QFile>

namespace {

// libtiff prints warnings about tags it does not know to stderr by default;
// the program reports failures itself.
void quietly(const char *, const char *, va_list) {}

} // namespace

TiffHandle openTiff(const QString &fileName, const char *mode)
{
    static const bool silenced = [] {
        TIFFSetWarningHandler(quietly);
        TIFFSetErrorHandler(quietly);
        return true;
    }();
    Q_UNUSED(silenced)
    return TiffHandle(TIFFOpen(QFile::encodeName(fileName).constData(), mode));
}
