#ifndef LUMIVANE_STITCHJOB_H
#define LUMIVANE_STITCHJOB_H

#include <QString>

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

namespace cv {
class Stitcher;
}

// One panorama stitch on already converted images, without any widget: the
// worker thread of the window runs it, and so does the benchmark program.
//
// The library's stitcher is configured as the program always used it (1.3 MP
// registration, the chosen warp surface, graph-cut seams, block gain
// compensation, multi-band blending), with two additions: the feature finder is
// chosen per set (a second finder gets a chance when the first leaves images
// out), and the size and memory of the panorama are checked before anything is
// composed, so that an absurd panorama is refused instead of killing the process.
class StitchJob
{
public:
    enum class Outcome
    {
        Ok,
        NeedMoreImages,
        NotEnoughMemory,
        TooLarge,
        LibraryError
    };
    enum class Finder
    {
        Auto,
        Orb,
        Sift,
        Akaze
    };

    // One estimation with one finder: how many images it joined and what it cost.
    struct Attempt
    {
        Finder finder = Finder::Auto;
        int joined = 0;
        double featuresSeconds = 0;
        double estimateSeconds = 0;
    };

    // An unknown key falls back to "spherical".
    explicit StitchJob(const QString &surfaceKey);
    ~StitchJob();

    // Called with 0..100, never decreasing, ending at 100 when run() returns. Calls
    // are serialised but may come from one of the library's pool threads.
    void setProgressHandler(std::function<void(int)> handler);
    void setFinder(Finder finder) { forcedFinder = finder; }
    void setParallelFeatures(bool parallel) { parallelFeatures = parallel; }
    // Memory the composition may use; 0 (the default) means what the system has free.
    void setMemoryBudget(qint64 bytes) { memoryBudget = bytes; }
    // Stop after the cameras are estimated and the panorama is sized (benchmarks).
    void setEstimateOnly(bool only) { estimateOnly = only; }

    // images: CV_8UC3 BGR; empty matrices are skipped. The vector is emptied during
    // the run to give memory back early. pano receives a CV_8UC3 panorama on Ok.
    Outcome run(std::vector<cv::Mat> &images, cv::Mat &pano);

    QString errorText() const { return error; }
    QString surfaceKey() const { return surface; }
    int imageCount() const { return inputCount; }
    int imagesJoined() const { return joined; }
    Finder finderUsed() const { return usedFinder; }
    const std::vector<Attempt> &attempts() const { return tried; }
    double featuresSeconds() const;
    double estimateSeconds() const;
    double composeSeconds() const { return composeTime; }
    cv::Size estimatedSize() const { return panoramaSize; }
    qint64 estimatedComposeBytes() const { return composeBytes; }

    static QString finderName(Finder finder);
    static bool finderFromName(const QString &name, Finder *finder);
    static bool isSurfaceKey(const QString &key);
    // What the system could give us without swapping; 0 when it does not say.
    static qint64 availableMemory();

private:
    struct Estimation;

    Outcome runStages(std::vector<cv::Mat> &images, cv::Mat &pano);
    std::vector<Finder> plannedFinders() const;
    cv::Ptr<cv::Stitcher> makeStitcher(Finder finder, std::function<void()> onPass);
    Estimation estimate(Finder finder, int attemptIndex, const std::vector<cv::Mat> &inputs);
    Outcome checkBudget(const cv::Stitcher &stitcher, const std::vector<cv::Mat> &inputs);
    Outcome compose(cv::Stitcher &stitcher, cv::Mat &pano);
    void reportProgress(int value);
    void reset();

    QString surface;
    Finder forcedFinder = Finder::Auto;
    bool parallelFeatures = true;
    qint64 memoryBudget = 0;
    bool estimateOnly = false;
    std::function<void(int)> progressHandler;
    int lastProgress = -1;

    QString error;
    int inputCount = 0;
    int joined = 0;
    Finder usedFinder = Finder::Auto;
    std::vector<Attempt> tried;
    double composeTime = 0;
    cv::Size panoramaSize;
    qint64 composeBytes = 0;
};

#endif // LUMIVANE_STITCHJOB_H
