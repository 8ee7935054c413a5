#!/usr/bin/python3
"""Draws heat maps with colour bars the way matplotlib, gnuplot and GMT users make them, and
writes beside every figure what is really in it.

    draw-figures.py OUTPUT_FOLDER [--set full|test] [--only NAME...] [--jobs N]

For every figure NAME the folder receives NAME.png or NAME.jpg (JPEG at quality 75), and
NAME.json with the truth:
    producer, format, orientation, kind (continuous|stepped), steps, scale (linear|log),
    from, to        the first and the last pixel of the coloured strip on its centre line,
                    from at the low end (frame, border and end triangles excluded)
    thickness       the strip's pixels across
    range           the values at from and at to (not the outermost labels)
    area            [x, y, w, h] of the data area, its frame excluded
    colours         256 colours of the colour map as #RRGGBB, low end to high end
    values          NAME.values.f32: the field value of every pixel of the area, row by row,
                    float32 little endian, w * h of them, NaN where a pixel is not clean data
                    (under the frame, on the edge between two cells)
The strip and the area are found by drawing each figure twice more at the same layout with a
one-colour map (all red, then all blue) whose end triangles keep one grey: the pixels that are
red in the first and blue in the second are exactly the strip and the data area.

Needs Debian's python3-matplotlib, python3-numpy, python3-scipy, gnuplot-nox, gmt and
ghostscript. Exits 1 when a producer fails or a figure's layout cannot be recovered.
"""

import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image
from scipy import ndimage

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402

RED = (255, 0, 0)
BLUE = (0, 0, 255)
GREY = (128, 128, 128)
SAMPLES = 256
CODE = "code"
CODE_BLUE = 128


# The colour map of the coded drawing: 65536 colours on a continuous path through the red-green
# plane (red counts up, green sweeps up and down), so that a colour drawn anywhere on it, also
# between two of its points, tells the fraction of the range it was drawn for.
def code_points():
    points = []
    for red in range(256):
        greens = (0, 255) if red % 2 == 0 else (255, 0)
        for index, green in enumerate(greens):
            points.append(((red * 256 + 255 * index) / 65535.0, (red, green, CODE_BLUE)))
    return points


def decode(rgb):
    """The fractions of the range coded by the pixels of rgb (h, w, 3), NaN off the path."""
    red, green, blue = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    fine = np.where(red % 2 == 0, green, 255 - green)
    fraction = (red * 256 + fine) / 65535.0
    return np.where(blue == CODE_BLUE, fraction, np.nan)

# Colour maps by family, as each producer names them.
MPL_MAPS = {"perceptual": "viridis", "perceptual2": "magma", "rainbow": "jet",
            "rainbow2": "turbo", "diverging": "RdBu_r", "diverging2": "coolwarm",
            "grey": "gray", "grey2": "Greys"}
GMT_MAPS = {"perceptual": "viridis", "perceptual2": "magma", "rainbow": "jet",
            "rainbow2": "turbo", "diverging": "polar", "diverging2": "roma", "grey": "gray",
            "grey2": "gray"}


# ---------------------------------------------------------------------------------------------
# The field: a smooth analytic one or one of cells, both as g in [0, 1] over the unit square
# (u to the right, v upwards), turned into values by the figure's range and scale.

def smooth_field(u, v):
    s = np.clip(0.8 * u + 0.2 * v, 0.0, 1.0)
    bump = 0.16 * np.sin(math.pi * v) * np.sin(2 * math.pi * u)
    return np.clip(0.5 - 0.5 * np.cos(math.pi * s) + bump * (1 - np.abs(2 * s - 1)), 0.0, 1.0)


def cell_grid(columns, rows, seed):
    generator = np.random.default_rng(seed)
    grid = generator.random((rows, columns))
    grid.flat[0] = 0.0
    grid.flat[-1] = 1.0
    return grid  # row 0 at the bottom


def to_value(g, plan):
    low, high = plan["low"], plan["high"]
    if plan["scale"] == "log":
        return 10 ** (math.log10(low) + g * (math.log10(high) - math.log10(low)))
    return low + g * (high - low)


def field_grid(plan):
    """The drawn grid of g, row 0 at the bottom, and whether it is of coarse cells."""
    if plan["field"] == "cells":
        columns, rows = plan.get("cells", (12, 9))
        return cell_grid(columns, rows, plan["seed"]), True
    columns, rows = 400, 300
    u = (np.arange(columns) + 0.5) / columns
    v = (np.arange(rows) + 0.5) / rows
    uu, vv = np.meshgrid(u, v)
    return smooth_field(uu, vv), False


# ---------------------------------------------------------------------------------------------
# matplotlib

def mpl_colormap(plan, colours=None):
    if colours is None:
        name = MPL_MAPS[plan["cmap"]]
        if plan["kind"] == "stepped" and plan["mpl"] == "lut":
            return plt.get_cmap(name, plan["steps"])
        return plt.get_cmap(name)
    return mcolors.ListedColormap([np.array(colours) / 255.0] * 256)


