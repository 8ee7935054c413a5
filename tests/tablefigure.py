"""Draws a heat map with matplotlib whose axes the test reads back, and prints its truth.

    tablefigure.py CASE PICTURE.png|PICTURE.jpg

CASE names the figure (see CASES). Prints, as JSON, for each axis the picture coordinates of
the data area's edges (continuous, pixel x covering x to x + 1), the data coordinates there, and
whether it is logarithmic; whether the axis carries three numbers at least; and the grid of cells (their edges
in data coordinates and their values, null for a masked cell), where the field has cells.
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402

WIDTH, HEIGHT, DPI = 560, 400, 100
AREA_BOX = (70, 40, 360, 280)
BAR_BOX = (470, 40, 20, 280)
LOW, HIGH = 0.0, 1.0


def figure_fraction(box):
    left, top, width, height = box
    return [left / WIDTH, (HEIGHT - top - height) / HEIGHT, width / WIDTH, height / HEIGHT]


def field(rows, columns):
    return numpy.array([[((row * 7 + column * 3) % 11) / 10 for column in range(columns)]
                        for row in range(rows)])


def imshow_extent(axes):
    values = field(6, 9)
    image = axes.imshow(values, cmap="viridis", vmin=LOW, vmax=HIGH, interpolation="nearest",
                        aspect="auto", origin="lower", extent=(0, 45, 0, 30))
    return image, numpy.linspace(0, 45, 10), numpy.linspace(0, 30, 7), values


def imshow_downwards(axes):
    values = field(8, 8)
    image = axes.imshow(values, cmap="magma", vmin=LOW, vmax=HIGH, interpolation="nearest",
                        aspect="auto")
    return image, numpy.arange(9) - 0.5, numpy.arange(9) - 0.5, values


def pcolormesh_negative(axes):
    values = field(5, 12)
    x = numpy.linspace(-3, 3, 13)
    y = numpy.linspace(-40, -15, 6)
    image = axes.pcolormesh(x, y, values, cmap="plasma", vmin=LOW, vmax=HIGH)
    return image, x, y, values


def log_x(axes):
    values = field(4, 6)
    x = numpy.logspace(0, 3, 7)
    y = numpy.linspace(0, 2, 5)
    image = axes.pcolormesh(x, y, values, cmap="viridis", vmin=LOW, vmax=HIGH)
    axes.set_xscale("log")
    return image, x, y, values


def no_numbers(axes):
    image, x, y, values = imshow_extent(axes)
    axes.set_xticks([])
    axes.set_yticks([])
    return image, x, y, values


def two_x_labels(axes):
    image, x, y, values = imshow_extent(axes)
    axes.set_xticks([10, 30])
    return image, x, y, values


def masked_triangle(axes):
    values = numpy.ma.masked_array(field(7, 7), mask=numpy.triu(numpy.ones((7, 7)), k=1) > 0)
    image = axes.pcolormesh(numpy.arange(8), numpy.arange(8) * 10, values, cmap="viridis",
                            vmin=LOW, vmax=HIGH)
    axes.invert_yaxis()
    return image, numpy.arange(8), numpy.arange(8) * 10, values


def smooth_image(axes):
    x, y = numpy.meshgrid(numpy.linspace(0, 10, 40), numpy.linspace(0, 5, 30))
    values = (numpy.sin(x) * numpy.cos(y) + 1) / 2
    image = axes.imshow(values, cmap="viridis", vmin=LOW, vmax=HIGH, interpolation="bilinear",
                        aspect="auto", origin="lower", extent=(0, 10, 0, 5))
    return image, None, None, None


def contour(axes):
    x, y = numpy.meshgrid(numpy.linspace(0, 10, 200), numpy.linspace(0, 5, 100))
    values = (numpy.sin(x) * numpy.cos(y) + 1) / 2
    image = axes.contourf(x, y, values, levels=50, cmap="viridis", vmin=LOW, vmax=HIGH)
    return image, None, None, None


CASES = {
    "imshow-extent": imshow_extent,
    "imshow-downwards": imshow_downwards,
    "pcolormesh-negative": pcolormesh_negative,
    "log-x": log_x,
    "no-numbers": no_numbers,
    "two-x-labels": two_x_labels,
    "masked-triangle": masked_triangle,
    "smooth-image": smooth_image,
    "contour": contour,
}


def main():
    case, picture = sys.argv[1], sys.argv[2]
    figure = plt.figure(figsize=(WIDTH / DPI, HEIGHT / DPI), dpi=DPI)
    axes = figure.add_axes(figure_fraction(AREA_BOX))
    bar_axes = figure.add_axes(figure_fraction(BAR_BOX))
    image, x, y, values = CASES[case](axes)
    figure.colorbar(image, cax=bar_axes)
    figure.savefig(picture, dpi=DPI, **({"pil_kwargs": {"quality": 75}}
                                        if picture.endswith(".jpg") else {}))

    left, top, width, height = AREA_BOX
    x_limits, y_limits = axes.get_xlim(), axes.get_ylim()

    def labelled(ticks, limits):
        # Three labels at least give an axis its coordinates.
        inside = [t for t in ticks if min(limits) <= t <= max(limits)]
        return len(inside) >= 3
    truth = {
        "x": {"from": left, "to": left + width, "at_from": x_limits[0], "at_to": x_limits[1],
              "log": axes.get_xscale() == "log",
              "labelled": labelled(axes.get_xticks(), x_limits)},
        # Rows run downwards: the top edge of the area has the upper y limit.
        "y": {"from": top, "to": top + height, "at_from": y_limits[1], "at_to": y_limits[0],
              "log": axes.get_yscale() == "log",
              "labelled": labelled(axes.get_yticks(), y_limits)},
        "cells": None,
    }
    if values is not None:
        truth["cells"] = {"x": list(map(float, x)), "y": list(map(float, y)),
                          "values": [[None if numpy.ma.is_masked(v) else float(v) for v in row]
                                     for row in values]}
    json.dump(truth, sys.stdout)


main()
