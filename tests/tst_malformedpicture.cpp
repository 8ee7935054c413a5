/*
 * Builds bitmap files byte by byte, sound and damaged, and checks what loadReplacementPicture()
 * and the window make of them. The data functions describe each case as a Bitmap, which bytes()
 * turns into a file image; changed() alters the description before that step, while patched32()
 * and plain cutting damage the finished bytes. A test function then puts the bytes, or a socket or
 * a device link, at picturePath(), loads that directory and compares the pixels or the error text.
 * init() makes a new directory for every data row, so the file has to be put there after init()
 * and before the load.
 */
#include "UnitMain.h"
#include "failure.h"
#include "replacementpicture.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const auto InvalidBitmap = QStringLiteral("Bitmap ist ungültig");
// Red sits in the lowest byte: 254 + 51 * 256 + 1 * 65536 = 78846.
constexpr int Orange = 78846; // red 254, green 51, blue 1
constexpr int White = 16777215;

// The pieces of a bitmap file, written out by bytes() with every size and offset filled in.
struct Bitmap
{
    // bytes() writes this number into the file as well as choosing the layout by it, and anything
    // other than 12 gets the 40-byte layout.
    int headerSize = 40; // 12 is the short core header
    // Sizes are 64 bits wide here so that a case can hold any value of the file's 32-bit fields,
    // signed or unsigned; bytes() keeps just the low bits that fit the field.
    qint64 width = 1;
    // A negative height means that the rows are stored top row first; otherwise the bottom row
    // comes first.
    qint64 height = 1;
    int bits = 24;
    int compression = 0;
    // Written in the long header alone. It is not derived from the palette, so a case can claim
    // more colours than it supplies.
    qint64 coloursUsed = 0;
    QByteArray masks;   // after a 40-byte header, for bitfields
    QByteArray palette; // blue, green, red (and a reserved byte after a long header)
    // Stored as given: whoever fills this in orders the rows and pads each uncompressed one to a
    // multiple of four bytes.
    QByteArray pixels;

    QByteArray bytes() const
    {
        // The pixels start after the 14-byte file header, the info header, the masks and the
        // palette: 14 + 40 + 0 + 8 = 62 for eightBit().
        const qint64 offset = 14 + headerSize + masks.size() + palette.size();
        QByteArray data;
        // Low byte first, as the format requires. Masking also gives negative numbers their two's
        // complement bytes: a height of -2 comes out of u32() as fe ff ff ff.
        const auto u16 = [&data](qint64 value) {
            data.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
        };
        const auto u32 = [&u16](qint64 value) {
            u16(value & 0xFFFF);
            u16((value >> 16) & 0xFFFF);
        };
        data.append("BM");
        u32(offset + pixels.size());
        u32(0);
        u32(offset);
        u32(headerSize);
        // The core header has 16-bit sizes and ends after the bit count: 4 + 2 + 2 + 2 + 2 = 12
        // bytes. The long one has 32-bit sizes and six more fields, 40 bytes in all.
        if (headerSize == 12) {
            u16(width);
            u16(height);
            u16(1);
            u16(bits);
        } else {
            u32(width);
            u32(height);
            u16(1);
            u16(bits);
            u32(compression);
            // The size of the pixels as supplied, so a case with too few of them is still
            // consistent here and is short only against its width and height.
            u32(pixels.size());
            u32(2835);
            u32(2835);
            u32(coloursUsed);
            u32(0);
        }
        return data + masks + palette + pixels;
    }
};

// Black and orange, as a long header's palette.
const QByteArray TwoColours = QByteArray::fromHex("00000000" "0133fe00");
// Black, orange and white: a third colour that uninitialised indexes would show as.
const QByteArray ThreeColours = TwoColours + QByteArray::fromHex("ffffff00");

