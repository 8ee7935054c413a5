/*
 * Exercises the picture reader from end to end: small pictures are encoded in memory or spelled
 * out as bytes, then handed over as a file, a device or plain bytes. Good input must come back
 * with the exact pixel values, and damaged input must raise a PictureError rather than give a
 * partly filled picture. Tests of failures run the read inside load(), which turns the exception
 * into an Outcome to inspect. Files go into a temporary directory that init() replaces before each
 * test function and each data row, so nothing carries over between them.
 */
#include "completeness.h"
#include "filename.h"
#include "pictureerror.h"
#include "pictureloader.h"
#include "replacementpicture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A colour value is red + 256 * green + 65536 * blue, so red sits in the lowest byte. Orange is
// 254 + 13056 + 65536 = 78846.
constexpr int Orange = 78846; // red 254, green 51, blue 1
constexpr int White = 16777215;
constexpr int Blue = 16711680;
constexpr int Green = 32768; // green 128
constexpr int Grey = 8421504; // 128, 128, 128

// Quality -1 leaves the choice to the format's writer. A failure ends the whole program, since
// QVERIFY only works in functions returning void and an empty fixture would make the later checks
// meaningless.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        qFatal("cannot encode %s", format);
    }
    return bytes;
}

// 3 x 2: orange, white, blue above blue, white, orange.
QImage threeByTwo(QImage::Format format = QImage::Format_RGB32)
{
    QImage image(3, 2, format);
    const QRgb top[] = { qRgb(254, 51, 1), qRgb(255, 255, 255), qRgb(0, 0, 255) };
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, top[x]);
        // The lower row mirrors the upper one, so a reader that swaps the rows or reverses the
        // columns gives a different list of pixels.
        image.setPixel(x, 1, top[2 - x]);
    }
    return image;
}

// Noise compresses badly, so that cutting the file at a fraction cuts the pixel data.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed start value gives the same noise in each run.
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The product wraps at 32 bits, which unsigned arithmetic allows. Dropping the lowest
            // 8 bits below leaves 24 for the colour and sheds the weakest ones: the lowest bit
            // merely alternates.
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, state >> 8);
        }
    }
    return image;
}

QByteArray cut(const QByteArray &bytes, double fraction)
{
    return bytes.left(qsizetype(bytes.size() * fraction));
}

// A 4 x 2 GIF with a four-colour palette (orange, white, blue, green): pixels 0 1 2 3 above
// 3 2 1 0. The LZW data sends a clear code every two pixels, so every code has three bits.
QByteArray gif(const QByteArray &lzw)
{
    // The pixel data follows as a single block behind its one-byte length, so lzw may hold at most
    // 255 bytes. The last two bytes end the data and then the file; tests that chop the end rely
    // on that order.
    return QByteArray::fromHex("474946383961"
                               "0400"
                               "0200"
                               "81"
                               "00"
                               "00"
                               "fe3301"
                               "ffffff"
                               "0000ff"
                               "008000"
                               "2c"
                               "00000000"
                               "0400"
                               "0200"
                               "00"
                               "02")
           + char(lzw.size()) + lzw
           + QByteArray::fromHex("00"
                                 "3b");
}
// clear 0 1 clear 2 3 clear 3 2 clear 1 0 end
const QByteArray WholeLzw = QByteArray::fromHex("44a8716250");
// clear 0 1 clear 2 3 clear 3 2 end: two pixels short
const QByteArray ShortLzw = QByteArray::fromHex("44a8712a");

// A row of 8 pixels takes one byte, so four listed bytes make the picture whole and three leave it
// a row short. The closing brace is written in either case.
QByteArray xbm(int listedBytes)
{
    QByteArray text = "#define bar_width 8\n#define bar_height 4\n"
                      "static unsigned char bar_bits[] = {\n";
    for (int i = 0; i < listedBytes; ++i) {
        text += i % 2 == 0 ? " 0xff," : " 0x00,";
    }
    return text + " };\n";
}

// A JPEG written with its coefficients spread over several scans.
QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) {
        qFatal("cannot encode a progressive JPEG");
    }
    return bytes;
}

// Where the JPEG's nth scan (counted from 1) begins: the offset of its start-of-scan marker.
qsizetype startOfScan(const QByteArray &jpeg, int nth)
{
    // Starting at -1 makes the first search begin at offset 0, and a later one just behind the
    // marker found before. The scan asked for must exist: callers use the result as a length
    // without checking it.
    qsizetype at = -1;
    for (int i = 0; i < nth; ++i) {
        // Within a scan's compressed data JPEG puts a zero byte after a data byte 0xFF, so this
        // pair cannot turn up there by chance.
        at = jpeg.indexOf("\xff\xda", at + 1);
    }
    return at;
}

