#!/usr/bin/python3
"""Writes a linear DNG (three 16-bit linear sRGB channels, PhotometricInterpretation
LinearRaw) from a binary PPM, with the DNG tags LibRaw needs to develop it.
Usage: make_dng.py IN.ppm OUT.dng ORIENTATION"""
import re
import sys

import numpy as np
import tifffile

source, target, orientation = sys.argv[1], sys.argv[2], int(sys.argv[3])
raw = open(source, 'rb').read()
header = re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', raw)
width, height = int(header.group(1)), int(header.group(2))
srgb = np.frombuffer(raw[header.end():header.end() + width * height * 3], np.uint8)
srgb = srgb.reshape(height, width, 3) / 255.0
linear = np.where(srgb <= 0.04045, srgb / 12.92, ((srgb + 0.055) / 1.055) ** 2.4)
data = np.round(linear * 65535).astype(np.uint16)

# ColorMatrix1 maps CIE XYZ (D65) to the camera's space, here linear sRGB itself.
xyz_to_srgb = [3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108, 0.0415560,
               0.0556434, -0.2040259, 1.0572252]
color_matrix = []
for value in xyz_to_srgb:
    color_matrix += [int(round(value * 10000)), 10000]

tags = [
    (50706, 'B', 4, (1, 4, 0, 0), True),         # DNGVersion
    (50707, 'B', 4, (1, 1, 0, 0), True),         # DNGBackwardVersion
    (50708, 's', 0, 'Lumivane Test Camera', True),  # UniqueCameraModel
    (50721, '2i', 9, color_matrix, True),        # ColorMatrix1
    (50778, 'H', 1, 21, True),                   # CalibrationIlluminant1: D65
    (50728, '2I', 3, (1, 1, 1, 1, 1, 1), True),  # AsShotNeutral
    (50717, 'I', 1, 65535, True),                # WhiteLevel
    (274, 'H', 1, orientation, True),            # Orientation
    (271, 's', 0, 'Lumivane', True),             # Make
    (272, 's', 0, 'Test Camera', True),          # Model
]
tifffile.imwrite(target, data, photometric=34892, planarconfig='contig', extratags=tags,
                 metadata=None)
