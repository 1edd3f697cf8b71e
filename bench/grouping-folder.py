#!/usr/bin/env python3
"""A labelled folder for panorama grouping, made from the shared photo sets.

Copies every photo of the shared real sets into one folder, as a day's shooting
would leave them on a card: the sets in a shuffled order, each swept a few
seconds a frame (with the odd pause), two sets shot in turn, a single shot and
a burst in the middle of a sweep, plus single photos, bursts (near-identical
frames) and exposure brackets (one view at three exposures, made by scaling one
photo's exposure), all from parts of the shared equirectangular panoramas that no
set shows. The EXIF DateTimeOriginal (and SubSecTimeOriginal) of every copy is
rewritten with exiftool to that day; file names follow the order of shooting
(IMG_0001.JPG ...). Nothing here is committed: the folder is made anew.

Three variants of the same photos, each with its truth.tsv:
  main/       names in the order of shooting, and the times
  no-times/   the same names, every EXIF date removed (order only)
  shuffled/   the times, names in a shuffled order (times only)

Splits (--split): the sets, singles, bursts and brackets are divided once and
for all into a development half, which grouping may be tuned on, and a held-out
half, which is only scored; "all" is both together, the folder the figures in
docs/benchmarks.md are for.

--pad N --megapixels M also writes padded/: every photo of main/ enlarged to
about M megapixels and re-encoded, and copies of them (mirrored, re-encoded at
another quality, their times moved by hours so that they form days of their own)
until there are N photos: the speed benchmark's folder. Its truth repeats main's
for every copy.

truth.tsv: file, group, kind (panorama, single, burst, bracket) a line; the photos
of one panorama share its group name.

Usage: bench/grouping-folder.py OUT [--split all|dev|held-out] [--seed S]
                                    [--pad N] [--megapixels M] [--jobs J]
"""

import argparse
import concurrent.futures
import datetime
import os
import random
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.normpath(os.path.join(ROOT, "..", "shared", "data"))

# no_overlap is left out: its two photos are copies of two of parrington's.
DEV_SETS = ["aqueduct_s1s2", "cathedral_a", "denny", "exposure_error", "hill",
            "mountain_b", "newspaper", "parrington", "railtracks_parallax", "uttower"]
HELD_OUT_SETS = ["boat", "budapest", "csie_exif_orientation", "grail", "ledge",
                 "makerspace", "ntulib", "pier", "rooftop_small", "weir"]
# Photos of a set folder that overlap none of its others: singles by the truth.
LONE = {"weir": ["weir_noise.jpg"]}
# The set whose one position is also shot as a bracket, per split.
BRACKETED = {"dev": ("hill", "2.jpg"), "held-out": ("pier", "2.jpg")}

EQUIRECTS = {
    "dev": ["pannellum_examplepano/examplepano.jpg", "aframe_louvre/louvre.jpg",
            "panolens_tunnel/tunnel.jpg"],
    "held-out": ["aframe_puydesancy/puydesancy.jpg", "panolens_building/building.jpg"],
}
# Views cut from an equirect: a sixth of its width each, a quarter apart, so no two
# of them overlap.
VIEWS_PER_EQUIRECT = 4


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def photos_of(set_name):
    folder = os.path.join(DATA, "real", set_name)
    return sorted(f for f in os.listdir(folder) if f.lower().endswith((".jpg", ".jpeg")))


class Item:
    """Something shot at one go: a sweep, a single photo, a burst or a bracket."""

    def __init__(self, group, kind, frames):
        self.group = group
        self.kind = kind
        self.frames = frames  # (source path or a recipe, truth group, kind)


def equirect_views(split):
    views = []
    for path in EQUIRECTS[split]:
        source = os.path.join(DATA, "equirect", path)
        width, height = map(int, subprocess.check_output(
            ["identify", "-format", "%w %h", source]).split())
        for k in range(VIEWS_PER_EQUIRECT):
            w = width // 6
            h = w * 2 // 3
            x = k * width // 4
            y = height // 2 - h // 2
            views.append((source, x, y, w, h))
    return views


