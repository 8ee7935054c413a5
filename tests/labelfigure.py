"""Draws a heat map with matplotlib whose colour bar carries labels in a given format, the way
users print units, currency or thousands on their bars:

    labelfigure.py PICTURE.png LOW HIGH FORMAT [DPI]

FORMAT is a Python format for one tick value ("{:.0f}s", "{:,.0f}", "~{:.0f}"); "de:" before
it writes the number German style (points between thousands, a comma for the decimal mark).
The ticks stand at LOW, HIGH and the even steps matplotlib picks between.
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402


def formatter(spec):
    german = spec.startswith("de:")
    if german:
        spec = spec[3:]

    def text(value, _position):
        printed = spec.format(value)
        if german:
            printed = printed.replace(",", "\0").replace(".", ",").replace("\0", ".")
        return printed

    return FuncFormatter(text)


def main():
    path, low, high, spec = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    dpi = int(sys.argv[5]) if len(sys.argv) > 5 else 100
    field = [[low + (high - low) * ((row * 7 + column * 3) % 16) / 15 for column in range(8)]
             for row in range(8)]
    figure = plt.figure(figsize=(5.0, 3.6), dpi=dpi)
    axes = figure.add_axes([0.1, 0.12, 0.62, 0.78])
    bar_axes = figure.add_axes([0.8, 0.12, 0.04, 0.78])
    image = axes.imshow(field, cmap="viridis", vmin=low, vmax=high, aspect="auto")
    colorbar = figure.colorbar(image, cax=bar_axes)
    colorbar.formatter = formatter(spec)
    colorbar.update_ticks()
    figure.savefig(path, dpi=dpi)


if __name__ == "__main__":
    main()
