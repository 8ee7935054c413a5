"""Draws the figures the stepped-bar and no-bar tests read, with matplotlib (and gnuplot where
it is installed): heat maps whose colour bar is stepped (a map of few colours) or continuous,
and pictures whose colour strips are no colour bar (a logo, a bar chart's legend, a banner).

    stepsandbars.py FOLDER

Writes every figure of FIGURES and GNUPLOT_FIGURES into FOLDER as NAME.png and NAME.jpg (JPEG
at quality 75); the test holds what is in each:
    viridis-N      a heat map, its colour map viridis cut into N colours (N = 256: continuous)
    boundaries-N   N colours of plasma in a ListedColormap over a BoundaryNorm of 0 to 100
    small-N        viridis of N colours in a small figure (a bar of about 170 pixels)
    horizontal-N   viridis of N colours, the bar below the heat map
    octave-64      viridis of 64 colours over a tall bar, as Octave's default map is drawn
    unlabelled     a heat map beside its bar, the bar without tick labels or tick marks
    with-logo      viridis-256 with a rainbow logo in its top left corner
    gnuplot-T-N    drawn by gnuplot's terminal T, its palette cut into N colours (maxcolors)
    logo           a rainbow gradient rectangle with a name under it, no axes
    banner         a page with a rainbow band across its top and a title
    flag           two blocks of colour side by side, nothing else
    legend-N       a bar chart of N series with a legend of N patches and their names
    touching-N     the same, the legend's patches edge to edge
    stacked        a stacked bar chart of five layers, without a legend
Every heat map's range is 0 to 100.
"""

import os
import shutil
import subprocess
import sys

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402

DPI = 100


def field(rows=40, columns=50):
    # A smooth hill over the whole range, so that every level of the map is drawn.
    y, x = np.mgrid[0:rows, 0:columns]
    return np.sin(x / columns * 3.0) * np.cos(y / rows * 2.0) * 50 + 50


def heat_map(cmap, norm=None, size=(6, 4.5), labelled=True, orientation="vertical"):
    figure = plt.figure(figsize=size, dpi=DPI)
    axes = figure.add_subplot()
    image = axes.imshow(field(), cmap=cmap, norm=norm, vmin=None if norm else 0,
                        vmax=None if norm else 100, aspect="auto")
    colorbar = figure.colorbar(image, ax=axes, orientation=orientation)
    if not labelled:
        colorbar.set_ticks([])
    return figure


def listed(levels, **layout):
    return heat_map(plt.get_cmap("viridis", levels), **layout)


def boundaries(levels):
    colors = plt.get_cmap("plasma")(np.linspace(0, 1, levels))
    bounds = np.linspace(0, 100, levels + 1)
    return heat_map(mcolors.ListedColormap(colors), mcolors.BoundaryNorm(bounds, levels))


def octave():
    return heat_map(plt.get_cmap("viridis", 64), size=(6, 7))


def unlabelled():
    return heat_map("viridis", labelled=False)


def with_logo():
    # The heat map of viridis with a rainbow logo in the top left corner.
    figure = listed(256)
    axes = figure.add_axes([0.02, 0.9, 0.25, 0.07])
    axes.imshow(np.linspace(0, 1, 256)[None, :], cmap="rainbow", aspect="auto")
    axes.set_axis_off()
    return figure


def gnuplot(picture, levels, terminal):
    # gnuplot's default palette cut into LEVELS colours; a smooth hill over the whole range.
    script = "\n".join([
        f"set terminal {terminal} size 640,480",
        f"set output '{picture}'",
        f"set palette maxcolors {levels}",
        "set view map",
        "set xrange [0:10]",
        "set yrange [0:10]",
        "set cbrange [0:100]",
        "set isosamples 60, 60",
        "splot 50 + 50 * sin(x / 3.3) * cos(y / 5.0) with pm3d notitle",
    ])
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def logo():
    figure = plt.figure(figsize=(4, 2), dpi=DPI)
    axes = figure.add_axes([0.1, 0.35, 0.8, 0.5])
    axes.imshow(np.linspace(0, 1, 256)[None, :], cmap="rainbow", aspect="auto")
    axes.set_axis_off()
    figure.text(0.5, 0.12, "Rainbow Labs", ha="center", fontsize=16)
    return figure