def mpl_draw(plan, path, colours=None):
    """Draws the figure; colours None: with its colour map, else with that one colour."""
    grid, _ = field_grid(plan)
    values = to_value(grid, plan)
    width, height = plan["size"]
    dpi = plan["dpi"]
    figure = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    axes = figure.add_subplot()
    cmap = mpl_colormap(plan, colours)
    real = mpl_colormap(plan)
    if plan["extend"]:
        cmap = cmap.with_extremes(under=real(0.0) if colours is None else np.array(GREY) / 255,
                                  over=real(1.0) if colours is None else np.array(GREY) / 255)
    low, high = plan["low"], plan["high"]
    extent = (0.0, 4.0, 0.0, 3.0)
    levels = np.linspace(low, high, plan["steps"] + 1) if plan["kind"] == "stepped" else None
    if plan["scale"] == "log":
        norm = mcolors.LogNorm(vmin=low, vmax=high)
    elif plan["kind"] == "stepped" and plan["mpl"] == "boundary":
        norm = mcolors.BoundaryNorm(levels, ncolors=cmap.N)
    else:
        norm = mcolors.Normalize(vmin=low, vmax=high)
    extend = "both" if plan["extend"] else "neither"
    style = plan["mpl_plot"]
    if plan["kind"] == "stepped" and plan["mpl"] == "contourf":
        columns, rows = 300, 225
        u = (np.arange(columns) + 0.5) / columns
        v = (np.arange(rows) + 0.5) / rows
        x = extent[0] + u * (extent[1] - extent[0])
        y = extent[2] + v * (extent[3] - extent[2])
        uu, vv = np.meshgrid(u, v)
        contour_values = to_value(smooth_field(uu, vv), plan)
        if colours is not None:
            mappable = axes.contourf(x, y, contour_values, levels=levels, colors=[
                np.array(colours) / 255.0], extend=extend)
            if plan["extend"]:
                mappable.cmap = mappable.cmap.with_extremes(under=np.array(GREY) / 255,
                                                            over=np.array(GREY) / 255)
                mappable.changed()
        else:
            mappable = axes.contourf(x, y, contour_values, levels=levels, cmap=cmap,
                                     extend=extend)
        axes.set_xlim(extent[0], extent[1])
        axes.set_ylim(extent[2], extent[3])
    elif style == "pcolormesh":
        xs = np.linspace(extent[0], extent[1], values.shape[1] + 1)
        ys = np.linspace(extent[2], extent[3], values.shape[0] + 1)
        mappable = axes.pcolormesh(xs, ys, values, cmap=cmap, norm=norm)
    else:
        mappable = axes.imshow(values, cmap=cmap, norm=norm, origin="lower", extent=extent,
                               interpolation="nearest", aspect="auto")
    orientation = plan["orientation"]
    colorbar = figure.colorbar(mappable, ax=axes, orientation=orientation, extend=extend,
                               fraction=0.06 if orientation == "vertical" else 0.08,
                               pad=0.04 if orientation == "vertical" else 0.12)
    if plan.get("label"):
        colorbar.set_label(plan["label"])
    axes.set_title(plan.get("title", ""))
    axes.set_xlabel("x (km)")
    axes.set_ylabel("y (km)")
    figure.savefig(path, dpi=dpi)
    # Where the bar's end values and the data area's corners fall, in picture pixels (the
    # pixel (0, 0) spans 0 to 1 from the top left).
    figure_height = figure.get_size_inches()[1] * dpi
    along = 1 if orientation == "vertical" else 0
    ends = []
    for value in (low, high):
        point = [0.5, value] if orientation == "vertical" else [value, 0.5]
        display = colorbar.ax.transData.transform([point])[0]
        ends.append(figure_height - display[1] if along else display[0])
    corners = axes.transData.transform([[extent[0], extent[2]], [extent[1], extent[3]]])
    plt.close(figure)
    return {"ends": ends, "edges": (corners[0][0], corners[1][0], figure_height - corners[1][1],
                                    figure_height - corners[0][1])}


def mpl_colours(plan):
    """The colours along the bar from its low end to its high end."""
    cmap = mpl_colormap(plan)
    positions = (np.arange(SAMPLES) + 0.5) / SAMPLES
    if plan["kind"] == "stepped":
        steps = plan["steps"]
        block = np.minimum((positions * steps).astype(int), steps - 1)
        if plan["mpl"] == "lut":
            rgba = cmap(block)
        elif plan["mpl"] == "boundary":
            # BoundaryNorm spreads the blocks over the whole colour map.
            index = np.round(block * (cmap.N - 1) / (steps - 1)).astype(int)
            rgba = cmap(index)
        else:
            # contourf colours each block by the middle of its values.
            rgba = cmap((block + 0.5) / steps)
    else:
        rgba = cmap(positions)
    return rgba


# ---------------------------------------------------------------------------------------------
# gnuplot

def gnuplot_palette_lines(plan, colours):
    if colours == CODE:
        return ["set palette defined (%s)" % ", ".join(
            '%.9f "#%02x%02x%02x"' % ((t,) + rgb) for t, rgb in code_points())]
    if colours is not None:
        hex_colour = "#%02x%02x%02x" % tuple(colours)
        return ['set palette defined (0 "%s", 1 "%s")' % (hex_colour, hex_colour)]
    family = plan["cmap"]
    if family.startswith("rainbow"):
        lines = ["set palette rgbformulae 33,13,10"]
    elif family.startswith("grey"):
        lines = ["set palette gray"]
    elif family == "perceptual2":
        lines = ["set palette rgbformulae 7,5,15"]
    elif plan["kind"] == "stepped":
        # A stepped palette as gnuplot users write one: each colour from one step to the next.
        cmap = plt.get_cmap(MPL_MAPS[family])
        steps = plan["steps"]
        points = []
        for i in range(steps):
            colour = "#%02x%02x%02x" % tuple(int(round(c * 255))
                                             for c in cmap((i + 0.5) / steps)[:3])
            points += ['%d "%s"' % (i, colour), '%d "%s"' % (i + 1, colour)]
        lines = ["set palette defined (%s)" % ", ".join(points)]
    else:
        cmap = plt.get_cmap(MPL_MAPS[family])
        points = ", ".join('%g "#%02x%02x%02x"' % ((i / 15,) + tuple(
            int(round(c * 255)) for c in cmap(i / 15)[:3])) for i in range(16))
        lines = ["set palette defined (%s)" % points]
    return lines