// The base of most cases: 62 bytes before the pixels and two rows of four bytes, 70 in all.
// Changes to it must keep in mind that the cuts and patches in refused_data() rely on these
// offsets.
Bitmap eightBit()
{
    // 3 x 2: top row orange, black, orange; bottom row black, black, orange.
    Bitmap bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    bitmap.bits = 8;
    bitmap.coloursUsed = 2;
    bitmap.palette = TwoColours;
    // Each row is three indexes and one padding byte, bottom row first.
    bitmap.pixels = QByteArray::fromHex("00000100" "01000100");
    return bitmap;
}

Bitmap coreTwentyFourBit()
{
    // 2 x 1 in a core header: orange, white.
    Bitmap bitmap;
    bitmap.headerSize = 12;
    bitmap.width = 2;
    // Two pixels take six bytes, so two more pad the row to eight.
    bitmap.pixels = QByteArray::fromHex("0133fe" "ffffff" "0000");
    return bitmap;
}

// Makes a 4 x 2 picture from a run-length stream written in hex. fromHex() skips the spaces, so
// they can be used to set the codes apart.
Bitmap runLengths(int bits, const char *hexStream)
{
    Bitmap bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    bitmap.bits = bits;
    // Compression 1 is the 8-bit run-length coding and 2 the 4-bit one; bits other than 8 get 2.
    bitmap.compression = bits == 8 ? 1 : 2;
    bitmap.coloursUsed = 3;
    bitmap.palette = ThreeColours;
    bitmap.pixels = QByteArray::fromHex(hexStream);
    return bitmap;
}

// Works on its own copy of the description, so bytes() computes the offsets and sizes after the
// change and the file stays consistent except for what the change breaks.
template<typename Change>
QByteArray changed(Bitmap bitmap, Change change)
{
    change(bitmap);
    return bitmap.bytes();
}

// Overwrites four bytes of a finished file, for values that bytes() would always fill in
// correctly, such as the pixel offset at byte 10. The offset must leave four bytes before the end.
// The caller's array is unchanged, as data() detaches the copy.
QByteArray patched32(QByteArray bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
    return bytes;
}

// A picture may hold 2^26 pixels; with the file and two 32-bit copies made while it is
// converted that stays well below this.
constexpr qint64 MemoryBound = qint64(2) << 30;

// A window whose count prompt answers "18" and whose error box only records the message.
class RecordingWindow : public TfrmMain
{
public:
    // In the order shown; the window test relies on the count to prove that nothing was reported
    // twice.
    QStringList errors;

protected:
    QString promptCount() override { return QStringLiteral("18"); }
    void showError(const QString &message) override { errors.append(message); }
};

} // namespace

class tst_MalformedPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row. Assigning the new directory deletes the previous one with its
    // contents, so no row sees a file left by another.
    void init();

    void decodes_data();
    void decodes();
    void largestPictureAllowed();
    void refused_data();
    void refused();
    void notARegularFile_data();
    void notARegularFile();
    void windowKeepsItsPictureAndRuns_data();
    void windowKeepsItsPictureAndRuns();

private:
    // Valid only once init() has made the directory, so the data functions cannot use it.
    QString picturePath() const { return m_dir->filePath(replacementFileName()); }
    void write(const QByteArray &bytes);
    void makeUnreadable(const QString &kind);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_MalformedPicture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_MalformedPicture::write(const QByteArray &bytes)
{
    QFile file(picturePath());
    // A failed QVERIFY would return from this helper alone and let the test go on with a missing
    // or partial file; qFatal() ends the run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test picture");
    }
}

// Puts something other than a regular file at picturePath(): a socket, a link to /dev/null for
// "device", or a link to /dev/zero for any other kind.
void tst_MalformedPicture::makeUnreadable(const QString &kind)
{
    const QByteArray path = QFile::encodeName(picturePath());
    if (kind == QLatin1String("socket")) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, to leave room for the terminating zero, which the zeroed address already
        // holds.
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        // Binding creates the socket's entry in the directory, and the entry stays when the
        // descriptor is closed. The result is checked after close() so that a failure does not
        // leave the descriptor open.
        const int bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        close(fd);
        QCOMPARE(bound, 0);
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), picturePath()));
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), picturePath()));
    }
}