// A file's last line break carries no pixel, and a text format's own end ("};") is the mark
// that it is whole: text fixtures end there, so that every shorter cut loses something.
QByteArray withoutFinalLineBreak(const QByteArray &bytes)
{
    QByteArray text = bytes;
    while (text.endsWith('\n')) {
        text.chop(1);
    }
    return text;
}

// A 1-bit PNG of exactly the pixel limit: a few kilobytes, 8 MB decoded, 256 MB at 32 bits.
QByteArray largestOneBitPng()
{
    // 8192 * 8192 is 67108864, the count named when a picture with too many pixels is refused, so
    // this one is still allowed. The uniform fill is what keeps the file small.
    QImage image(8192, 8192, QImage::Format_Mono);
    image.fill(0);
    return encoded(image, "PNG");
}

// What one read came to. After load() exactly one of the two members is set; a default-made
// Outcome has neither.
struct Outcome
{
    std::optional<ScalePicture> picture;
    std::optional<PictureError> error;
};

// Takes the read as a function because it has to run inside the try block; a picture passed as an
// argument would throw before load() is entered. Only PictureError is caught, so another exception
// still breaks the test.
Outcome load(const std::function<ScalePicture()> &read)
{
    try {
        return { read(), std::nullopt };
    } catch (const PictureError &error) {
        return { std::nullopt, error };
    }
}

} // namespace

class tst_PictureLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void reads_data();
    void reads();
    void refusesWhatCannotBeDecodedWhole_data();
    void refusesWhatCannotBeDecodedWhole();
    void cannotOpen_data();
    void cannotOpen();
    void relativePathIsShownInFullInTheWindow();
    void bytesWithoutAName();
    void deviceReadsLikeAFile();
    void decoderWarnings_data();
    void decoderWarnings();
    void everyCutIsRefused_data();
    void everyCutIsRefused();
    void damagedXpmIsRefused_data();
    void damagedXpmIsRefused();
    void endlessFileIsReadUpToTheLimit_data();
    void endlessFileIsReadUpToTheLimit();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void fileNamedByItsBytes();
    void outOfMemoryIsAnErrorOfItsOwn();
    void transparencyIsShownOverWhite();

private:
    QString write(const QString &name, const QByteArray &bytes);

    // Optional so that init() can destroy the old directory and make a new one in its place, as a
    // QTemporaryDir cannot be copied. Destroying it also removes the files in it.
    std::optional<QTemporaryDir> m_dir;
};

// Qt Test finds this slot by its name. The fresh directory lets rows reuse figure.dat and
// figure.png, and the missing-file row of cannotOpen() depends on it.
void tst_PictureLoader::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

