"""Draws a heat map with matplotlib whose colour bar carries labels the way users print them,
units, currency, thousands, or only some of them:

    labelfigure.py PICTURE.png LOW HIGH FORMAT [DPI] [--centre C] [--ticks T,T,...]
                   [--misprint VALUE=TEXT]

FORMAT is a Python format for one tick value ("{:.0f}s", "{:,.0f}", "~{:.0f}"); "de:" before
it writes the number German style (points between thousands, a comma for the decimal mark).
The ticks stand at LOW, HIGH and the even steps matplotlib picks between, or at the values
--ticks gives. --centre bends the colour map at C (two straight slopes, LOW to C on the lower
half of the bar, C to HIGH on the upper half). --misprint prints TEXT instead of the tick
VALUE's label, a label that disagrees with the others.
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import Normalize, TwoSlopeNorm  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402


def formatter(label_format, misprint):
    german = label_format.startswith("de:")
    if german:
        label_format = label_format[3:]

    def text(value, _position):
        if misprint and abs(value - misprint[0]) < 1e-9:
            return misprint[1]
        printed = label_format.format(value)
        if german:
            printed = printed.replace(",", "\0").replace(".", ",").replace("\0", ".")
        return printed

    return FuncFormatter(text)


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("path")
    parser.add_argument("low", type=float)
    parser.add_argument("high", type=float)
    parser.add_argument("label_format")
    parser.add_argument("dpi", type=int, nargs="?", default=100)
    parser.add_argument("--centre", type=float)
    parser.add_argument("--ticks")
    parser.add_argument("--misprint")
    return parser.parse_args()


def main():
    options = arguments()
    low, high = options.low, options.high
    misprint = None
    if options.misprint:
        value, text = options.misprint.split("=", 1)
        misprint = (float(value), text)
    field = [[low + (high - low) * ((row * 7 + column * 3) % 16) / 15 for column in range(8)]
             for row in range(8)]
    if options.centre is None:
        norm = Normalize(vmin=low, vmax=high)
    else:
        norm = TwoSlopeNorm(vcenter=options.centre, vmin=low, vmax=high)
    figure = plt.figure(figsize=(5.0, 3.6), dpi=options.dpi)
    axes = figure.add_axes([0.1, 0.12, 0.62, 0.78])
    bar_axes = figure.add_axes([0.8, 0.12, 0.04, 0.78])
    image = axes.imshow(field, cmap="viridis", norm=norm, aspect="auto")
    ticks = [float(t) for t in options.ticks.split(",")] if options.ticks else None
    colorbar = figure.colorbar(image, cax=bar_axes, ticks=ticks)
    colorbar.formatter = formatter(options.label_format, misprint)
    colorbar.update_ticks()
    figure.savefig(options.path, dpi=options.dpi)


if __name__ == "__main__":
    main()