def gnuplot_boxes(plan):
    """The plot's left, right, bottom and top and the colour box's origin and size, in
    fractions of the picture from its bottom left."""
    if plan["orientation"] == "horizontal":
        return (0.12, 0.95, 0.3, 0.92), (0.12, 0.08, 0.83, 0.05)
    return (0.12, 0.78, 0.12, 0.92), (0.83, 0.12, 0.04, 0.80)


def gnuplot_geometry(plan):
    """Where the colour box's low and high ends fall, in picture pixels along the bar."""
    # Both terminals put a fraction f of the width at the centre of pixel f * (width - 1) (the
    # same upwards); libgd's rows lie half a pixel lower. Measured on their tick marks.
    width, height = plan["size"]
    row_shift = 0.5 if plan["gnuplot_term"] == "png" else 0.0
    _, (x, y, w, h) = gnuplot_boxes(plan)
    if plan["orientation"] == "horizontal":
        return {"ends": [x * (width - 1) + 0.5, (x + w) * (width - 1) + 0.5]}
    return {"ends": [(1 - y) * (height - 1) + 0.5 + row_shift,
                     (1 - y - h) * (height - 1) + 0.5 + row_shift]}


def gnuplot_script(plan, path, colours, data_path):
    width, height = plan["size"]
    terminal = plan["gnuplot_term"]
    font = "DejaVu Sans,%d" % max(8, round(10 * plan["dpi"] / 100))
    if terminal == "png":
        term = 'set terminal png truecolor size %d,%d font "%s"' % (width, height, font)
    else:
        term = 'set terminal pngcairo size %d,%d font "%s"' % (width, height, font)
    lines = [term, 'set output "%s"' % path]
    lines += gnuplot_palette_lines(plan, colours)
    if plan["kind"] == "stepped" and colours is None:
        lines.append("set palette maxcolors %d" % plan["steps"])
    lines += ["unset key", "set xrange [0:4]", "set yrange [0:3]", "set xlabel 'x (km)'",
              "set ylabel 'y (km)'", "set tics out"]
    if plan["scale"] == "log":
        lines.append("set log cb")
    lines.append("set cbrange [%r:%r]" % (plan["low"], plan["high"]))
    # The plot and the box are placed in fractions of the picture, so that the box's ends are
    # known to a fraction of a pixel.
    plot_box, colour_box = gnuplot_boxes(plan)
    lines += ["set lmargin at screen %g" % plot_box[0], "set rmargin at screen %g" % plot_box[1],
              "set bmargin at screen %g" % plot_box[2], "set tmargin at screen %g" % plot_box[3]]
    lines.append("set colorbox %s user origin screen %g,%g size screen %g,%g" % (
        plan["orientation"], *colour_box))
    if plan.get("title"):
        lines.append("set title '%s'" % plan["title"])
    rows, columns = plan["grid_shape"]
    dx, dy = 4.0 / columns, 3.0 / rows
    lines.append("plot '%s' binary array=(%d,%d) format='%%float32' dx=%r dy=%r "
                 "origin=(%r,%r) with image" % (data_path, columns, rows, dx, dy, dx / 2,
                                                dy / 2))
    return "\n".join(lines) + "\n"


def gnuplot_draw(plan, path, colours, work):
    grid, _ = field_grid(plan)
    values = to_value(grid, plan).astype("<f4")
    plan["grid_shape"] = values.shape
    data_path = os.path.join(work, "field.bin")
    values.tofile(data_path)
    script = os.path.join(work, "figure.gp")
    with open(script, "w") as out:
        out.write(gnuplot_script(plan, path, colours, data_path))
    subprocess.run(["gnuplot", script], check=True, capture_output=True)


def gnuplot_colours(plan, work):
    script = os.path.join(work, "palette.gp")
    lines = ["set terminal dumb"] + gnuplot_palette_lines(plan, None)
    lines += ["test palette", "do for [i=1:|$PALETTE|] { print $PALETTE[i] }"]
    with open(script, "w") as out:
        out.write("\n".join(lines) + "\n")
    result = subprocess.run(["gnuplot", script], check=True, capture_output=True, text=True)
    rows = [[float(f) for f in line.split()] for line in result.stderr.splitlines()
            if len(line.split()) == 5]
    table = np.array([row[1:4] for row in rows])
    positions = (np.arange(SAMPLES) + 0.5) / SAMPLES
    if plan["kind"] == "stepped":
        # With maxcolors N, block i has the palette's colour at i / (N - 1): the first block
        # its low end, the last its high end.
        steps = plan["steps"]
        block = np.minimum((positions * steps).astype(int), steps - 1)
        positions = block / (steps - 1.0)
        index = np.minimum(np.round(positions * (len(table) - 1)).astype(int), len(table) - 1)
        return table[index]
    index = np.minimum((positions * len(table)).astype(int), len(table) - 1)
    return table[index]