// Returns the full path. The file is closed, and so flushed, when QFile goes out of scope at the
// return, before a caller can read it.
QString tst_PictureLoader::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void tst_PictureLoader::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    // Every pixel, top row first.
    QTest::addColumn<QList<int>>("pixels");
    // Stored with loss: only a JPEG.
    QTest::addColumn<bool>("lossy");

    const QList<int> threeByTwoPixels{ Orange, White, Blue, Blue, White, Orange };
    QTest::newRow("PNG") << encoded(threeByTwo(), "PNG") << QSize(3, 2) << threeByTwoPixels
                         << false;
    QTest::newRow("BMP") << encoded(threeByTwo(), "BMP") << QSize(3, 2) << threeByTwoPixels
                         << false;
    QTest::newRow("PPM") << encoded(threeByTwo(), "PPM") << QSize(3, 2) << threeByTwoPixels
                         << false;
    // 257 times an 8-bit value is the same value in 16 bits.
    QImage deep(2, 1, QImage::Format_RGBX64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(254 * 257, 51 * 257, 1 * 257));
    deep.setPixelColor(1, 0, QColor::fromRgba64(65535, 65535, 65535));
    QTest::newRow("16-bit PNG") << encoded(deep, "PNG") << QSize(2, 1)
                                << QList<int>{ Orange, White } << false;
    // Transparency is dropped, not blended: every pixel reads as its stored colour.
    QImage seeThrough(2, 1, QImage::Format_ARGB32);
    // ARGB32 keeps the colour even at alpha 0; a premultiplied format would store black here and
    // the orange would be lost.
    seeThrough.setPixel(0, 0, qRgba(254, 51, 1, 0));
    seeThrough.setPixel(1, 0, qRgba(0, 0, 255, 128));
    QTest::newRow("PNG with transparency")
            << encoded(seeThrough, "PNG") << QSize(2, 1) << QList<int>{ Orange, Blue } << false;
    // JPEG stores samples relative to 128, so a flat grey of 128 survives exactly and its pixels
    // can be compared for equality although the format is lossy.
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    QTest::newRow("JPEG") << encoded(grey, "JPEG", 100) << QSize(16, 16) << QList<int>(256, Grey)
                          << true;
    // 45644 of 65535 is 177.6 of 255: 178 in every format, PNG and greymap alike.
    constexpr int Grey178 = 178 * 65793;
    QImage deepGrey(1, 1, QImage::Format_Grayscale16);
    *reinterpret_cast<quint16 *>(deepGrey.scanLine(0)) = 45644;
    // Multiplying a grey level by 65793, which is 1 + 256 + 65536, puts it into all three
    // channels. Cutting off the fraction of 177.6 would give 177 and fail here.
    QTest::newRow("16-bit grey PNG")
            << encoded(deepGrey, "PNG") << QSize(1, 1) << QList<int>{ Grey178 } << false;
    QTest::newRow("16-bit greymap") << QByteArray("P5\n1 1\n65535\n\xb2\x4c", 15) << QSize(1, 1)
                                    << QList<int>{ Grey178 } << false;
    QTest::newRow("16-bit plain greymap") << QByteArray("P2\n1 1\n65535\n45644\n") << QSize(1, 1)
                                          << QList<int>{ Grey178 } << false;
    // The explicit length matters: the data holds zero bytes, and a QByteArray made from the
    // literal alone would end at the first. The three samples become red 178, green 0 and blue
    // 255.
    QTest::newRow("16-bit pixmap") << QByteArray("P6\n1 1\n65535\n\xb2\x4c\x00\x00\xff\xff", 19)
                                   << QSize(1, 1) << QList<int>{ 178 + 255 * 65536 } << false;
    // 500 of 1000 is 127.5 of 255, which rounds up; 100 of 200 likewise.
    QTest::newRow("greymap of maximum 1000")
            << QByteArray("P5\n2 1\n1000\n\x01\xf4\x03\xe7", 16) << QSize(2, 1)
            << QList<int>{ 128 * 65793, White } << false;
    QTest::newRow("plain pixmap of maximum 200")
            << QByteArray("P3 1 1 200 100 0 200\n") << QSize(1, 1)
            << QList<int>{ 128 + 255 * 65536 } << false;
    QTest::newRow("GIF") << gif(WholeLzw) << QSize(4, 2)
                         << QList<int>{ Orange, White, Blue, Green, Green, Blue, White, Orange }
                         << false;
    // xbm() fills rows 0 and 2 with set bits and leaves rows 1 and 3 clear. A set bit is black in
    // XBM, so each 16 pixels are 8 black, then 8 white.
    QList<int> stripes;
    for (int i = 0; i < 32; ++i) {
        stripes.append(i % 16 < 8 ? 0 : White);
    }
    QTest::newRow("XBM") << xbm(4) << QSize(8, 4) << stripes << false;
}

void tst_PictureLoader::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QList<int>, pixels);
    QFETCH(bool, lossy);

    // Named .dat: the content decides the format, never the name.
    const ScalePicture picture = readPictureFile(write(QStringLiteral("figure.dat"), bytes));
    QCOMPARE(QSize(picture.width(), picture.height()), size);
    QList<int> read;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            read.append(picture.pixel(x, y));
        }
    }
    QCOMPARE(read, pixels);
    // One past the right edge has to be reported as no pixel, not run on into the next row.
    QCOMPARE(picture.pixel(size.width(), 0), -1);
    QCOMPARE(picture.isLossy(), lossy);
    // The copy blended over white must keep the mark, or a JPEG would pass for exact afterwards.
    QCOMPARE(picture.overWhite().isLossy(), lossy);
}

