#include "valueprinter.h"

#include "barvaluemap.h"
#include "outputstream.h"
#include "pixelsource.h"

#include <QByteArray>

namespace {

constexpr std::int64_t RowCheckStride = 65536;

} // namespace

int printValues(const PixelSource &picture, const ValueArea &area, BarValueMap &map,
                ValueFormat format, std::FILE *file)
{
    const bool json = format == ValueFormat::Json;
    // csv leaves a field without a value empty, which numpy reads as NaN and a spreadsheet as a
    // blank cell; JSON has null for it. A row of one empty field would be a blank line, which
    // readers skip (numpy.genfromtxt drops it and the rows below move up): it is written as a
    // quoted empty field instead.
    const QByteArrayView noValue = json              ? QByteArrayView("null")
                                   : area.width == 1 ? QByteArrayView("\"\"")
                                                     : QByteArrayView();
    const QByteArrayView separator = json ? QByteArrayView(", ") : QByteArrayView(",");

    OutputStream out(file);
    if (json) {
        out.write(QByteArray("{\"width\": ") + QByteArray::number(area.width)
                  + QByteArray(", \"height\": ") + QByteArray::number(area.height)
                  + QByteArray(", \"values\": [\n"));
    }
    for (std::int64_t row = 0; row < area.height && !out.failed(); ++row) {
        const std::int64_t y = area.y + row;
        if (json) {
            out.write(row == 0 ? QByteArrayView("[") : QByteArrayView(",\n["));
        }
        for (std::int64_t column = 0; column < area.width; ++column) {
            if (column > 0) {
                out.write(separator);
                // A row may be billions of pixels wide: a reader that went away ends it early.
                if (column % RowCheckStride == 0 && out.failed()) {
                    break;
                }
            }
            const QByteArrayView text = map.textOf(picture.pixel(area.x + column, y));
            out.write(text.isEmpty() ? noValue : text);
        }
        out.write(json ? QByteArrayView("]") : QByteArrayView("\n"));
    }
    if (json) {
        out.write(QByteArrayView("\n]}\n"));
    }
    out.flush();
    return out.error();
}
