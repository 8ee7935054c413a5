#!/usr/bin/env bash
# Writes the fuzzers' seed corpora: a few short count texts, a few small bitmaps of every
# kind the replacement picture may be, a few command lines of velmora-sample, and a few small
# figures with a labelled colour bar, drawn by matplotlib.
#   fuzz/make-seeds.sh DIR    creates DIR/conversion, DIR/bitmap, DIR/picture, DIR/commandline,
#                             DIR/findbar and DIR/tickvalue
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
out=$1
mkdir -p "$out/conversion" "$out/bitmap" "$out/picture" "$out/commandline" "$out/findbar" \
    "$out/tickvalue"

# ---- Count texts --------------------------------------------------------------------------
# The conversion fuzzer reads an even first byte as "one byte per character" and an odd one as
# "UTF-16, low byte first".
count=0
for text in 18 ' 18' '  7' +0 -1 -2147483648 2147483647 2147483648 '$FFFFFFFF' '$100000000' \
    0x1f 0XaB x12 X7 '$' 0x '-$12' '' '18 ' 00000000000000000000042 abc; do
    count=$((count + 1))
    printf '\0%s' "$text" >"$out/conversion/text$count"
done
# "1" followed by an Arabic-Indic one, and fullwidth "18": digits, but not ASCII ones.
printf '\001\x31\x00\x61\x06' >"$out/conversion/utf16-arabic-digit"
printf '\001\x11\xff\x18\xff' >"$out/conversion/utf16-fullwidth"

# ---- Command lines ------------------------------------------------------------------------
# The arguments of one command line, separated by NUL bytes.
line=0
for arguments in '33 8 18' '--format cpt --range -5 30 --to 33 0 --ends --reverse 33 288 256' \
    '--picture f.png --to 300 40 --average 1 --format matplotlib 60 40 12' \
    '--to=-2147483648 2147483647 --ends 2147483647 -2147483648 2147483647' \
    '--range -1.7e308 1.7e308 --format paraview 0 0 $7FFFFFFF' '--average 50 -5 -5 x10' \
    '--export-picture - --picture=' '--ends 1 2 3' '--to 1' '33 8 18 -- -1' \
    '--bar 410 295 410 40 --range 0 100 --area -10 -10 520 380' \
    '--bar -2147483648 2 2147483647 -3 --area 0 0 2147483647 1 --format json --average 2' \
    '--bar 6 0 0 4 --log --range 1e-300 1e300 --tolerance 441 --area 1 2 3 4' \
    '--bar 1 2 3 4 --area 0 0 0 1 --tolerance=0' '--picture f.png --find-bar --format json' \
    '--find-bar --export-picture out.bmp' 'auto' '--format cpt --reverse auto 2147483647' \
    '--bar auto --range 1 1e3 --log --area 0 0 9 9' '--bar=auto --linear --average 1' \
    '--bar auto --bar 1 2 3 4 --area 1 1 1 1' \
    '--bar auto --range 0 1 --average 50 --area -2147483648 -60 2147483647 70' \
    '--bar auto --average 7 --area 6 4 2147483647 2147483647'; do
    line=$((line + 1))
    # shellcheck disable=SC2086
    printf '%s\0' $arguments | head -c -1 >"$out/commandline/line$line"
done

# ---- Tick labels -------------------------------------------------------------------------
# The labels of one bar, one a line.
bar=0
for labels in '0\n10\n20\n30' '1,000\n2,000\n3,000' '1.000\n2.000\n3.000' '0\n2,5\n5' \
    '10⁻²\n10⁻¹\n10⁰' '1×10³\n2×10³' '10^3\n10^{-3}' '1e-3\n2e-3' '−1.5\n0\n1.5' '30s\n20s' \
    '$20\n$40' '0 °C\n30 °C' '40%\n60%' '10 000\n20 000' '1.000,5\n2.000,5' '×10⁻³' '1e3'; do
    bar=$((bar + 1))
    printf %b "$labels" >"$out/tickvalue/bar$bar"
done

# ---- Bitmaps ------------------------------------------------------------------------------
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
u32() { u16 $(($1 & 65535)); u16 $((($1 >> 16) & 65535)); }