# ---------------------------------------------------------------------------------------------
# GMT

def parse_colour(text):
    if "/" in text:
        return [float(c) for c in text.split("/")]
    try:
        return [float(text)] * 3
    except ValueError:
        pass
    if text.startswith("#"):
        return [int(text[i:i + 2], 16) for i in (1, 3, 5)]
    return [c * 255 for c in mcolors.to_rgb(text)]


def read_cpt(path):
    segments, extras = [], {}
    with open(path) as cpt:
        for line in cpt:
            parts = line.split("#")[0].split()
            if not parts:
                continue
            if parts[0] in ("B", "F", "N"):
                extras[parts[0]] = parse_colour(parts[1])
                continue
            segments.append((float(parts[0]), parse_colour(parts[1]), float(parts[2]),
                             parse_colour(parts[3])))
    return segments, extras


def write_cpt(path, segments, extras):
    with open(path, "w") as cpt:
        for z0, c0, z1, c1 in segments:
            cpt.write("%r\t%s\t%r\t%s\n" % (z0, "/".join("%g" % c for c in c0), z1,
                                            "/".join("%g" % c for c in c1)))
        for key, colour in extras.items():
            cpt.write("%s\t%s\n" % (key, "/".join("%g" % c for c in colour)))


def gmt_makecpt(plan, work):
    low, high = plan["low"], plan["high"]
    command = ["gmt", "makecpt", "-C" + GMT_MAPS[plan["cmap"]], "-D", "-Fr"]
    if plan["scale"] == "log":
        a, b = math.log10(low), math.log10(high)
        command += ["-T%r/%r/%r" % (a, b, (b - a) / 64), "-Q", "-Z"]
    elif plan["kind"] == "stepped":
        command += ["-T%r/%r/%r" % (low, high, (high - low) / plan["steps"])]
    else:
        command += ["-T%r/%r/%r" % (low, high, (high - low) / 128), "-Z"]
    if plan["cmap"] == "grey2":
        command.append("-I")
    result = subprocess.run(command, check=True, capture_output=True, text=True, cwd=work)
    path = os.path.join(work, "real.cpt")
    with open(path, "w") as out:
        out.write(result.stdout)
    return path


def gmt_draw(plan, path, colours, work):
    grid, _ = field_grid(plan)
    values = to_value(grid, plan)
    rows, columns = values.shape
    xyz = os.path.join(work, "field.xyz")
    u = (np.arange(columns) + 0.5) / columns * 4.0
    v = (np.arange(rows) + 0.5) / rows * 3.0
    uu, vv = np.meshgrid(u, v)
    np.savetxt(xyz, np.column_stack([uu.ravel(), vv.ravel(), values.ravel()]), fmt="%.10g")
    nc = os.path.join(work, "field.nc")
    subprocess.run(["gmt", "xyz2grd", xyz, "-G" + nc, "-R0/4/0/3", "-r",
                    "-I%r/%r" % (4.0 / columns, 3.0 / rows)], check=True, capture_output=True,
                   cwd=work)
    real = gmt_makecpt(plan, work)
    cpt = real
    if colours == CODE:
        points = code_points()
        segments = [(to_value(t0, plan), list(c0), to_value(t1, plan), list(c1))
                    for (t0, c0), (t1, c1) in zip(points, points[1:])]
        cpt = os.path.join(work, "code.cpt")
        write_cpt(cpt, segments, {"B": list(GREY), "F": list(GREY), "N": [128] * 3})
    elif colours is not None:
        segments, extras = read_cpt(real)
        one = list(colours)
        segments = [(z0, one, z1, one) for z0, _, z1, _ in segments]
        extras = {"B": list(GREY), "F": list(GREY), "N": extras.get("N", [128] * 3)}
        cpt = os.path.join(work, "one.cpt")
        write_cpt(cpt, segments, extras)
    width, height = plan["size"]  # in cm for GMT
    bar_length = height * 0.9 if plan["orientation"] == "vertical" else width * 0.9
    bar_width = 0.5 if plan["orientation"] == "vertical" else 0.45
    if plan["orientation"] == "vertical":
        position = "-DJRM+o0.6c/0+w%gc/%gc" % (bar_length, bar_width)
    else:
        position = "-DJBC+o0/1.2c+w%gc/%gc+h" % (bar_length, bar_width)
    if plan["extend"]:
        position += "+e"
    frame = ["-Bxaf+lx (km)", "-Byaf+ly (km)", "-BWSne"]
    bar = ["-C" + cpt, position]
    if plan["scale"] == "log":
        bar += ["-Q", "-Bx1pf3"]
    else:
        bar += ["-Baf"]
    stem = os.path.join(work, "gmtfigure")
    script = [
        "gmt begin %s png E%d" % (stem, plan["dpi"]),
        "gmt grdimage %s -JX%gc/%gc -C%s %s" % (nc, width, height, cpt,
                                                 " ".join("'%s'" % f for f in frame)),
        "gmt colorbar %s" % " ".join("'%s'" % f for f in bar),
        "gmt end",
    ]
    shell = os.path.join(work, "figure.sh")
    with open(shell, "w") as out:
        out.write("set -e\ncd '%s'\n%s\n" % (work, "\n".join(script)))
    environment = dict(os.environ, GMT_SESSION_NAME=str(os.getpid()))
    subprocess.run(["bash", shell], check=True, capture_output=True, cwd=work, env=environment)
    shutil.move(stem + ".png", path)