// Each row pairs damaged bytes with the cause expected in brackets on the command line. The cause
// shows which check stopped the file, not just that one did.
void tst_PictureLoader::refusesWhatCannotBeDecodedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");

    const QByteArray png = encoded(noise(64, 64), "PNG");
    const QByteArray jpeg = encoded(noise(64, 64), "JPEG", 90);
    const QByteArray bmp = encoded(noise(64, 64), "BMP");
    QTest::newRow("PNG cut off in its pixel data")
            << cut(png, 0.6) << QStringLiteral("Unable to read image data");
    QTest::newRow("JPEG cut off in its pixel data")
            << cut(jpeg, 0.6) << QStringLiteral("Corrupt JPEG data: premature end of data segment");
    // Even at one byte a pixel, 64 x 64 pixels take 4096 bytes, so a cut at 3000 falls short in
    // the pixel data.
    QTest::newRow("BMP cut off after a few thousand bytes")
            << bmp.left(3000) << QStringLiteral("pixel data ends before the end of the bitmap");
    // Four bytes fewer means no trailer, no end of data and only three of the five LZW bytes.
    QTest::newRow("GIF cut off in its pixel data")
            << gif(WholeLzw).chopped(4)
            << QStringLiteral("GIF file ends before its first image does");
    // This data closes with a proper end code and the file has its trailer, so the pixel count is
    // what betrays the gap: 6 where 4 * 2 = 8 are due.
    QTest::newRow("GIF whose pixel data ends early")
            << gif(ShortLzw) << QStringLiteral("GIF image data ends after 6 of 8 pixels");
    QTest::newRow("GIF with a code not yet in its table")
            << gif(QByteArray::fromHex("c401")) << QStringLiteral("GIF image data is corrupt");
    // The text before the byte list is 77 characters long, so the cut at 80 leaves just the start
    // of the first entry.
    QTest::newRow("XBM cut off") << xbm(4).left(80)
                                 << QStringLiteral("XBM data ends before its closing brace");
    // Here the brace is present and the count is what fails: four rows of one byte each need 4.
    QTest::newRow("XBM listing too few bytes")
            << xbm(3) << QStringLiteral("XBM data lists 3 of 4 bytes");
    const QByteArray progressive = progressiveJpeg(noise(64, 64));
    const QByteArray baseline = encoded(noise(64, 64), "JPEG", 90);
    // The end marker is two bytes long. Without it nothing proves that the scan is over, even
    // though no pixel data is missing.
    QTest::newRow("JPEG without its end marker")
            << baseline.chopped(2) << QStringLiteral("JPEG data ends inside scan 1");
    // The cut falls exactly between two scans: the first one is complete, so the missing end
    // marker is what gives the file away.
    QTest::newRow("progressive JPEG cut at the start of its second scan")
            << progressive.left(startOfScan(progressive, 2))
            << QStringLiteral("JPEG data ends before its end-of-image marker");
    // With three components the scan header is 14 bytes long: marker 2, length 2, count 1, 3 * 2
    // for the components and 3 more. A cut at offset 13 drops its last byte.
    QTest::newRow("baseline JPEG cut inside its scan header")
            << baseline.left(startOfScan(baseline, 1) + 13)
            << QStringLiteral("JPEG data ends before its end-of-image marker");
    // The end marker is put back by hand, so the file looks finished. Finding the loss takes a
    // look at what the scans delivered for each component.
    QTest::newRow("progressive JPEG ending after its first scan")
            << progressive.left(startOfScan(progressive, 2)) + "\xff\xd9"
            << QStringLiteral("JPEG data lacks scans of component 1");
    // The pixels are whole here; the two lost bytes belong to the checksum of the end chunk.
    QTest::newRow("PNG cut inside its end chunk")
            << encoded(threeByTwo(), "PNG").chopped(2)
            << QStringLiteral("PNG data ends before its end chunk");
    // All eight pixels are present, yet the file is refused: the trailer is its last byte and the
    // sign that nothing was cut.
    QTest::newRow("GIF without its trailer")
            << gif(WholeLzw).chopped(1) << QStringLiteral("GIF file ends before its trailer");
    // With nothing after it, 20 could be the start of 200. A space or line break behind the number
    // would settle it.
    QTest::newRow("plain greymap whose last number may be cut")
            << QByteArray("P2 2 1 255 10 20")
            << QStringLiteral("plain data may end inside its last number");
    // The only sample is 0x0A, which is also a line break. Just one whitespace byte may be skipped
    // after the maximum, otherwise the message would count 0 samples and not 1.
    QTest::newRow("raw greymap one sample short")
            << QByteArray("P5 2 1 255\n\x0a")
            << QStringLiteral("pixel data ends after 1 of 2 samples");
    QTest::newRow("greymap sample above its maximum")
            << QByteArray("P2 1 1 100 101\n") << QStringLiteral("sample 101 above the maximum 100");
    QTest::newRow("text") << QByteArray("a colour bar, somewhere\n")
                          << QStringLiteral("Unsupported image format");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty file");
    // 30000 * 30000 is 900 million. The file has no pixel data at all, so the cause shows that the
    // size is checked before missing data is noticed.
    QTest::newRow("header claiming too many pixels")
            << QByteArray("P6\n30000 30000\n255\n") << QStringLiteral("more than 67108864 pixels");
}