void tst_MalformedPicture::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    // Every pixel, top row first.
    QTest::addColumn<QList<int>>("pixels");

    // One bit per pixel, leftmost in the highest bit: 0x20 is 001 for the bottom row and 0xa0 is
    // 101 for the top row.
    QTest::newRow("1 bit") << changed(eightBit(), [](Bitmap &b) {
        b.bits = 1;
        b.pixels = QByteArray::fromHex("20000000" "a0000000");
    }) << 3 << QList<int>{ Orange, 0, Orange, 0, 0, Orange };
    // Two pixels per byte, the left one in the high half: 00 10 reads 0, 0, 1 and an unused 0.
    QTest::newRow("4 bit") << changed(eightBit(), [](Bitmap &b) {
        b.bits = 4;
        b.pixels = QByteArray::fromHex("00100000" "10100000");
    }) << 3 << QList<int>{ Orange, 0, Orange, 0, 0, Orange };
    QTest::newRow("8 bit") << eightBit().bytes() << 3
                           << QList<int>{ Orange, 0, Orange, 0, 0, Orange };
    // The same bytes as before, but the first stored row is now the top one, so the two rows
    // change places.
    QTest::newRow("8 bit top-down") << changed(eightBit(), [](Bitmap &b) { b.height = -2; })
                                    << 3 << QList<int>{ 0, 0, Orange, Orange, 0, Orange };
    QTest::newRow("8 bit, index past the palette reads black")
            << changed(eightBit(), [](Bitmap &b) {
                   // Index 5 has no entry in the two-colour palette.
                   b.height = 1;
                   b.pixels = QByteArray::fromHex("01050100");
               }) << 3 << QList<int>{ Orange, 0, Orange };
    // Five bits per channel: 31 reads as 248, 16 as 128.
    QTest::newRow("16 bit") << changed(Bitmap(), [](Bitmap &b) {
        b.width = 2;
        b.bits = 16;
        b.pixels = QByteArray::fromHex("ff7f" "1042");
    }) << 2 << QList<int>{ 248 + 248 * 256 + 248 * 65536, 128 + 128 * 256 + 128 * 65536 };
    QTest::newRow("24 bit, core header") << coreTwentyFourBit().bytes() << 2
                                         << QList<int>{ Orange, White };
    QTest::newRow("8 bit, core header with 3-byte palette") << changed(Bitmap(), [](Bitmap &b) {
        b.headerSize = 12;
        b.width = 2;
        b.bits = 8;
        // A core header has no field for the number of colours, so at 8 bits the palette must have
        // all 256 entries: the two given here and 254 black ones.
        b.palette = QByteArray::fromHex("0133fe" "ffffff") + QByteArray(254 * 3, '\0');
        b.pixels = QByteArray::fromHex("01000000");
    }) << 2 << QList<int>{ White, Orange };
    // Masks red, green, blue in the low three bytes: the reverse of the usual order.
    QTest::newRow("32 bit with colour masks") << changed(Bitmap(), [](Bitmap &b) {
        b.width = 2;
        b.bits = 32;
        b.compression = 3;
        b.masks = QByteArray::fromHex("ff000000" "00ff0000" "0000ff00");
        b.pixels = QByteArray::fromHex("fe330100" "ffffff00");
    }) << 2 << QList<int>{ Orange, White };
    // Bottom row: 4 x index 1; top row: an absolute run of 1, 2, 0 (padded), then 1 x index 0.
    QTest::newRow("RLE8") << runLengths(8, "0401 0000 0003 010200 00 0100 0000 0001").bytes() << 4
                          << QList<int>{ Orange, White, 0, 0, Orange, Orange, Orange, Orange };
    // The end marker 0001 follows the last run directly and must finish the row as well as the
    // picture.
    QTest::newRow("RLE8, no end of line before the end") << runLengths(8, "0401 0000 0402 0001")
                                                                    .bytes()
                                                         << 4
                                                         << QList<int>{ White, White, White, White,
                                                                        Orange, Orange, Orange,
                                                                        Orange };
    // Bottom row: run of 4 alternating 1, 2; top row: absolute run 1, 0, 2, 0.
    QTest::newRow("RLE4") << runLengths(4, "0412 0000 0004 1020 0000 0001").bytes() << 4
                          << QList<int>{ Orange, 0, White, 0, Orange, White, Orange, White };

    // Common writers pad every row of an odd width to an even number of pixels; this stream is
    // ImageMagick's for a 3 x 2 picture. The padding pixel is dropped.
    const auto threeWide = [](int bits, const char *stream) {
        return changed(runLengths(bits, stream), [](Bitmap &b) { b.width = 3; });
    };
    QTest::newRow("RLE8, odd width padded to even")
            << threeWide(8, "0101 0102 0200 0000 0100 0101 0102 0100 0000 0001") << 3
            << QList<int>{ 0, Orange, White, Orange, White, 0 };
    QTest::newRow("RLE4, odd width padded to even") << threeWide(4, "0412 0000 0421 0000 0001")
                                                    << 3
                                                    << QList<int>{ White, Orange, White,
                                                                   Orange, White, Orange };
    // The fifth pixel of the run is dropped; it must not spill into the row above.
    QTest::newRow("RLE8 run past the row end") << runLengths(8, "0501 0000 0402 0001").bytes()
                                               << 4
                                               << QList<int>{ White, White, White, White,
                                                              Orange, Orange, Orange, Orange };
    QTest::newRow("RLE4 run past the row end") << runLengths(4, "0912 0000 0412 0001").bytes()
                                               << 4
                                               << QList<int>{ Orange, White, Orange, White,
                                                              Orange, White, Orange, White };
    // The stream describes three rows for a height of two, and the third must not be written
    // anywhere.
    QTest::newRow("RLE8 rows past the last are dropped")
            << runLengths(8, "0401 0000 0402 0000 0401 0001").bytes() << 4
            << QList<int>{ White, White, White, White, Orange, Orange, Orange, Orange };

    // Pixels the stream skips take palette entry 0 (black here), never an undefined colour.
    QTest::newRow("RLE8 delta skips pixels") << runLengths(8, "0201 0002 0101 0102 0001").bytes()
                                             << 4
                                             << QList<int>{ 0, 0, 0, White,
                                                            Orange, Orange, 0, 0 };
    // The two pixels left in the bottom row stay at entry 0, and the next run starts at the first
    // column of the top row.
    QTest::newRow("RLE8 end of line before the row is full")
            << runLengths(8, "0201 0000 0401 0001").bytes() << 4
            << QList<int>{ Orange, Orange, Orange, Orange, Orange, Orange, 0, 0 };
    QTest::newRow("RLE8 ends before the last row") << runLengths(8, "0401 0000 0001").bytes()
                                                   << 4
                                                   << QList<int>{ 0, 0, 0, 0,
                                                                  Orange, Orange, Orange, Orange };
    QTest::newRow("RLE8 ends at once") << runLengths(8, "0001").bytes() << 4
                                       << QList<int>{ 0, 0, 0, 0, 0, 0, 0, 0 };
    QTest::newRow("RLE4 ends before the last row") << runLengths(4, "0412 0001").bytes() << 4
                                                   << QList<int>{ 0, 0, 0, 0,
                                                                  Orange, White, Orange, White };
    // The run of five holds 1, 1, 1, 0, 0 and a padding byte, so the 0000 here is data and not an
    // end of line. The fifth index is dropped, and the next run, still on the bottom row and
    // already past its end, is dropped whole. The top row is never reached.
    QTest::newRow("RLE8 absolute run past the row end, then past it again")
            << runLengths(8, "0005 0101 0100 0000 0401 0001").bytes() << 4
            << QList<int>{ 0, 0, 0, 0, Orange, Orange, Orange, 0 };
}