def gmt_colours(plan, work):
    segments, _ = read_cpt(gmt_makecpt(plan, work))
    positions = (np.arange(SAMPLES) + 0.5) / SAMPLES
    low, high = plan["low"], plan["high"]
    if plan["scale"] == "log":
        z = 10 ** (math.log10(low) + positions * (math.log10(high) - math.log10(low)))
    else:
        z = low + positions * (high - low)
    colours = []
    for value in z:
        for z0, c0, z1, c1 in segments:
            if z0 <= value <= z1:
                t = 0.0 if z1 == z0 else (value - z0) / (z1 - z0)
                colours.append([(a + (b - a) * t) / 255 for a, b in zip(c0, c1)])
                break
        else:
            colours.append([float("nan")] * 3)
    return np.array(colours)


# ---------------------------------------------------------------------------------------------
# Truth from the one-colour drawings

def components(mask):
    labels, count = ndimage.label(mask)
    boxes = ndimage.find_objects(labels)
    result = []
    for index, box in enumerate(boxes, start=1):
        size = int((labels[box] == index).sum())
        result.append((size, box, index))
    result.sort(key=lambda item: -item[0])
    return labels, result


def rectangle_of(box):
    rows, columns = box
    return [columns.start, rows.start, columns.stop - columns.start, rows.stop - rows.start]


def recover_layout(plan, red_path, blue_path, geometry=None, code=None):
    red = np.asarray(Image.open(red_path).convert("RGB")).astype(int)
    blue = np.asarray(Image.open(blue_path).convert("RGB")).astype(int)
    if red.shape != blue.shape:
        raise RuntimeError("the one-colour drawings differ in size")
    full = np.all(red == RED, axis=2) & np.all(blue == BLUE, axis=2)
    touched = np.any(red != blue, axis=2)
    labels, found = components(full)
    if len(found) < 2:
        raise RuntimeError("fewer than two coloured parts")
    vertical = plan["orientation"] == "vertical"

    def elongation(box):
        x, y, w, h = rectangle_of(box)
        return h / w if vertical else w / h

    # The area is the largest part; the bar the largest of the long thin ones.
    area_box = found[0][1]
    bars = [item for item in found[1:] if elongation(item[1]) >= 4 and item[0] >= 40]
    if not bars:
        raise RuntimeError("no bar-shaped part")
    bar_box = bars[0][1]
    bar_rect = rectangle_of(bar_box)
    area_rect = rectangle_of(area_box)
    x, y, w, h = bar_rect
    if vertical:
        centre = x + (w - 1) // 2
        column = full[:, centre]
        rows = np.nonzero(column[y:y + h])[0] + y
        start, end = int(rows.min()), int(rows.max())
        reach = np.nonzero(touched[:, centre])[0]
        reach = reach[(reach >= start - 3) & (reach <= end + 3)]
        # The strip's edges lie between its first touched and its first full pixel.
        edge_low = (float(reach.max() + 1) + end + 1) / 2
        edge_high = (float(reach.min()) + start) / 2
        bar = {"from": [centre, end], "to": [centre, start], "thickness": w}
        position_from, position_to = end + 0.5, start + 0.5
    else:
        centre = y + (h - 1) // 2
        row = full[centre, :]
        columns = np.nonzero(row[x:x + w])[0] + x
        start, end = int(columns.min()), int(columns.max())
        reach = np.nonzero(touched[centre, :])[0]
        reach = reach[(reach >= start - 3) & (reach <= end + 3)]
        edge_low = (float(reach.min()) + start) / 2
        edge_high = (float(reach.max() + 1) + end + 1) / 2
        bar = {"from": [start, centre], "to": [end, centre], "thickness": h}
        position_from, position_to = start + 0.5, end + 0.5
    low, high = plan["low"], plan["high"]
    if geometry:
        edge_low, edge_high = geometry["ends"]

    def value_at(position):
        t = (position - edge_low) / (edge_high - edge_low)
        if plan["scale"] == "log":
            return 10 ** (math.log10(low) + t * (math.log10(high) - math.log10(low)))
        return low + t * (high - low)

    bar["range"] = [value_at(position_from), value_at(position_to)]
    if code is not None and not geometry:
        # The coded drawing tells the fraction of the range of every strip pixel: a straight
        # line through them gives the values at the ends to a fraction of a pixel.
        positions = np.arange(start, end + 1)
        line = code[start:end + 1, centre] if vertical else code[centre, start:end + 1]
        inside = full[start:end + 1, centre] if vertical else full[centre, start:end + 1]
        # Red alone counts up along the path and survives the blending of two neighbouring
        # colours (gnuplot draws its smooth box in small antialiased pieces): a first line
        # through it, then the full code where it lies near that line.
        coarse = (line[:, 0] + 0.5) / 256.0
        slope, offset = np.polyfit(positions[inside], coarse[inside], 1)
        fine = decode(line)
        good = inside & np.isfinite(fine)
        good[good] = np.abs(fine[good] - (offset + slope * positions[good])) < 2.0 / 256
        if good.sum() >= 0.3 * len(positions):
            slope, offset = np.polyfit(positions[good], fine[good], 1)
            residual = np.abs(fine[good] - (offset + slope * positions[good]))
        else:
            residual = np.abs(coarse[inside] - (offset + slope * positions[inside]))
        bar["fit_residual_px"] = float(np.percentile(residual, 95) / abs(slope))
        low_position, high_position = (end, start) if vertical else (start, end)
        bar["range"] = [float(to_value(offset + slope * low_position, plan)),
                        float(to_value(offset + slope * high_position, plan))]
    # The area's edges, touched pixels included (a frame half covering a pixel).
    ax, ay, aw, ah = area_rect
    area_touched = touched.copy()
    area_touched[labels == bars[0][2]] = False
    rows_touched = np.nonzero(area_touched[ay:ay + ah, :].any(axis=0))[0]
    columns_near = rows_touched[(rows_touched >= ax - 3) & (rows_touched <= ax + aw + 2)]
    lines_touched = np.nonzero(area_touched[:, ax:ax + aw].any(axis=1))[0]
    lines_near = lines_touched[(lines_touched >= ay - 3) & (lines_touched <= ay + ah + 2)]
    edges = ((float(columns_near.min()) + ax) / 2, (float(columns_near.max() + 1) + ax + aw) / 2,
             (float(lines_near.min()) + ay) / 2, (float(lines_near.max() + 1) + ay + ah) / 2)
    if geometry and "edges" in geometry:
        edges = geometry["edges"]
    area_full = full[ay:ay + ah, ax:ax + aw] & (labels[ay:ay + ah, ax:ax + aw] == found[0][2])
    return bar, area_rect, edges, area_full