void tst_PictureLoader::refusesWhatCannotBeDecodedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);

    const QString path = write(QStringLiteral("figure.dat"), bytes);
    const Outcome outcome = load([&] { return readPictureFile(path); });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), PictureError::Kind::InvalidPicture);
    QCOMPARE(outcome.error->windowMessage(), QStringLiteral("Bitmap ist ungültig"));
    // The window's text is the same for every row; path and cause appear on the command line.
    QCOMPARE(outcome.error->message(), QStringLiteral("Bitmap ist ungültig"));
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("%1: not a valid picture (%2)").arg(path, cause));
}

// The kind tells cannotOpen() what to place at the path before reading it; a missing file needs
// nothing.
void tst_PictureLoader::cannotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");

    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain
    // blocking open would hang the test.
    QTest::newRow("FIFO, which would block") << "fifo"
                                             << "not a regular file";
    QTest::newRow("link to nowhere") << "dangling"
                                     << "No such file or directory";
}

void tst_PictureLoader::cannotOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);

    const QString path = m_dir->filePath(QStringLiteral("figure.png"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("dangling")) {
        // gone.png is never created, so the link itself exists but opening it fails as for a
        // missing file.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.png")), path));
    }

    const Outcome outcome = load([&] { return readPictureFile(path); });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), PictureError::Kind::CannotOpen);
    QCOMPARE(outcome.error->windowMessage(),
             QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(path));
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("Cannot open %1: %2").arg(path, cause));
}

void tst_PictureLoader::relativePathIsShownInFullInTheWindow()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const Outcome outcome = load([] { return readPictureFile(QStringLiteral("absent.png")); });
    // The working directory belongs to the whole process, so it is put back before the outcome is
    // checked: a failing QVERIFY returns at once and would leave later tests in a directory that
    // gets deleted.
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(outcome.error);
    // The window gets the absolute path, the command line the name as it was given.
    QCOMPARE(outcome.error->windowMessage(),
             QStringLiteral("Datei %1 kann nicht geöffnet werden")
                     .arg(m_dir->filePath(QStringLiteral("absent.png"))));
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("Cannot open absent.png: No such file or directory"));
}

void tst_PictureLoader::bytesWithoutAName()
{
    const ScalePicture picture = decodePicture(encoded(threeByTwo(), "PNG"));
    QCOMPARE(picture.pixel(2, 0), Blue);

    const Outcome outcome = load([] { return decodePicture(gif(ShortLzw)); });
    QVERIFY(outcome.error);
    // Without a file there is no path to report. forPath() can supply one later, as the
    // out-of-memory test does.
    QCOMPARE(outcome.error->path(), QString());
    QCOMPARE(outcome.error->cause(), QStringLiteral("GIF image data ends after 6 of 8 pixels"));

    // Only bitmaps, with the replacement picture's rules: a PNG is refused, nothing is empty.
    QCOMPARE(load([] {
                 return decodePicture(encoded(threeByTwo(), "PNG"), PictureFormats::BitmapOnly);
             }).error->windowMessage(),
             QStringLiteral("Bitmap ist ungültig"));
    // Under BitmapOnly, empty input is a picture of height 0 and no error, whereas
    // readPictureFile() refuses an empty file.
    QCOMPARE(decodePicture(QByteArray(), PictureFormats::BitmapOnly).height(), 0);
}

void tst_PictureLoader::deviceReadsLikeAFile()
{
    // QBuffer works on this array through a pointer and does not copy it, so the array has to
    // outlive the buffer.
    QByteArray bytes = encoded(threeByTwo(), "PNG");
    QBuffer whole(&bytes);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QCOMPARE(readPictureDevice(whole, QStringLiteral("standard input")).pixel(0, 1), Blue);

    QByteArray cutBytes = cut(encoded(noise(64, 64), "JPEG", 90), 0.6);
    QBuffer cutOff(&cutBytes);
    QVERIFY(cutOff.open(QIODevice::ReadOnly));
    const Outcome outcome =
            load([&] { return readPictureDevice(cutOff, QStringLiteral("standard input")); });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("standard input: not a valid picture "
                            "(Corrupt JPEG data: premature end of data segment)"));
}