void tst_MalformedPicture::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(QList<int>, pixels);
    write(bytes);

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    QCOMPARE(picture->width(), width);
    // The height is not a column of its own: it follows from the number of expected pixels, which
    // must be a multiple of the width.
    QCOMPARE(picture->height(), int(pixels.size()) / width);
    QList<int> read;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < width; ++x) {
            read.append(picture->pixel(x, y));
        }
    }
    QCOMPARE(read, pixels);
    // One column or one row past the edge reads as -1, which no colour can equal.
    QCOMPARE(picture->pixel(width, 0), -1);
    QCOMPARE(picture->pixel(0, picture->height()), -1);
}

void tst_MalformedPicture::largestPictureAllowed()
{
    // 8192 x 8192 is exactly the pixel limit; one bit per pixel keeps the file at 8 MB.
    Bitmap bitmap = eightBit();
    bitmap.width = 8192;
    bitmap.height = 8192;
    bitmap.bits = 1;
    // A row is 8192 / 8 = 1024 bytes, already a multiple of four, so no padding is needed.
    bitmap.pixels = QByteArray(8192 / 8 * 8192, '\0');
    // The bottom row's first pixel and the top row's last one are orange.
    bitmap.pixels[0] = char(0x80);
    bitmap.pixels[bitmap.pixels.size() - 1] = char(0x01);
    write(bitmap.bytes());

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    QCOMPARE(picture->width(), 8192);
    QCOMPARE(picture->height(), 8192);
    // The first byte stored belongs to the bottom row, hence y = 8191. These two corners are
    // orange and the other two black, so a flipped or mirrored picture would fail.
    QCOMPARE(picture->pixel(0, 8191), Orange);
    QCOMPARE(picture->pixel(8191, 0), Orange);
    QCOMPARE(picture->pixel(0, 0), 0);
    QCOMPARE(picture->pixel(8191, 8191), 0);
    QCOMPARE(picture->pixel(8192, 0), -1);
    QVERIFY2(peakMemory() < MemoryBound, QByteArray::number(peakMemory()));
}