def truth_values(plan, area_rect, edges, area_full, code=None):
    ax, ay, aw, ah = area_rect
    if code is not None:
        values = to_value(decode(code[ay:ay + ah, ax:ax + aw]), plan).astype(np.float32)
        values[~area_full] = np.nan
        return values
    left, right, top, bottom = edges
    px = ax + np.arange(aw) + 0.5
    py = ay + np.arange(ah) + 0.5
    u = (px - left) / (right - left)
    v = (bottom - py) / (bottom - top)
    uu, vv = np.meshgrid(u, v)
    grid, coarse = field_grid(plan)
    rows, columns = grid.shape
    if coarse:
        cu = np.clip((uu * columns).astype(int), 0, columns - 1)
        cv = np.clip((vv * rows).astype(int), 0, rows - 1)
        g = grid[cv, cu]
        # A pixel within a pixel of a cell edge may show either cell.
        cell_w = (right - left) / columns
        cell_h = (bottom - top) / rows
        fu = (uu * columns) % 1.0
        fv = (vv * rows) % 1.0
        clean = (np.minimum(fu, 1 - fu) * cell_w > 1.0) & (np.minimum(fv, 1 - fv) * cell_h > 1.0)
    else:
        g = smooth_field(uu, vv)
        clean = np.ones_like(g, dtype=bool)
        if plan["kind"] == "stepped":
            # A pixel near the edge between two blocks may show either: the drawn grid's cells
            # reach a little beyond the pixel's corners.
            steps = plan["steps"]
            du = 0.5 / (right - left) + 1.0 / min(columns, 300)
            dv = 0.5 / (bottom - top) + 1.0 / min(rows, 225)
            blocks = [np.floor(np.clip(smooth_field(uu + su * du, vv + sv * dv), 0, 1 - 1e-9)
                               * steps) for su in (-1, 1) for sv in (-1, 1)]
            clean = np.all([b == blocks[0] for b in blocks], axis=0)
    values = to_value(g, plan).astype(np.float32)
    values[~(clean & area_full)] = np.nan
    return values


# ---------------------------------------------------------------------------------------------

def draw_one(plan, folder):
    name = plan["name"]
    work = tempfile.mkdtemp(prefix="figure-")
    try:
        producer = plan["producer"]

        def draw(path, colours):
            if producer == "matplotlib":
                return mpl_draw(plan, path, colours)
            elif producer == "gnuplot":
                gnuplot_draw(plan, path, colours, work)
            else:
                gmt_draw(plan, path, colours, work)

        real = os.path.join(work, "real.png")
        red = os.path.join(work, "red.png")
        blue = os.path.join(work, "blue.png")
        geometry = draw(real, None)
        draw(red, RED)
        draw(blue, BLUE)
        code = None
        if producer != "matplotlib":
            coded = os.path.join(work, "code.png")
            draw(coded, CODE)
            code = np.asarray(Image.open(coded).convert("RGB")).astype(int)
        if producer == "gnuplot":
            # gnuplot draws its smooth box in steps that lag behind its axis; the axis counts.
            geometry = gnuplot_geometry(plan)
        bar, area_rect, edges, area_full = recover_layout(plan, red, blue, geometry, code)
        if producer == "matplotlib":
            colours = mpl_colours(plan)
        elif producer == "gnuplot":
            colours = gnuplot_colours(plan, work)
        else:
            colours = gmt_colours(plan, work)
        values = truth_values(plan, area_rect, edges, area_full, code)
        image = Image.open(real).convert("RGB")
        if plan["format"] == "jpeg":
            picture = name + ".jpg"
            image.save(os.path.join(folder, picture), "JPEG", quality=75)
        else:
            picture = name + ".png"
            image.save(os.path.join(folder, picture), "PNG")
        values.astype("<f4").tofile(os.path.join(folder, name + ".values.f32"))
        truth = {
            "name": name, "picture": picture, "producer": producer, "format": plan["format"],
            "size": [image.width, image.height], "colour_map": plan["cmap"],
            "orientation": plan["orientation"], "kind": plan["kind"],
            "steps": plan["steps"] if plan["kind"] == "stepped" else 0,
            "scale": plan["scale"], "extend": plan["extend"], "field": plan["field"],
            "from": bar["from"], "to": bar["to"], "thickness": bar["thickness"],
            "range": bar["range"], "range_fit_residual_px": bar.get("fit_residual_px"),
            "limits": [plan["low"], plan["high"]], "area": area_rect, "values": name + ".values.f32",
            "colours": ["#%02X%02X%02X" % tuple(int(round(c * 255)) for c in colour[:3])
                        for colour in colours],
        }
        with open(os.path.join(folder, name + ".json"), "w") as out:
            json.dump(truth, out, indent=1)
        return name, None
    except (subprocess.CalledProcessError, RuntimeError, ValueError, OSError) as error:
        detail = getattr(error, "stderr", b"") or b""
        if isinstance(detail, bytes):
            detail = detail.decode(errors="replace")
        return name, "%s %s" % (error, detail.strip()[-400:])
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# The table of figures