def items_for(split, rng):
    items = []
    sets = {"dev": DEV_SETS, "held-out": HELD_OUT_SETS}[split]
    for name in sets:
        frames = []
        for photo in photos_of(name):
            lone = photo in LONE.get(name, [])
            group = "%s:lone:%s" % (name, photo) if lone else name
            recipe = {"copy": os.path.join(DATA, "real", name, photo)}
            if BRACKETED[split] == (name, photo):
                recipe.update(gain=1.0, bracket=True)
            frames.append((recipe, group, "single" if lone else "panorama"))
            if BRACKETED[split] == (name, photo):
                for gain in (0.5, 2.0):
                    frames.append(({"copy": os.path.join(DATA, "real", name, photo),
                                    "gain": gain, "bracket": True}, name, "panorama"))
        items.append(Item(name, "sweep", frames))
    views = equirect_views(split)
    rng.shuffle(views)
    prefix = "d" if split == "dev" else "h"
    for k in range(4):
        items.append(Item("%s-single%d" % (prefix, k), "single",
                          [({"view": views.pop()}, "%s-single%d" % (prefix, k), "single")]))
    for k in range(2):
        view = views.pop()
        group = "%s-burst%d" % (prefix, k)
        frames = []
        for f in range(4):
            shift = (rng.randint(-6, 6), rng.randint(-4, 4)) if f else (0, 0)
            frames.append(({"view": view, "shift": shift, "noise": True}, group, "burst"))
        items.append(Item(group, "burst", frames))
    view = views.pop()
    group = "%s-bracket0" % prefix
    items.append(Item(group, "bracket",
                      [({"view": view, "gain": g, "bracket": True}, group, "bracket")
                       for g in (1.0, 0.5, 2.0)]))
    return items


def timeline(items, rng):
    """Shot times for every frame: returns [(seconds, frame)] in order of shooting."""
    rng.shuffle(items)
    sweeps = [i for i in items if i.kind == "sweep" and len(i.frames) >= 3]
    singles = [i for i in items if i.kind == "single"]
    bursts = [i for i in items if i.kind == "burst"]
    # Two sweeps shot in turn, frame by frame (two tripods, one photographer).
    a, b = sweeps[0], sweeps[1]
    merged = []
    for k in range(max(len(a.frames), len(b.frames))):
        merged += a.frames[k:k + 1] + b.frames[k:k + 1]
    items.remove(b)
    a.frames = merged
    # A single shot and a burst in the middle of two other sweeps.
    for host, guest in ((sweeps[2], singles[0]), (sweeps[3], bursts[0])):
        middle = len(host.frames) // 2
        host.frames = host.frames[:middle] + [("pause", None, None)] + guest.frames + \
            host.frames[middle:]
        items.remove(guest)

    shots = []
    t = 0.0
    for item in items:
        t += rng.choice([rng.uniform(5, 20), rng.uniform(40, 300), rng.uniform(300, 1200)])
        for frame in item.frames:
            if frame[0] == "pause":
                t += rng.uniform(8, 25)
                continue
            shots.append((t, frame))
            if frame[2] == "burst":
                t += rng.uniform(0.1, 0.2)
            elif frame[0].get("bracket"):
                t += 0.3
            elif rng.random() < 0.1:
                t += rng.uniform(10, 25)  # a pause in the sweep
            else:
                t += rng.uniform(1.5, 6)
    return shots


def make_photo(recipe, target, quality=None):
    if "copy" in recipe and "gain" not in recipe:
        shutil.copyfile(recipe["copy"], target)
        return
    args = ["convert"]
    if "copy" in recipe:
        args += [recipe["copy"]]
    else:
        source, x, y, w, h = recipe["view"]
        dx, dy = recipe.get("shift", (0, 0))
        args += [source, "-crop", "%dx%d+%d+%d" % (w, h, x + dx, y + dy), "+repage"]
    if recipe.get("noise"):
        args += ["-attenuate", "0.3", "+noise", "Gaussian"]
    if "gain" in recipe and recipe["gain"] != 1.0:
        args += ["-colorspace", "RGB", "-evaluate", "multiply", str(recipe["gain"]),
                 "-colorspace", "sRGB"]
    args += ["-quality", str(quality or 90), target]
    run(*args)
    if "copy" in recipe:
        # Keep the source's EXIF (camera, lens) as a camera's bracket would.
        run("exiftool", "-q", "-overwrite_original", "-TagsFromFile", recipe["copy"],
            "-all:all", "-ThumbnailImage=", target)


def exif_time(base, seconds):
    when = base + datetime.timedelta(seconds=seconds)
    return when.strftime("%Y:%m:%d %H:%M:%S"), "%02d" % int((seconds % 1) * 100)


def stamp(path, seconds, recipe, base):
    date, sub = exif_time(base, seconds)
    args = ["exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + date,
            "-CreateDate=" + date, "-SubSecTimeOriginal=" + sub]
    if recipe.get("bracket"):
        gain = recipe.get("gain", 1.0)
        args += ["-ExposureTime=%s" % (gain / 125.0), "-FNumber=8", "-ISO=100"]
    run(*(args + [path]))