void tst_MalformedPicture::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Cut short after each field of the headers, in the palette and in the pixels.
    const QByteArray whole = eightBit().bytes();
    // Each number is the file's length once the named field is complete: the width ends at 14 + 4
    // + 4 = 22, and the first of two palette entries at 54 + 4 = 58.
    const QList<std::pair<const char *, int>> cuts = {
        { "first byte", 1 },         { "file size", 6 },
        { "reserved", 10 },          { "pixel offset", 14 },
        { "header size", 18 },       { "width", 22 },
        { "height", 26 },            { "planes", 28 },
        { "bit count", 30 },         { "compression", 34 },
        { "image size", 38 },        { "resolutions", 46 },
        { "colours used", 50 },      { "whole info header", 54 },
        { "first palette entry", 58 }, { "whole palette", 62 },
        { "first pixel row", 66 },   { "all but the last byte", int(whole.size()) - 1 },
    };
    for (const auto &[field, size] : cuts) {
        QTest::addRow("cut after %s (%d bytes)", field, size) << whole.left(size);
    }
    const QByteArray core = coreTwentyFourBit().bytes();
    // The core header ends at 26 bytes; 29 leaves one whole pixel, and the last cut takes away
    // just a padding byte.
    for (const int size : { 18, 20, 22, 24, 26, 29, int(core.size()) - 1 }) {
        QTest::addRow("core header file cut to %d bytes", size) << core.left(size);
    }

    QTest::newRow("lower-case signature") << QByteArray("bm") + whole.mid(2);
    QTest::newRow("array signature") << QByteArray("BA") + whole.mid(2);

    QTest::newRow("zero width in a core header")
            << changed(coreTwentyFourBit(), [](Bitmap &b) { b.width = 0; });
    QTest::newRow("zero height in a core header")
            << changed(coreTwentyFourBit(), [](Bitmap &b) { b.height = 0; });
    // Height is at byte 22. The value -2147483648 has no positive counterpart in 32 bits, so it
    // cannot simply be negated to get the number of rows.
    QTest::newRow("most negative height") << patched32(whole, 22, qint32(0x80000000));
    // 8192 * 8193 is 8192 pixels over 2^26. The height is negative, so the limit has to apply to
    // its magnitude.
    QTest::newRow("one row over the pixel limit") << changed(eightBit(), [](Bitmap &b) {
        b.width = 8192;
        b.height = -8193;
    });
    QTest::newRow("one row wider than the pixel limit") << changed(eightBit(), [](Bitmap &b) {
        b.width = (1 << 26) + 1;
        b.height = 1;
    });
    QTest::newRow("bit depth 2") << changed(eightBit(), [](Bitmap &b) { b.bits = 2; });
    QTest::newRow("bit depth 0") << changed(eightBit(), [](Bitmap &b) { b.bits = 0; });

    // Sixteen entries need 64 bytes, but only 8 lie between the header and the pixel offset.
    QTest::newRow("palette shorter than claimed")
            << changed(eightBit(), [](Bitmap &b) { b.coloursUsed = 16; });
    // At four bytes an entry this size does not fit in 32 bits, so a product computed there would
    // wrap round.
    QTest::newRow("palette claimed past the end of the file")
            << changed(eightBit(), [](Bitmap &b) { b.coloursUsed = 0x7FFFFFFF; });
    // A count of zero stands for the full 256 colours at this depth, not for an empty palette.
    QTest::newRow("no palette for 8 bits") << changed(eightBit(), [](Bitmap &b) {
        b.coloursUsed = 0;
        b.palette.clear();
    });
    QTest::newRow("colour masks missing") << changed(Bitmap(), [](Bitmap &b) {
        b.bits = 32;
        b.compression = 3;
        b.pixels = QByteArray::fromHex("fe330100");
    });

    // The missing byte is padding after the top row's last pixel; the file is refused although
    // every pixel is there.
    QTest::newRow("pixel data one byte short") << whole.chopped(1);
    QTest::newRow("no pixel data") << changed(eightBit(), [](Bitmap &b) { b.pixels.clear(); });
    // Three rows of four bytes need 12 bytes, and the file has 8.
    QTest::newRow("top-down pixel data one row short") << changed(eightBit(), [](Bitmap &b) {
        b.height = -3;
    });
    QTest::newRow("24 bit rows without their padding") << changed(Bitmap(), [](Bitmap &b) {
        b.height = 2;
        // A row of one pixel takes three bytes plus one of padding, so two rows need 8 bytes and
        // not these 6.
        b.pixels = QByteArray::fromHex("0133fe" "0133fe");
    });
    QTest::newRow("pixel offset past the end") << patched32(whole, 10, int(whole.size()) + 1);
    // Byte 58 is where the second palette entry starts; the pixels may begin at 62 at the
    // earliest.
    QTest::newRow("pixel offset inside the palette") << patched32(whole, 10, 58);
    QTest::newRow("pixel offset zero") << patched32(whole, 10, 0);

    QTest::newRow("RLE8 absolute run cut short") << runLengths(8, "0004 0101").bytes();
    QTest::newRow("RLE8 delta cut short") << runLengths(8, "0401 0002 01").bytes();
    // Both rows are completely filled, yet the missing end marker alone makes the stream invalid.
    QTest::newRow("RLE8 without an end") << runLengths(8, "0401 0000 0401").bytes();
    QTest::newRow("RLE8 cut off inside a run") << runLengths(8, "0401 0000 04").bytes();
    QTest::newRow("RLE8 on a 24-bit bitmap") << changed(runLengths(8, "0401 0000 0401 0001"),
                                                        [](Bitmap &b) { b.bits = 24; });
    QTest::newRow("RLE8 on a 4-bit bitmap") << changed(runLengths(8, "0401 0000 0401 0001"),
                                                       [](Bitmap &b) { b.bits = 4; });
    // Run-length streams are defined for pictures stored bottom row first only.
    QTest::newRow("RLE8 stored top row first") << changed(runLengths(8, "0401 0000 0401 0001"),
                                                          [](Bitmap &b) { b.height = -2; });
    // Four 4-bit indexes need two bytes, and one is there.
    QTest::newRow("RLE4 absolute run cut short") << runLengths(4, "0004 12").bytes();
}