RANGES = {
    "positive": (0.0, 100.0),
    "odd": (-3.7, 12.85),
    "signed": (-4.2, 4.2),
    "tiny": (2.3e-6, 8.9e-6),
    "large": (0.0, 1.25e5),
    "log": (1.0, 1000.0),
    "log-wide": (1e-3, 1e2),
}


def figure(producer, cmap, orientation="vertical", kind="continuous", steps=0, values="odd",
           extend=False, size=None, dpi=100, fmt="png", field="smooth", seed=1, **extra):
    low, high = RANGES[values]
    scale = "log" if values.startswith("log") else "linear"
    plan = {"producer": producer, "cmap": cmap, "orientation": orientation, "kind": kind,
            "steps": steps, "low": low, "high": high, "scale": scale, "extend": extend,
            "dpi": dpi, "format": fmt, "field": field, "seed": seed, "mpl": "lut",
            "mpl_plot": "imshow", "gnuplot_term": "pngcairo"}
    if size is None:
        size = {"matplotlib": (640, 480), "gnuplot": (640, 480), "GMT": (12, 8)}[producer]
    plan["size"] = size
    plan.update(extra)
    parts = [producer.lower(), cmap, orientation[0], kind[0] + (str(steps) if steps else ""),
             values]
    if extend:
        parts.append("ext")
    if field == "cells":
        parts.append("cells")
    if producer == "matplotlib" and kind == "stepped":
        parts.append(plan["mpl"])
    if producer == "matplotlib" and plan["mpl_plot"] != "imshow":
        parts.append(plan["mpl_plot"])
    if producer == "gnuplot" and plan["gnuplot_term"] != "pngcairo":
        parts.append(plan["gnuplot_term"])
    parts.append("%dx%d" % tuple(size) if producer != "GMT" else "%gx%gcm" % tuple(size))
    parts.append("%ddpi" % dpi)
    plan["name"] = "-".join(parts) + ("" if fmt == "png" else "-q75")
    return plan


def full_set():
    plans = []
    maps = ["perceptual", "rainbow", "diverging", "grey", "perceptual2", "rainbow2",
            "diverging2", "grey2"]
    sizes_mpl = [((640, 480), 100), ((1200, 900), 150), ((400, 300), 80), ((1000, 800), 200)]
    sizes_gnuplot = [(640, 480), (1024, 768), (480, 360), (800, 600)]
    sizes_gmt = [((12, 8), 100), ((15, 10), 150), ((10, 7), 80), ((12, 9), 200)]
    value_kinds = ["odd", "signed", "positive", "tiny", "large"]
    for fmt in ("png", "jpeg"):
        for i, cmap in enumerate(maps):
            values = value_kinds[i % len(value_kinds)]
            if cmap.startswith("diverging"):
                values = "signed"
            orientation = "vertical" if i % 3 != 2 else "horizontal"
            size, dpi = sizes_mpl[i % len(sizes_mpl)]
            field = "cells" if i % 4 == 3 else "smooth"
            plans.append(figure("matplotlib", cmap, orientation, values=values, size=size,
                                dpi=dpi, fmt=fmt, field=field, extend=(i % 2 == 1), seed=i,
                                mpl_plot="pcolormesh" if i % 4 == 1 else "imshow"))
            plans.append(figure("gnuplot", cmap, "horizontal" if i % 3 == 1 else "vertical",
                                values=values, size=sizes_gnuplot[i % 4], fmt=fmt,
                                field=field, seed=i + 20,
                                gnuplot_term="png" if i % 4 == 2 else "pngcairo"))
            gsize, gdpi = sizes_gmt[i % len(sizes_gmt)]
            plans.append(figure("GMT", cmap, "horizontal" if i % 3 == 0 else "vertical",
                                values=values, size=gsize, dpi=gdpi, fmt=fmt, field=field,
                                extend=(i % 2 == 0), seed=i + 40))
        # Stepped maps, 6 to 12 levels.
        for j, (steps, how) in enumerate([(8, "lut"), (6, "boundary"), (10, "contourf"),
                                          (12, "lut"), (7, "contourf")]):
            cmap = maps[j]
            plans.append(figure("matplotlib", cmap, "vertical" if j % 2 == 0 else "horizontal",
                                "stepped", steps, values="positive" if j % 2 else "odd",
                                fmt=fmt, mpl=how, extend=(how == "contourf" and j == 4),
                                size=sizes_mpl[j % 4][0], dpi=sizes_mpl[j % 4][1]))
        for j, steps in enumerate([8, 6, 10]):
            plans.append(figure("gnuplot", maps[j + 1], "vertical" if j != 1 else "horizontal",
                                "stepped", steps, values="positive", fmt=fmt,
                                size=sizes_gnuplot[j]))
            plans.append(figure("GMT", maps[j + 2], "vertical" if j != 2 else "horizontal",
                                "stepped", steps, values="positive" if j else "large",
                                fmt=fmt, size=sizes_gmt[j][0], dpi=sizes_gmt[j][1],
                                extend=(j == 1)))
        # Logarithmic bars.
        for j, values in enumerate(["log", "log-wide"]):
            orientation = "vertical" if j == 0 else "horizontal"
            plans.append(figure("matplotlib", maps[j], orientation, values=values, fmt=fmt,
                                extend=(j == 1)))
            plans.append(figure("gnuplot", maps[j + 1], orientation, values=values, fmt=fmt))
            plans.append(figure("GMT", maps[j], orientation, values=values, fmt=fmt,
                                extend=(j == 0)))
    # The large figure the speed is measured on.
    plans.append(figure("matplotlib", "perceptual", size=(2000, 1500), dpi=200, values="odd",
                        timing=True))
    return plans


