"""Draws a figure of many panels with matplotlib, each a heat map with a colour bar of its own
and a range of its own, the way a figure of a parameter sweep is made.

    panels.py PICTURE.png PANELS

Prints, as JSON, one entry per panel: the pixel box of its colour bar (left, top, width,
height) and the range its bar shows (low at the bottom, high at the top).
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

DPI = 100
COLUMNS = 4
# Ranges of different sizes and signs, so that a bar read with another panel's labels shows.
RANGES = [(0, 10), (0, 200), (-5, 5), (100, 400), (0, 1), (-40, 0), (10, 60), (0, 3000),
          (2, 4), (-100, 100), (0, 50), (500, 900)]


def main():
    path, panels = sys.argv[1], int(sys.argv[2])
    rows = (panels + COLUMNS - 1) // COLUMNS
    figure, axes = plt.subplots(rows, COLUMNS, figsize=(COLUMNS * 3.2, rows * 2.6), dpi=DPI)
    height = figure.get_figheight() * DPI
    field = np.add.outer(np.arange(16), np.arange(16)) / 30.0
    truth = []
    for index, ax in enumerate(axes.flat):
        if index >= panels:
            ax.set_visible(False)
            continue
        low, high = RANGES[index]
        image = ax.imshow(low + field * (high - low), vmin=low, vmax=high, cmap="viridis")
        ax.set_xticks([])
        ax.set_yticks([])
        bar = figure.colorbar(image, ax=ax)
        figure.canvas.draw()
        extent = bar.ax.get_window_extent()
        truth.append({"bar": [round(extent.x0), round(height - extent.y1),
                              round(extent.width), round(extent.height)],
                      "range": [low, high]})
    figure.savefig(path, dpi=DPI)
    json.dump(truth, sys.stdout)


if __name__ == "__main__":
    main()
