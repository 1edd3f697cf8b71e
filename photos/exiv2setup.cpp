#include "photos/exiv2setup.h"

#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// Serialises the XMP namespaces the toolkit registers after its set-up.
void lockXmp(void *data, bool lock)
{
    auto *mutex = static_cast<std::recursive_mutex *>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

} // namespace

void Exiv2Setup::prepare()
{
    static std::once_flag once;
    static std::recursive_mutex xmpMutex;
    std::call_once(once, [] {
        // exiv2 reports every odd maker note on stderr; the program has its own
        // messages. HEIF, AVIF and CR3 files are read only once their container
        // support is on.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
        Exiv2::XmpParser::initialize(lockXmp, &xmpMutex);
    });
}
