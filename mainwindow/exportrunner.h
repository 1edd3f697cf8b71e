#ifndef LUMIVANE_EXPORTRUNNER_H
#define LUMIVANE_EXPORTRUNNER_H

#include "tiles/regionsource.h"

#include <QString>

#include <functional>

class QWidget;

// Runs a long save on a thread of its own behind a modal progress dialog with
// Cancel: saving a panorama of gigapixels takes minutes, and the window must go
// on painting meanwhile.
class ExportRunner
{
public:
    using Job = std::function<bool(const WriteProgress &progress)>;

    // True when the job finished and said so; false when it failed or the user
    // cancelled it.
    static bool run(QWidget *parent, const QString &label, const Job &job);
};

#endif // LUMIVANE_EXPORTRUNNER_H
