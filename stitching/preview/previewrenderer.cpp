/*
 * Runs one worker loop that draws the newest request and posts the frame back to the owner's
 * thread. A single pending slot, guarded by the mutex, carries requests across; the serial
 * counters stay on the owner's thread and need no lock. Each request takes a serial, which on
 * return decides whether its frame is still wanted.
 */
#include "stitching/preview/previewrenderer.h"

#include <QMutexLocker>
#include <QThread>

PreviewRenderer::PreviewRenderer(QObject *parent) : QObject(parent)
{
    thread = QThread::create([this] { run(); });
    thread->setObjectName(QStringLiteral("preview"));
    thread->start();
}

PreviewRenderer::~PreviewRenderer()
{
    {
        const QMutexLocker lock(&mutex);
        stopping = true;
        pending.reset();
    }
    wake.wakeAll();
    // The worker uses the mutex and the pending slot, so it must have ended before they are
    // destroyed.
    thread->wait();
    delete thread;
}

void PreviewRenderer::setPreview(std::shared_ptr<const PanoramaPreview> newPreview)
{
    preview = std::move(newPreview);
    {
        const QMutexLocker lock(&mutex);
        pending.reset();
    }
    // What was asked of the old preview counts as done; its frame is dropped.
    handedOver = requested;
    firstCurrent = requested + 1;
}

void PreviewRenderer::requestFit(const PanoramaProjection &projection, QSize viewSize)
{
    request({preview, std::nullopt, projection, viewSize, 0});
}

void PreviewRenderer::requestIn(const PanoramaGeometry &frame)
{
    request({preview, frame, frame.projection(), QSize(), 0});
}

void PreviewRenderer::request(Request request)
{
    if (!request.preview)
        return;
    request.serial = ++requested;
    {
        const QMutexLocker lock(&mutex);
        pending = std::move(request);
    }
    wake.wakeOne();
}

void PreviewRenderer::run()
{
    for (;;) {
        Request next;
        {
            QMutexLocker lock(&mutex);
            // Checked again after every wake-up, and before the first wait, so a request made
            // during a drawing is not missed.
            while (!pending && !stopping)
                wake.wait(&mutex);
            if (stopping)
                return;
            next = std::move(*pending);
            pending.reset();
        }
        // Drawn with the mutex released, so requests can still be replaced meanwhile; the
        // request's shared pointer keeps its preview alive.
        const PanoramaPreview::Frame frame =
            next.frame ? next.preview->render(*next.frame)
                       : next.preview->render(next.projection, next.viewSize);
        // Queued to the owner's thread; dropped there if the owner is gone by then.
        QMetaObject::invokeMethod(
            this, [this, frame, serial = next.serial] { handOver(frame, serial); },
            Qt::QueuedConnection);
    }
}

void PreviewRenderer::handOver(const PanoramaPreview::Frame &frame, quint64 serial)
{
    if (serial < firstCurrent || serial <= handedOver)
        return;
    // Gaps in the serials are replaced requests: 6 arriving after 3 adds 2, for 4 and 5.
    skipped += int(serial - handedOver - 1);
    handedOver = serial;
    emit frameReady(frame);
}