void tst_MalformedPicture::refused()
{
    QFETCH(QByteArray, bytes);
    write(bytes);

    // Damage of every kind gives the same message, so a row shows that the file is refused but not
    // which check refused it.
    QCOMPARE(failureOf([this] { loadReplacementPicture(m_dir->path()); }), InvalidBitmap);
    QVERIFY2(peakMemory() < MemoryBound, QByteArray::number(peakMemory()));
}

void tst_MalformedPicture::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("socket") << QStringLiteral("socket");
    QTest::newRow("link to /dev/null") << QStringLiteral("device");
    // A reader that goes on to the end of the file would never return from this one.
    QTest::newRow("link to /dev/zero, which never ends") << QStringLiteral("endless device");
}

void tst_MalformedPicture::notARegularFile()
{
    QFETCH(QString, kind);
    makeUnreadable(kind);

    // The error has to be the one about opening the file, with its path, and not the one about an
    // invalid bitmap.
    QCOMPARE(failureOf([this] { loadReplacementPicture(m_dir->path()); }),
             QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(picturePath()));
}

void tst_MalformedPicture::windowKeepsItsPictureAndRuns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QString>("message");

    // The %1 stays open here because the directory does not exist yet when the rows are made; the
    // test fills in the path.
    const QString cannotOpen = QStringLiteral("Datei %1 kann nicht geöffnet werden");
    QTest::newRow("wrong signature") << QByteArray("XM") + eightBit().bytes().mid(2) << QString()
                                     << InvalidBitmap;
    QTest::newRow("pixel data cut short") << eightBit().bytes().chopped(1) << QString()
                                          << InvalidBitmap;
    QTest::newRow("RLE8 cut off") << runLengths(8, "0401 0000 0401").bytes() << QString()
                                  << InvalidBitmap;
    // The bytes are ignored in this row: a kind in the second column makes the test call
    // makeUnreadable() instead of write().
    QTest::newRow("socket") << QByteArray() << QStringLiteral("socket") << cannotOpen;
}

