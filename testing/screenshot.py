"""A picture of windows on a test desktop, cropped to the rectangle that
holds their outer edges, taken with ImageMagick's import."""

import subprocess
import time


def shoot(desktop, path, *windows):
    rects = [desktop.outer(w) for w in windows]
    left = min(r[0] for r in rects)
    top = min(r[1] for r in rects)
    right = max(r[0] + r[2] for r in rects)
    bottom = max(r[1] + r[3] for r in rects)
    time.sleep(0.3)  # let the last paint reach the screen
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{right - left}x{bottom - top}+{left}+{top}", "+repage", path],
                   env=desktop.env, check=True)