// The flag separates warnings that mean lost or undecodable pixel data from those that leave the
// pixels complete, such as surplus bytes or an odd colour profile.
void tst_PictureLoader::decoderWarnings_data()
{
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("missingData");

    QTest::newRow("JPEG data ends inside a segment")
            << "Corrupt JPEG data: premature end of data segment" << true;
    QTest::newRow("JPEG file ends") << "Premature end of JPEG file" << true;
    QTest::newRow("JPEG data undecodable") << "Corrupt JPEG data: bad Huffman code" << true;
    QTest::newRow("JPEG restart marker lost")
            << "Corrupt JPEG data: found marker 0xd9 instead of RST3" << true;
    QTest::newRow("PNG data short") << "libpng error: Not enough image data" << true;
    QTest::newRow("bytes after the JPEG's data")
            << "Corrupt JPEG data: 1 extraneous bytes before marker 0xd9" << false;
    QTest::newRow("PNG colour profile")
            << "libpng warning: iCCP: known incorrect sRGB profile" << false;
}

void tst_PictureLoader::decoderWarnings()
{
    QFETCH(QString, warning);
    QFETCH(bool, missingData);
    QCOMPARE(warnsOfMissingData(warning), missingData);
}

void tst_PictureLoader::everyCutIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    // Noise, so that no cut falls into a run that a decoder could fill in unnoticed.
    const QImage picture = noise(5, 4);
    const QImage twoTone = picture.convertToFormat(QImage::Format_Mono);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("PNG") << encoded(picture, "PNG") << QSize(5, 4);
    QTest::newRow("baseline JPEG") << encoded(picture, "JPEG", 90) << QSize(5, 4);
    QTest::newRow("progressive JPEG") << progressiveJpeg(picture) << QSize(5, 4);
    QTest::newRow("GIF") << gif(WholeLzw) << QSize(4, 2);
    QTest::newRow("BMP") << encoded(picture, "BMP") << QSize(5, 4);
    QTest::newRow("ICO") << encoded(picture, "ICO") << QSize(5, 4);
    QTest::newRow("PBM") << encoded(twoTone, "PBM") << QSize(5, 4);
    QTest::newRow("PGM") << encoded(grey, "PGM") << QSize(5, 4);
    QTest::newRow("PPM") << encoded(picture, "PPM") << QSize(5, 4);
    QTest::newRow("16-bit PGM") << QByteArray("P5\n2 1\n65535\n\xb2\x4c\x10\x01", 17)
                                << QSize(2, 1);
    // One digit per sample: a plain bitmap's last sample cannot lose digits.
    QTest::newRow("plain PBM") << QByteArray("P1\n3 2\n0 1 0\n1 1 0") << QSize(3, 2);
    // The closing line break counts here: without it 37 could be the start of a longer number, so
    // a cut that drops nothing but the break has to be refused as well.
    QTest::newRow("plain PGM") << QByteArray("P2\n3 1\n255\n10 200 37\n") << QSize(3, 1);
    QTest::newRow("plain PPM") << QByteArray("P3\n1 2\n255\n254 51 1\n0 0 255\n") << QSize(1, 2);
    QTest::newRow("XBM") << withoutFinalLineBreak(encoded(twoTone, "XBM")) << QSize(5, 4);
    QTest::newRow("XPM") << withoutFinalLineBreak(encoded(picture, "XPM")) << QSize(5, 4);
}

void tst_PictureLoader::everyCutIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    // The uncut bytes must decode first; otherwise refusing the shorter ones would prove nothing.
    const ScalePicture whole = decodePicture(bytes);
    QCOMPARE(QSize(whole.width(), whole.height()), size);
    QList<qsizetype> accepted;
    // Tries each length from one byte to one short of the whole. Length 0 is left to the row for
    // an empty file.
    for (qsizetype length = 1; length < bytes.size(); ++length) {
        const Outcome outcome = load([&] { return decodePicture(bytes.left(length)); });
        if (!outcome.error) {
            // Accepted cuts are gathered and not reported at once, so a failure shows how many
            // there are and where they begin.
            accepted.append(length);
        } else {
            QCOMPARE(outcome.error->kind(), PictureError::Kind::InvalidPicture);
        }
    }
    // value(0) gives 0 for an empty list, so the message can be put together even when no cut was
    // accepted.
    QVERIFY2(accepted.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 cuts accepted, the first after %3 bytes")
                                .arg(accepted.size())
                                .arg(bytes.size() - 1)
                                .arg(accepted.value(0))));
}

