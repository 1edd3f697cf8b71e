#ifndef LUMIVANE_PREVIEWRENDERER_H
#define LUMIVANE_PREVIEWRENDERER_H

#include "stitching/preview/panoramapreview.h"

#include <QMutex>
#include <QObject>
#include <QSize>
#include <QWaitCondition>

#include <memory>
#include <optional>

class QThread;

// Draws a preview's frames on a thread of its own, so that the thread asking
// stays free while a frame is drawn (makerspace takes about 100 ms a frame on two
// cores). Only the latest request is drawn: one made while a frame is being drawn
// replaces any still waiting, so a fast drag skips the frames it has already left
// behind instead of falling further behind with every step.
class PreviewRenderer : public QObject
{
    Q_OBJECT

public:
    explicit PreviewRenderer(QObject *parent = nullptr);
    // Waits for the frame being drawn, if any; none is handed over afterwards.
    ~PreviewRenderer() override;

    // Drops any request still waiting; a frame of the previous preview being drawn
    // is not handed over. Null: nothing to draw.
    void setPreview(std::shared_ptr<const PanoramaPreview> preview);
    // The whole panorama fitted into a view of viewSize pixels.
    void requestFit(const PanoramaProjection &projection, QSize viewSize);
    // The panorama in a frame given (a drag keeps the one it started in).
    void requestIn(const PanoramaGeometry &frame);
    // Every request made has been drawn and handed over, or replaced by a later one.
    bool idle() const { return handedOver == requested; }
    // Requests replaced before their turn came, since the renderer was made.
    int skippedCount() const { return skipped; }

signals:
    // On the thread the renderer lives in, in the order requested.
    void frameReady(const PanoramaPreview::Frame &frame);

private:
    struct Request
    {
        std::shared_ptr<const PanoramaPreview> preview;
        std::optional<PanoramaGeometry> frame; // none: fit into viewSize
        PanoramaProjection projection;
        QSize viewSize;
        quint64 serial = 0;
    };

    void request(Request request);
    void run();
    void handOver(const PanoramaPreview::Frame &frame, quint64 serial);

    QThread *thread = nullptr;
    QMutex mutex;
    QWaitCondition wake;
    // Guarded by mutex:
    std::optional<Request> pending;
    bool stopping = false;
    // On the owner's thread. Serials count the requests; a frame whose serial is
    // at or below firstCurrent - 1 belongs to a preview given up.
    std::shared_ptr<const PanoramaPreview> preview;
    quint64 requested = 0;
    quint64 handedOver = 0;
    quint64 firstCurrent = 1;
    int skipped = 0;
};

#endif // LUMIVANE_PREVIEWRENDERER_H
