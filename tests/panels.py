"""Draws a figure of heat maps with matplotlib, the way figures users want numbers back from are
made: a parameter sweep of many panels, panels that share one colour map, a map with missing
cells, a map whose colours come back.

    panels.py PICTURE.png|PICTURE.jpg PANELS [LAYOUT] [MAP]

LAYOUT is one of
- ranges (the default): each panel a range of its own and a colour bar of its own;
- shared: every panel the same range, each with a colour bar of its own;
- one-bar: every panel the same range, one colour bar for all of them;
- holes: every fifth cell missing (NaN), shown in the figure's white background.
MAP is the colour map (viridis by default).

Prints, as JSON, {"bars": [...], "panels": [...]}: per colour bar the pixel box of its strip
(left, top, width, height), the range it shows (low at the bottom, high at the top) and the
indices of the panels it belongs to; per panel the pixel box of its heat map and every cell with
the pixel at its centre and its value (null for a missing cell).
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

DPI = 100
COLUMNS = 4
CELLS = 16
# Ranges of different sizes and signs, so that a bar read with another panel's labels shows.
RANGES = [(0, 10), (0, 200), (-5, 5), (100, 400), (0, 1), (-40, 0), (10, 60), (0, 3000),
          (2, 4), (-100, 100), (0, 50), (500, 900)]


def pixel_box(extent, height):
    return [round(extent.x0), round(height - extent.y1), round(extent.width),
            round(extent.height)]


def cells_of(extent, height, values):
    width = extent.width / CELLS
    tall = extent.height / CELLS
    cells = []
    for row in range(CELLS):
        for column in range(CELLS):
            value = values[row][column]
            cells.append([int(extent.x0 + (column + 0.5) * width),
                          int(height - extent.y1 + (row + 0.5) * tall),
                          None if np.isnan(value) else float(value)])
    return cells


def main():
    path, panels = sys.argv[1], int(sys.argv[2])
    layout = sys.argv[3] if len(sys.argv) > 3 else "ranges"
    cmap = sys.argv[4] if len(sys.argv) > 4 else "viridis"
    columns = panels if panels <= 2 else 2 if panels == 4 else COLUMNS
    rows = (panels + columns - 1) // columns
    figure, axes = plt.subplots(rows, columns, figsize=(columns * 3.2, rows * 2.6), dpi=DPI,
                                squeeze=False)
    height = figure.get_figheight() * DPI
    # Every value of the range, from the low end in the top left corner to the high end in the
    # bottom right one.
    field = np.add.outer(np.arange(CELLS), np.arange(CELLS)) / (2.0 * (CELLS - 1))
    if layout == "holes":
        field = field.copy()
        field.flat[::5] = np.nan
    drawn = []
    for index, ax in enumerate(axes.flat):
        if index >= panels:
            ax.set_visible(False)
            continue
        low, high = RANGES[index] if layout == "ranges" else RANGES[0]
        image = ax.imshow(low + field * (high - low), vmin=low, vmax=high, cmap=cmap,
                          interpolation="nearest")
        ax.set_xticks([])
        ax.set_yticks([])
        drawn.append((ax, image, low, high))
    bars = []
    if layout == "one-bar":
        bars.append((figure.colorbar(drawn[0][1], ax=axes.ravel().tolist()), drawn[0],
                     list(range(panels))))
    else:
        for index, panel in enumerate(drawn):
            bars.append((figure.colorbar(panel[1], ax=panel[0]), panel, [index]))
    # A JPEG at the quality most programs save at.
    figure.savefig(path, dpi=DPI, pil_kwargs={"quality": 75} if path.endswith(".jpg") else None)
    figure.canvas.draw()
    renderer = figure.canvas.get_renderer()
    truth = {"bars": [], "panels": []}
    for bar, (_, _, low, high), belongs in bars:
        truth["bars"].append({"bar": pixel_box(bar.ax.get_window_extent(), height),
                              "range": [low, high], "panels": belongs})
    for _, image, low, high in drawn:
        extent = image.get_window_extent(renderer)
        truth["panels"].append({"area": pixel_box(extent, height),
                                "cells": cells_of(extent, height, low + field * (high - low))})
    json.dump(truth, sys.stdout)


if __name__ == "__main__":
    main()