def test_set():
    """A handful of figures under names of their own, for the tests."""
    figures = {
        "matplotlib-vertical": figure("matplotlib", "perceptual", "vertical", values="odd"),
        "matplotlib-horizontal": figure("matplotlib", "rainbow", "horizontal", values="signed",
                                        extend=True),
        "matplotlib-stepped": figure("matplotlib", "perceptual", "vertical", "stepped", 8,
                                     values="positive", mpl="lut"),
        "matplotlib-log": figure("matplotlib", "perceptual", "vertical", values="log"),
        "gnuplot": figure("gnuplot", "perceptual", "vertical", values="odd"),
        "gmt": figure("GMT", "perceptual", "vertical", values="positive"),
        # A JPEG whose bar hardly changes colour over its last quarter (a saturated red end).
        "gmt-jpeg-log": figure("GMT", "diverging", "horizontal", values="log", size=(8, 6),
                               dpi=300, fmt="jpeg"),
        # A black low end inside the colour box's black frame, the box's colours stepping
        # coarsely there.
        "gnuplot-dark-end": figure("gnuplot", "perceptual2", "horizontal", values="large",
                                   size=(500, 380)),
        # A factor printed for all labels ("1e-6") above the end triangle of a tall bar.
        "matplotlib-factor-triangle": figure("matplotlib", "perceptual", "vertical",
                                             values="tiny", extend=True, size=(800, 800),
                                             dpi=130, mpl_plot="pcolormesh"),
        # Large cells of a JPEG at low resolution, their edges blurred into colours of no cell;
        # the bar's dark ends blurred into its frame over a few pixels.
        "matplotlib-jpeg-cells": figure("matplotlib", "rainbow2", "horizontal",
                                        values="positive", size=(560, 420), dpi=80, fmt="jpeg",
                                        field="cells", seed=735),
        # A grey map's black end running into a black end triangle inside a black frame, JPEG.
        "gmt-jpeg-black-triangle": figure("GMT", "grey2", "horizontal", values="signed",
                                          size=(9, 9), dpi=150, fmt="jpeg", extend=True),
    }
    for name, plan in figures.items():
        plan["name"] = name
    return list(figures.values())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--set", choices=["full", "test"], default="full")
    parser.add_argument("--only", nargs="*", default=None, help="names of figures to draw")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--list", action="store_true", help="only print the figures' names")
    parser.add_argument("--keep", action="store_true",
                        help="keep the figures already drawn by this very generator")
    arguments = parser.parse_args()
    plans = full_set() if arguments.set == "full" else test_set()
    names = [plan["name"] for plan in plans]
    if len(set(names)) != len(names):
        sys.exit("two figures share a name")
    if arguments.only is not None:
        plans = [plan for plan in plans if plan["name"] in arguments.only]
    if arguments.list:
        print("\n".join(plan["name"] for plan in plans))
        return 0
    os.makedirs(arguments.folder, exist_ok=True)
    drawn = plans
    if arguments.keep:
        newest = os.path.getmtime(os.path.abspath(__file__))

        def is_current(plan):
            truth = os.path.join(arguments.folder, plan["name"] + ".json")
            return os.path.exists(truth) and os.path.getmtime(truth) >= newest

        drawn = [plan for plan in plans if not is_current(plan)]
    failures = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, arguments.jobs)) as pool:
        for name, problem in pool.map(draw_one, drawn, [arguments.folder] * len(drawn)):
            if problem:
                failures += 1
                print("%s: %s" % (name, problem), file=sys.stderr)
    if arguments.only is None:
        with open(os.path.join(arguments.folder, "figures.json"), "w") as out:
            json.dump({"set": arguments.set, "figures": [plan["name"] for plan in plans]}, out,
                      indent=1)
    print("%d figures drawn into %s, %d kept, %d failed" % (
        len(drawn) - failures, arguments.folder, len(plans) - len(drawn), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