void tst_MalformedPicture::windowKeepsItsPictureAndRuns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unreadable);
    QFETCH(QString, message);
    if (unreadable.isEmpty()) {
        write(bytes);
    } else {
        makeUnreadable(unreadable);
    }

    RecordingWindow window;
    // The bad file is already in place at this point, so the window meets it on its first load
    // from this directory.
    window.setPictureDirectory(m_dir->path());
    window.show();
    const QString expected =
            message.contains(QLatin1String("%1")) ? message.arg(picturePath()) : message;
    // Exactly one message: neither a silent failure nor a repeated one passes.
    QCOMPARE(window.errors, QStringList{ expected });
    // The bitmaps in the rows are two pixels high, so this height can only belong to a picture
    // that did not come from the file.
    QCOMPARE(window.picture().height(), 289);

    // A click must still be answered from the window's own picture, without a further error, and
    // fill the list of decimal colours.
    window.ImageMouseDown(Qt::LeftButton, {}, QPoint(33, 8));
    QCOMPARE(window.errors.size(), 1);
    const auto *decimals = window.findChild<QPlainTextEdit *>(QStringLiteral("RichEditColors"));
    QVERIFY(decimals);
    QVERIFY2(decimals->toPlainText().startsWith(QStringLiteral("78846\n19966")),
             qPrintable(decimals->toPlainText().left(40)));
}

// The window test needs widgets, so the main function has to create a full QApplication. The moc
// file is included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(tst_MalformedPicture)
#include "tst_malformedpicture.moc"
