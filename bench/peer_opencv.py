#!/usr/bin/python3
"""Peer: OpenCV's own Python stitcher on a folder, with its default settings.

Prints one line: RESULT set=... images=... outcome=... size=WxH load=... stitch=... peak_mb=...
With --joined it stitches nothing and instead prints how many images the default
pipeline keeps (ORB features at 0.6 MP, the default matcher, the largest connected
group at confidence 1), since the Python binding does not expose the stitcher's
own component list. Run it with Debian's /usr/bin/python3, which sees python3-opencv.
"""
import math
import os
import resource
import sys
import time

import cv2

PHOTO_EXTENSIONS = (".jpg", ".jpeg", ".png", ".bmp", ".tif", ".tiff")
STATUS_NAMES = {0: "ok", 1: "need-more-images", 2: "homography-failed", 3: "adjust-failed"}


def photo_files(folder):
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith(PHOTO_EXTENSIONS))
    return [os.path.join(folder, n) for n in names]


def load(folder):
    images = [cv2.imread(f, cv2.IMREAD_COLOR) for f in photo_files(folder)]
    return [i for i in images if i is not None]


def peak_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def stitch(folder):
    start = time.monotonic()
    images = load(folder)
    loaded = time.monotonic() - start
    start = time.monotonic()
    stitcher = cv2.Stitcher_create(cv2.Stitcher_PANORAMA)
    try:
        status, pano = stitcher.stitch(images)
    except cv2.error as e:
        print("error", str(e).strip().splitlines()[-1], file=sys.stderr)
        status, pano = -1, None
    took = time.monotonic() - start
    ok = status == 0 and pano is not None
    size = "%dx%d" % (pano.shape[1], pano.shape[0]) if ok else "0x0"
    print("RESULT set=%s images=%d outcome=%s size=%s load=%.3f stitch=%.2f peak_mb=%.0f"
          % (os.path.basename(os.path.normpath(folder)), len(images),
             STATUS_NAMES.get(status, "error"), size, loaded, took, peak_mb()))


def joined(folder):
    """The registration stage of the default stitcher, to count the images it keeps."""
    images = load(folder)
    if len(images) < 2:
        print("JOINED 0")
        return
    first = images[0]
    scale = min(1.0, math.sqrt(0.6e6 / (first.shape[0] * first.shape[1])))
    finder = cv2.ORB_create()
    features = []
    for image in images:
        small = cv2.resize(image, None, fx=scale, fy=scale, interpolation=cv2.INTER_LINEAR_EXACT)
        features.append(cv2.detail.computeImageFeatures2(finder, small))
    matcher = cv2.detail_BestOf2NearestMatcher(False, 0.3)
    matches = matcher.apply2(features)
    matcher.collectGarbage()
    kept = cv2.detail.leaveBiggestComponent(features, matches, 1.0)
    print("JOINED %d" % (len(kept) if len(kept) >= 2 else 0))


def main():
    args = [a for a in sys.argv[1:] if a != "--joined"]
    if len(args) != 1:
        print("usage: peer_opencv.py [--joined] FOLDER", file=sys.stderr)
        return 2
    if "--joined" in sys.argv:
        joined(args[0])
    else:
        stitch(args[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