void tst_PictureLoader::damagedXpmIsRefused_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("cause");

    // The rows of a 3 x 2 XPM of one character per pixel and the colours a (orange), b (white).
    QTest::newRow("row shorter than the width")
            << QByteArray("\"abb\",\n\"ba\"")
            << QStringLiteral("XPM row 2 has 2 characters instead of 3");
    // The header promises one character per pixel, so a row of width 3 has 3 characters. Taking
    // the first 3 of these 6 would give a wrong picture without any error.
    QTest::newRow("two characters per pixel in the rows")
            << QByteArray("\"aabbaa\",\n\"bbaabb\"")
            << QStringLiteral("XPM row 1 has 6 characters instead of 3");
    // The header defines only a and b, so c has no colour to stand for.
    QTest::newRow("pixel without a colour")
            << QByteArray("\"abb\",\n\"bcb\"")
            << QStringLiteral("XPM row 2 has a pixel without a colour");
}

void tst_PictureLoader::damagedXpmIsRefused()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, cause);

    const QByteArray head = "/* XPM */\nstatic char *bar[] = {\n\"3 2 2 1\",\n\"a c #FE3301\",\n"
                            "\"b c #FFFFFF\",\n";
    // Good rows behind the same head must decode, so the refusal further down is due to the rows.
    const ScalePicture whole = decodePicture(head + "\"abb\",\n\"bab\"};\n");
    QCOMPARE(whole.pixel(0, 0), Orange);
    QCOMPARE(whole.pixel(1, 1), Orange);
    QCOMPARE(whole.pixel(2, 1), White);

    const Outcome outcome = load([&] { return decodePicture(head + rows + "};\n"); });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), PictureError::Kind::InvalidPicture);
    QCOMPARE(outcome.error->cause(), cause);
}

void tst_PictureLoader::endlessFileIsReadUpToTheLimit_data()
{
    QTest::addColumn<bool>("asReplacement");

    QTest::newRow("named on its own") << false;
    QTest::newRow("as the replacement picture, through a link") << true;
}

void tst_PictureLoader::endlessFileIsReadUpToTheLimit()
{
    QFETCH(bool, asReplacement);

    // It claims to hold nothing, and reading it never ends.
    const QString endless = QStringLiteral("/proc/self/pagemap");
    // A reader that believed the reported size would take the file for empty; one that read on
    // without a limit would fill the memory.
    QString path = endless;
    if (asReplacement) {
        path = m_dir->filePath(replacementFileName());
        QVERIFY(QFile::link(endless, path));
    }
    const Outcome outcome = load([&] {
        // Both calls should throw, so the dereference is not reached when the test passes.
        return asReplacement ? *loadReplacementPicture(m_dir->path()) : readPictureFile(path);
    });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), PictureError::Kind::InvalidPicture);
    QCOMPARE(outcome.error->windowMessage(), QStringLiteral("Bitmap ist ungültig"));
    // The path in the message is the link's own, not that of its target. 268500992 bytes are 256
    // MiB and 64 KiB.
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("%1: not a valid picture (more than 268500992 bytes)").arg(path));
    // One copy of the input at its limit takes about a quarter of this 1 GiB, so holding it
    // several times over fails here.
    QVERIFY2(peakMemory() < qint64(1) << 30, QByteArray::number(peakMemory()));
}

void tst_PictureLoader::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readable");

    QTest::newRow("UTF-8") << QByteArray("Skal\xc3\xa4.png") << QStringLiteral("Skalä.png");
    QTest::newRow("Latin-1") << QByteArray("Skal\xe4.png") << QStringLiteral("Skal\\xE4.png");
    // Replacing both bytes by one and the same mark would make names like this indistinguishable;
    // the escapes keep them apart.
    QTest::newRow("Latin-1 e-acute and e-grave stay apart")
            << QByteArray("out\xe9\xe8.bmp") << QStringLiteral("out\\xE9\\xE8.bmp");
    // The literal is split before b because a hex escape takes in all hex digits that follow, and
    // b is one. C0 AF is a two-byte form of the slash that UTF-8 forbids, so its bytes are kept
    // singly and no slash appears.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << QStringLiteral("a\\xC0\\xAFb");
    // These three bytes would encode U+D800, half of a surrogate pair, which UTF-8 does not allow,
    // so each byte is kept by itself.
    QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xED\\xA0\\x80");
    QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x8e\xa8") << QStringLiteral("🎨");
    // Its second half, DC80, is where the byte 0x80 is kept.
    QTest::newRow("four-byte character ending like a kept byte")
            << QByteArray("\xf0\x9f\x92\x80.bmp") << QStringLiteral("💀.bmp");
    // E2 announces a character of three bytes, but the third is missing, so the two present are
    // shown as escapes.
    QTest::newRow("character cut short")
            << QByteArray("x\xe2\x82") << QStringLiteral("x\\xE2\\x82");
}