def legend(levels, touching=False):
    figure = plt.figure(figsize=(6, 4), dpi=DPI)
    axes = figure.add_subplot()
    names = ["apples", "pears", "plums", "cherries", "grapes", "figs"][:levels]
    colors = plt.get_cmap("viridis")(np.linspace(0, 1, levels))
    for i, (name, color) in enumerate(zip(names, colors)):
        axes.bar(np.arange(4) + i * 0.8 / levels, [3 + i, 5 - i / 2, 2 + i / 3, 4], 0.8 / levels,
                 color=color, label=name)
    axes.set_xticks(np.arange(4) + 0.4, ["spring", "summer", "autumn", "winter"])
    if touching:
        # Patches stacked edge to edge, as a stepped colour bar's blocks are.
        axes.legend(loc="upper right", labelspacing=0, handleheight=2.2, handlelength=1.5,
                    borderpad=0.3)
    else:
        axes.legend(loc="upper right")
    return figure


def stacked():
    # One column of blocks in five colours per season: each column a stepped strip.
    figure = plt.figure(figsize=(6, 4), dpi=DPI)
    axes = figure.add_subplot()
    colors = plt.get_cmap("viridis")(np.linspace(0, 1, 5))
    bottom = np.zeros(4)
    for i, color in enumerate(colors):
        heights = np.array([2, 3, 2.5, 1.5]) + i / 4
        axes.bar(np.arange(4), heights, 0.3, bottom=bottom, color=color, label=f"layer {i + 1}")
        bottom += heights
    axes.set_xticks(np.arange(4), ["spring", "summer", "autumn", "winter"])
    return figure


def flag():
    # Two blocks of colour edge to edge in a strip, and nothing else.
    figure = plt.figure(figsize=(3, 2), dpi=DPI)
    axes = figure.add_axes([0.1, 0.45, 0.8, 0.1])
    axes.imshow([[0, 1]], cmap=mcolors.ListedColormap(["#d52b1e", "#0039a6"]), aspect="auto")
    axes.set_axis_off()
    return figure


def banner():
    figure = plt.figure(figsize=(6, 4), dpi=DPI)
    axes = figure.add_axes([0, 0.85, 1, 0.15])
    axes.imshow(np.linspace(0, 1, 256)[None, :], cmap="rainbow", aspect="auto")
    axes.set_axis_off()
    figure.text(0.5, 0.6, "Annual report", ha="center", fontsize=24)
    figure.text(0.5, 0.4, "Field station, second season", ha="center", fontsize=12)
    return figure


# Every figure drawn: its name, how it is drawn and the formats it is saved in.
FIGURES = (
    [(f"viridis-{n}", lambda n=n: listed(n), ("png", "jpg"))
     for n in (2, 3, 5, 8, 12, 24, 28, 40, 64)]
    + [(f"boundaries-{n}", lambda n=n: boundaries(n), ("png", "jpg")) for n in (2, 5, 12, 28, 64)]
    + [(f"small-{n}", lambda n=n: listed(n, size=(4, 3)), ("png",)) for n in (24, 28, 40, 64)]
    + [(f"horizontal-{n}", lambda n=n: listed(n, orientation="horizontal"), ("png", "jpg"))
       for n in (17, 28)]
    + [("octave-64", octave, ("png", "jpg")),
       ("viridis-256", lambda: listed(256), ("png", "jpg")),
       ("unlabelled", unlabelled, ("png", "jpg")),
       ("with-logo", with_logo, ("png", "jpg")),
       ("logo", logo, ("png", "jpg")),
       ("banner", banner, ("png", "jpg")),
       ("flag", flag, ("png", "jpg")),
       ("legend-3", lambda: legend(3), ("png", "jpg")),
       ("legend-6", lambda: legend(6), ("png", "jpg")),
       ("touching-4", lambda: legend(4, touching=True), ("png", "jpg")),
       ("touching-6", lambda: legend(6, touching=True), ("png", "jpg")),
       ("stacked", stacked, ("png", "jpg"))]
)
GNUPLOT_FIGURES = [(f"gnuplot-{terminal}-{n}", terminal, n)
                   for terminal in ("png", "pngcairo") for n in (28, 64)]


def main():
    folder = sys.argv[1]
    for name, draw, formats in FIGURES:
        figure = draw()
        for suffix in formats:
            path = os.path.join(folder, f"{name}.{suffix}")
            figure.savefig(path, dpi=DPI, pil_kwargs={"quality": 75} if suffix == "jpg" else None)
        plt.close(figure)
    if shutil.which("gnuplot"):
        for name, terminal, levels in GNUPLOT_FIGURES:
            gnuplot(os.path.join(folder, f"{name}.png"), levels, terminal)


main()