def write_truth(folder, rows):
    with open(os.path.join(folder, "truth.tsv"), "w") as out:
        for name, group, kind in rows:
            out.write("%s\t%s\t%s\n" % (name, group, kind))


def make_main(out, shots, base, jobs):
    main = os.path.join(out, "main")
    os.makedirs(main)
    rows = []
    work = []
    for n, (seconds, (recipe, group, kind)) in enumerate(shots, 1):
        name = "IMG_%04d.JPG" % n
        rows.append((name, group, kind))
        work.append((recipe, os.path.join(main, name), seconds))

    def one(job):
        recipe, path, seconds = job
        make_photo(recipe, path)
        stamp(path, seconds, recipe, base)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(one, work))
    write_truth(main, rows)
    return rows


def make_no_times(out, rows):
    folder = os.path.join(out, "no-times")
    shutil.copytree(os.path.join(out, "main"), folder)
    run("exiftool", "-q", "-overwrite_original", "-AllDates=", "-SubSecTimeOriginal=",
        "-SubSecCreateDate=", "-SubSecModifyDate=", "-ext", "JPG", folder)


def make_shuffled(out, rows, rng):
    folder = os.path.join(out, "shuffled")
    os.makedirs(folder)
    names = ["IMG_%04d.JPG" % n for n in range(1, len(rows) + 1)]
    rng.shuffle(names)
    shuffled = []
    for (name, group, kind), new in zip(rows, names):
        shutil.copyfile(os.path.join(out, "main", name), os.path.join(folder, new))
        shuffled.append((new, group, kind))
    write_truth(folder, sorted(shuffled))


def make_padded(out, rows, count, megapixels, jobs):
    folder = os.path.join(out, "padded")
    os.makedirs(folder)
    main = os.path.join(out, "main")
    truth = []
    work = []
    for n in range(count):
        copy, index = divmod(n, len(rows))
        name, group, kind = rows[index]
        target = "PAD_%04d.JPG" % (n + 1)
        suffix = "" if copy == 0 else "~%d" % copy
        truth.append((target, group + suffix, kind))
        work.append((os.path.join(main, name), os.path.join(folder, target), copy))

    def one(job):
        source, target, copy = job
        area = int(megapixels * 1e6)
        args = ["convert", source, "-resize", "%d@" % area]
        if copy % 2 == 1:
            args += ["-flop"]
        run(*(args + ["-quality", str(90 - 3 * copy), target]))

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(one, work))
    # Every photo's tags in one exiftool run: starting exiftool once or twice a
    # photo took longer than encoding the photos.
    args = []
    for source, target, copy in work:
        args += ["-TagsFromFile", source, "-all:all", "-ThumbnailImage=", "-Orientation=",
                 target, "-execute"]
        if copy:
            args += ["-AllDates+=%d:0:0" % (3 * copy), target, "-execute"]
    args.pop()  # no empty command after the last
    argfile = os.path.join(out, "padded-tags.args")
    with open(argfile, "w") as f:
        f.write("\n".join(args) + "\n")
    run("exiftool", "-@", argfile, "-common_args", "-q", "-overwrite_original")
    os.remove(argfile)
    write_truth(folder, truth)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out")
    parser.add_argument("--split", default="all", choices=["all", "dev", "held-out"])
    parser.add_argument("--seed", type=int, default=2027)
    parser.add_argument("--pad", type=int, default=0)
    parser.add_argument("--megapixels", type=float, default=12.0)
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()
    for tool in ("convert", "identify", "exiftool"):
        if not shutil.which(tool):
            sys.exit("%s is needed (apt-get install imagemagick libimage-exiftool-perl)" % tool)
    if os.path.exists(options.out):
        sys.exit("%s exists: the folder is made anew" % options.out)
    rng = random.Random(options.seed)
    splits = ["dev", "held-out"] if options.split == "all" else [options.split]
    items = []
    for split in splits:
        items += items_for(split, rng)
    shots = timeline(items, rng)
    base = datetime.datetime(2026, 6, 13, 8, 30, 0)
    os.makedirs(options.out)
    rows = make_main(options.out, shots, base, options.jobs)
    make_no_times(options.out, rows)
    make_shuffled(options.out, rows, rng)
    if options.pad:
        make_padded(options.out, rows, options.pad, options.megapixels, options.jobs)
    print("%d photos in %s" % (len(rows), options.out))


if __name__ == "__main__":
    main()