void tst_PictureLoader::namesThatAreNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readable);

    const QString name = decodeFileName(bytes);
    // The way back to bytes has to be exact, because the system finds a file by them; the readable
    // form serves the messages.
    QCOMPARE(encodeFileName(name), bytes);
    QCOMPARE(readableFileName(name), readable);
}

void tst_PictureLoader::fileNamedByItsBytes()
{
    const QByteArray png = encoded(threeByTwo(), "PNG");
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/Skal\xe4.png";
    // Uses the system call because QFile takes its name as a QString and would encode it anew, so
    // the byte 0xE4 might not reach the disk. O_EXCL makes the call fail if the name already
    // exists.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, png.constData(), size_t(png.size())), ssize_t(png.size()));
    ::close(descriptor);

    QCOMPARE(readPictureFile(decodeFileName(name)).pixel(2, 0), Blue);

    // Another name that Qt would turn into the same text is another file, here a missing one.
    const QString other = decodeFileName(QFile::encodeName(m_dir->path()) + "/Skal\xe5.png");
    const Outcome outcome = load([&] { return readPictureFile(other); });
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("Cannot open %1/Skal\\xE5.png: No such file or directory")
                     .arg(m_dir->path()));
    QCOMPARE(
            outcome.error->windowMessage(),
            QStringLiteral("Datei %1/Skal\\xE5.png kann nicht geöffnet werden").arg(m_dir->path()));
}

void tst_PictureLoader::outOfMemoryIsAnErrorOfItsOwn()
{
    if (UnderAddressSanitizer) {
        QSKIP("AddressSanitizer ends the program where an allocation fails");
    }
    // Built, and decoded once, before the limit is set: the picture is acceptable as such, so the
    // later failure is down to memory.
    const QByteArray png = largestOneBitPng();
    // Decoding needs 8 MB; the conversion to 32 bits a quarter of a gigabyte more.
    QCOMPARE(decodePicture(png).width(), 8192);
    Outcome outcome;
    {
        // 128 MiB lies between the 8 MiB of one-bit pixels and the 256 MiB of their 32-bit copy,
        // so the conversion is the step that fails. The block confines the limit to the decoding,
        // since the checks after it allocate too.
        const AddressSpaceLimit limit(qint64(128) << 20);
        outcome = load([&] { return decodePicture(png); });
    }
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), PictureError::Kind::OutOfMemory);
    QCOMPARE(outcome.error->windowMessage(), QStringLiteral("Zu wenig Arbeitsspeicher"));
    QCOMPARE(outcome.error->forPath(QStringLiteral("figure.png")).commandLineMessage(),
             QStringLiteral("figure.png: not enough memory for the picture"));
}

void tst_PictureLoader::transparencyIsShownOverWhite()
{
    // A figure saved with a transparent background: its pixels read as stored, alpha dropped;
    // shown over white, the see-through ones blend with white by their alpha.
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 0, 128));
    image.setPixel(2, 0, qRgba(200, 100, 50, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(image.save(&buffer, "PNG"));

    const ScalePicture picture = decodePicture(bytes);
    QCOMPARE(picture.pixel(0, 0), colorValue(0, 0, 0));
    QCOMPARE(picture.pixel(1, 0), colorValue(0, 0, 0));
    const ScalePicture shown = picture.overWhite();
    QCOMPARE(shown.width(), 3);
    QCOMPARE(shown.pixel(0, 0), colorValue(255, 255, 255));
    // Black at alpha 128 over white gives 255 - 128 = 127 in each channel; at alpha 0 only the
    // white is left.
    QCOMPARE(shown.pixel(1, 0), colorValue(127, 127, 127));
    QCOMPARE(shown.pixel(2, 0), colorValue(200, 100, 50));
    QCOMPARE(shown.pixel(3, 0), NoPixel);

    // An opaque picture is shown as it is, even one stored with an alpha channel.
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    // Column 2 already had alpha 255, so now all three pixels are opaque while the format stays
    // ARGB32.
    image.setPixel(1, 0, qRgba(40, 50, 60, 255));
    const ScalePicture opaque(image);
    QCOMPARE(opaque.overWhite().image(), opaque.image());
}

// Runs with a QCoreApplication and so needs no display; QImage works without a GUI application.
QTEST_GUILESS_MAIN(tst_PictureLoader)
#include "tst_pictureloader.moc"