# bitmap FILE HEADERSIZE WIDTH HEIGHT BITS COMPRESSION COLOURS PALETTE-HEX PIXELS-HEX
# A file header, an info header of the given size (12: the short core header), then the
# palette and the pixel bytes, each given as hexadecimal digits.
bitmap()
{
    local file=$1 headerSize=$2 width=$3 height=$4 bits=$5 compression=$6 colours=$7
    local palette=$8 pixels=$9
    local offset=$((14 + headerSize + ${#palette} / 2))
    local size=$((offset + ${#pixels} / 2))
    {
        printf BM
        u32 $size
        u32 0
        u32 $offset
        u32 "$headerSize"
        if [ "$headerSize" -eq 12 ]; then
            u16 "$width"
            u16 "$height"
            u16 1
            u16 "$bits"
        else
            u32 "$width"
            u32 "$height"
            u16 1
            u16 "$bits"
            u32 "$compression"
            u32 $((${#pixels} / 2))
            u32 2835
            u32 2835
            u32 "$colours"
            u32 0
            # Larger headers: colour masks (red, green, blue, alpha), then zeros.
            if [ "$headerSize" -gt 40 ]; then
                u32 0x00FF0000
                u32 0x0000FF00
                u32 0x000000FF
                u32 0xFF000000
                local rest=$((headerSize - 56))
                while [ $rest -gt 0 ]; do
                    printf '\0'
                    rest=$((rest - 1))
                done
            fi
        fi
        printf '%s%s' "$palette" "$pixels" | sed 's/../\\x&/g' | xargs -0 printf
    } >"$out/bitmap/$file"
}

# Palettes: blue, green, red, reserved per entry (three bytes per entry after a core header).
twoColours=000000ff0133fe00
sixteenColours=$(for i in $(seq 0 15); do
    printf '%02x%02x%02x00' $((i * 16)) $((255 - i * 16)) $i
done)

bitmap rgb24-2x2.bmp 40 2 2 24 0 0 '' 0133fe00ff000000ffffff0000ff0000
bitmap rgb24-top-down.bmp 40 2 -2 24 0 0 '' 0133fe00ff000000ffffff0000ff0000
bitmap rgb32-2x1.bmp 40 2 1 32 0 0 '' 0133fe00ff000080
bitmap rgb16-2x2.bmp 40 2 2 16 0 0 '' 1f00e07fff7f0000
bitmap pal8-3x2.bmp 40 3 2 8 0 2 "$twoColours" 0001010001000000
bitmap pal4-4x2.bmp 40 4 2 4 0 16 "$sixteenColours" 0123000089ab0000
bitmap pal1-8x2.bmp 40 8 2 1 0 2 "$twoColours" a500000055000000
bitmap rle8-4x2.bmp 40 4 2 8 1 2 "$twoColours" 040100000201020000000001
bitmap rle4-4x2.bmp 40 4 2 4 2 16 "$sixteenColours" 041200000004123400000001
bitmap core24-2x2.bmp 12 2 2 24 0 0 '' 0133fe00ff000000ffffff0000ff0000
bitmap v5-rgb32-2x1.bmp 124 2 1 32 3 0 '' 0133fe00ff000080
: >"$out/bitmap/empty.bmp"

# ---- Pictures of every format the loader reads ------------------------------------------
# The bitmaps above, and one small picture of each other format, written out as bytes.
mkdir -p "$out/picture"
cp "$out"/bitmap/*.bmp "$out/picture/"
hex() { printf '%s' "$2" | sed 's/../\\x&/g' | xargs -0 printf >"$out/picture/$1"; }
hex rgb-3x2.png 89504e470d0a1a0a0000000d49484452000000030000000208020000001216f14d0000001b49444154789c05c101010000080220dce4ff6b1658c3adc91ae0013e730497894a2fb00000000049454e44ae426082
hex rgb-3x2.ppm 50360a3320320a3235350afe33010000fffe3301fe3301fe3301fe3301
hex pal-4x2.gif 47494638396104000200810000fe3301ffffff0000ff0080002c000000000400020000020544a8716250003b
printf 'P3\n2 1\n255\n254 51 1 0 0 255\n' >"$out/picture/rgb-2x1-text.ppm"
# Greymaps of 16 bits and of an odd maximum, raw and plain.
printf 'P5\n2 1\n65535\n\xb2\x4c\x00\x01' >"$out/picture/grey16-2x1.pgm"
printf 'P2\n2 1\n1000\n500 999\n' >"$out/picture/grey-2x1-text.pgm"
# A 4 x 2 JPEG, baseline and progressive, and an icon, as Qt writes them.
hexlines() { local file=$1; shift; hex "$file" "$(printf '%s' "$@")"; }
hexlines rgb-4x2.jpg \
    ffd8ffe000104a46494600010101006000600000ffdb004300030202030202030303030403030405080505040405 \
    0a070706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb00 \
    430103040405040509050509140d0b0d141414141414141414141414141414141414141414141414141414141414 \
    1414141414141414141414141414141414141414ffc00011080002000403012200021101031101ffc4001f000001 \
    0501010101010100000000000000000102030405060708090a0bffc400b510000201030302040305050404000001 \
    7d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25 \
    262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a8384 \
    85868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5 \
    d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffc4001f0100030101010101010101010000000000 \
    000102030405060708090a0bffc400b5110002010204040304070504040001027700010203110405213106124151 \
    0761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a35363738393a43 \
    4445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a929394959697 \
    98999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8 \
    e9eaf2f3f4f5f6f7f8f9faffda000c03010002110311003f00f953c69e2ad6b4bd4a04b2d62fed12584cb22c174e \
    81dcc8f96383c9381cd14515d98afe33f97e48f0332ff7dadfe27f99ffd9
hexlines rgb-4x2-progressive.jpg \
    ffd8ffe000104a46494600010101006000600000ffdb004300030202030202030303030403030405080505040405 \
    0a070706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb00 \
    430103040405040509050509140d0b0d141414141414141414141414141414141414141414141414141414141414 \
    1414141414141414141414141414141414141414ffc20011080002000403012200021101031101ffc40015000101 \
    00000000000000000000000000000007ffc4001501010100000000000000000000000000000305ffda000c030100 \
    0210031000000194869fffc4001510010100000000000000000000000000000304ffda0008010100010502b6a624 \
    ffc4001811000203000000000000000000000000000002043371ffda0008010301013f019373e9ffc40016110003 \
    0000000000000000000000000000000332ffda0008010201013f016d9fffc4001a10000202030000000000000000 \
    0000000001020011031261ffda0008010100063f021a6675b1669bb3ffc400171001010101000000000000000000 \
    00000001110021ffda0008010100013f211b0e2395aeefffda000c03010002000300000010f7ffc4001611000300 \
    0000000000000000000000000000a1b1ffda0008010301013f10694fffc400181100020300000000000000000000 \
    00000000013181b1ffda0008010201013f1092b11fffc40017100101010100000000000000000000000001112100 \
    ffda0008010100013f1041de25bd547561bdffd9
hexlines rgb-4x2.ico \
    00000100010004020000010020005000000016000000280000000400000004000000010020000000000028000000 \
    0000000000000000000000000000000084258dffa8227dffe82e7cff16311fff556cccff4f4e26ff50742aff9592 \
    58ff0f5500000f4bfa8f
printf '#define b_width 8\n#define b_height 2\nstatic unsigned char b_bits[] = { 0xff, 0x0f };\n' \
    >"$out/picture/bar-8x2.xbm"
printf '/* XPM */\nstatic char *b[] = {\n"2 1 2 1",\n"a c #FE3301",\n"b c #0000FF",\n"ab"};\n' \
    >"$out/picture/bar-2x1.xpm"

# ---- Figures with a colour bar ----------------------------------------------------------
# Small figures as plotting users make them, at a low resolution so that each is a few
# kilobytes and within the bar fuzzer's pixel limit: a heat map with a vertical continuous bar,
# a horizontal stepped bar, a logarithmic bar and a bar on its own, as PNG and JPEG, and one
# with a transparent background.
/usr/bin/python3 - "$out/findbar" <<'PYTHON'
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import BoundaryNorm, LogNorm  # noqa: E402

out = sys.argv[1]
DPI = 80
field = [[(row * 5 + column * 3) % 11 for column in range(6)] for row in range(5)]


def save(figure, name):
    figure.savefig(f"{out}/{name}.png", dpi=DPI, metadata={"Software": None})
    figure.savefig(f"{out}/{name}.jpg", dpi=DPI, pil_kwargs={"quality": 60})
    plt.close(figure)


figure, axes = plt.subplots(figsize=(2.4, 1.8))
image = axes.imshow(field, cmap="viridis", vmin=0, vmax=10)
figure.colorbar(image, ticks=[0, 5, 10], aspect=8)
axes.set_axis_off()
save(figure, "vertical-viridis")

figure, axes = plt.subplots(figsize=(2.4, 2.0))
norm = BoundaryNorm([-5, 0, 5, 10, 15, 20, 25], 256)
image = axes.imshow([[value * 3 - 5 for value in row] for row in field], cmap="RdBu_r", norm=norm)
figure.colorbar(image, orientation="horizontal", ticks=[-5, 5, 15, 25], aspect=10)
axes.set_axis_off()
save(figure, "horizontal-stepped")

figure, axes = plt.subplots(figsize=(2.4, 1.8))
image = axes.imshow([[10 ** (value / 3.5) for value in row] for row in field], cmap="magma",
                    norm=LogNorm(1, 1000))
figure.colorbar(image, aspect=8)
axes.set_axis_off()
save(figure, "log-magma")

figure = plt.figure(figsize=(0.9, 2.0))
bar_axes = figure.add_axes([0.2, 0.05, 0.25, 0.9])
figure.colorbar(plt.cm.ScalarMappable(plt.Normalize(0, 1), "plasma"), cax=bar_axes,
                ticks=[0, 0.5, 1])
save(figure, "bar-alone")

# A figure saved with a transparent background: read as shown on white.
figure, axes = plt.subplots(figsize=(2.4, 1.8))
image = axes.imshow(field, cmap="cividis", vmin=0, vmax=10)
figure.colorbar(image, ticks=[0, 5, 10], aspect=8)
figure.savefig(f"{out}/transparent.png", dpi=DPI, transparent=True, metadata={"Software": None})
plt.close(figure)
PYTHON
