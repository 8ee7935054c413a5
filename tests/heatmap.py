"""Draws a heat map with matplotlib, the way users make the figures they later want numbers
back from: imshow of a known field with a colour bar, saved as PNG.

    heatmap.py PICTURE.png

The figure's pixel geometry is fixed (size, resolution, axes placed explicitly) and checked
after drawing. Prints, as JSON, the figure's size, the boxes of the heat map and of its colour
bar in pixels (left, top, width, height), the range of the colour bar and every cell of the
field with the pixel at its centre.
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

WIDTH, HEIGHT, DPI = 500, 360, 100
ROWS, COLUMNS = 8, 8
LOW, HIGH = 0.0, 100.0
FIELD_BOX = (48, 40, 320, 256)  # 8 cells of 40 x 32 pixels each way
BAR_BOX = (400, 40, 20, 256)  # 256 rows, one per colour of the colour map


def figure_fraction(box):
    left, top, width, height = box
    return [left / WIDTH, (HEIGHT - top - height) / HEIGHT, width / WIDTH, height / HEIGHT]


def pixel_box(axes):
    extent = axes.get_window_extent()
    return (round(extent.x0), round(HEIGHT - extent.y1), round(extent.width),
            round(extent.height))


def main():
    # Values over the whole range in an order that is neither row nor column order.
    field = [[((row * 37 + column * 11) % 64) * (HIGH - LOW) / 63 + LOW
              for column in range(COLUMNS)] for row in range(ROWS)]

    figure = plt.figure(figsize=(WIDTH / DPI, HEIGHT / DPI), dpi=DPI)
    axes = figure.add_axes(figure_fraction(FIELD_BOX))
    bar_axes = figure.add_axes(figure_fraction(BAR_BOX))
    image = axes.imshow(field, cmap="viridis", vmin=LOW, vmax=HIGH, interpolation="nearest",
                        aspect="auto")
    colorbar = figure.colorbar(image, cax=bar_axes)
    # The bar's frame would cover its end rows; the heat map keeps its frame, ticks and labels.
    colorbar.outline.set_visible(False)
    axes.set_title("field")
    figure.savefig(sys.argv[1], dpi=DPI)

    figure.canvas.draw()
    assert pixel_box(axes) == FIELD_BOX, pixel_box(axes)
    assert pixel_box(bar_axes) == BAR_BOX, pixel_box(bar_axes)

    left, top, width, height = FIELD_BOX
    cell_width, cell_height = width // COLUMNS, height // ROWS
    cells = [[left + column * cell_width + cell_width // 2,
              top + row * cell_height + cell_height // 2, field[row][column]]
             for row in range(ROWS) for column in range(COLUMNS)]
    json.dump({"width": WIDTH, "height": HEIGHT, "field": FIELD_BOX, "bar": BAR_BOX,
               "low": LOW, "high": HIGH, "cells": cells}, sys.stdout)


main()
