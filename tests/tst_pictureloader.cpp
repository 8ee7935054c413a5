#include "completeness.h"
#include "pictureerror.h"
#include "pictureloader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

namespace {

constexpr int Orange = 78846; // red 254, green 51, blue 1
constexpr int White = 16777215;
constexpr int Blue = 16711680;
constexpr int Green = 32768; // green 128
constexpr int Grey = 8421504; // 128, 128, 128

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
        image.setPixel(x, 1, top[2 - x]);
    }
    return image;
}

// Noise compresses badly, so that cutting the file at a fraction cuts the pixel data.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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

QByteArray xbm(int listedBytes)
{
    QByteArray text = "#define bar_width 8\n#define bar_height 4\n"
                      "static unsigned char bar_bits[] = {\n";
    for (int i = 0; i < listedBytes; ++i) {
        text += i % 2 == 0 ? " 0xff," : " 0x00,";
    }
    return text + " };\n";
}

struct Outcome
{
    std::optional<ScalePicture> picture;
    std::optional<PictureError> error;
};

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

private:
    QString write(const QString &name, const QByteArray &bytes);

    std::optional<QTemporaryDir> m_dir;
};

void tst_PictureLoader::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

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

    const QList<int> threeByTwoPixels{ Orange, White, Blue, Blue, White, Orange };
    QTest::newRow("PNG") << encoded(threeByTwo(), "PNG") << QSize(3, 2) << threeByTwoPixels;
    QTest::newRow("BMP") << encoded(threeByTwo(), "BMP") << QSize(3, 2) << threeByTwoPixels;
    QTest::newRow("PPM") << encoded(threeByTwo(), "PPM") << QSize(3, 2) << threeByTwoPixels;
    // 257 times an 8-bit value is the same value in 16 bits.
    QImage deep(2, 1, QImage::Format_RGBX64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(254 * 257, 51 * 257, 1 * 257));
    deep.setPixelColor(1, 0, QColor::fromRgba64(65535, 65535, 65535));
    QTest::newRow("16-bit PNG") << encoded(deep, "PNG") << QSize(2, 1)
                                << QList<int>{ Orange, White };
    // Transparency is dropped, not blended: every pixel reads as its stored colour.
    QImage seeThrough(2, 1, QImage::Format_ARGB32);
    seeThrough.setPixel(0, 0, qRgba(254, 51, 1, 0));
    seeThrough.setPixel(1, 0, qRgba(0, 0, 255, 128));
    QTest::newRow("PNG with transparency")
            << encoded(seeThrough, "PNG") << QSize(2, 1) << QList<int>{ Orange, Blue };
    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    QTest::newRow("JPEG") << encoded(grey, "JPEG", 100) << QSize(16, 16) << QList<int>(256, Grey);
    QTest::newRow("JPEG without its end marker")
            << encoded(grey, "JPEG", 100).chopped(2) << QSize(16, 16) << QList<int>(256, Grey);
    QTest::newRow("GIF") << gif(WholeLzw) << QSize(4, 2)
                         << QList<int>{ Orange, White, Blue, Green, Green, Blue, White, Orange };
    QList<int> stripes;
    for (int i = 0; i < 32; ++i) {
        stripes.append(i % 16 < 8 ? 0 : White);
    }
    QTest::newRow("XBM") << xbm(4) << QSize(8, 4) << stripes;
}

void tst_PictureLoader::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QList<int>, pixels);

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
    QCOMPARE(picture.pixel(size.width(), 0), -1);
}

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
    QTest::newRow("BMP cut off after a few thousand bytes")
            << bmp.left(3000) << QStringLiteral("pixel data ends before the end of the bitmap");
    QTest::newRow("GIF cut off in its pixel data")
            << gif(WholeLzw).chopped(4)
            << QStringLiteral("GIF file ends before its first image does");
    QTest::newRow("GIF whose pixel data ends early")
            << gif(ShortLzw) << QStringLiteral("GIF image data ends after 6 of 8 pixels");
    QTest::newRow("GIF with a code not yet in its table")
            << gif(QByteArray::fromHex("c401")) << QStringLiteral("GIF image data is corrupt");
    QTest::newRow("XBM cut off") << xbm(4).left(80)
                                 << QStringLiteral("XBM data ends before its closing brace");
    QTest::newRow("XBM listing too few bytes")
            << xbm(3) << QStringLiteral("XBM data lists 3 of 4 bytes");
    QTest::newRow("text") << QByteArray("a colour bar, somewhere\n")
                          << QStringLiteral("Unsupported image format");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty file");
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
    QCOMPARE(outcome.error->message(), QStringLiteral("Bitmap ist ungültig"));
    QCOMPARE(outcome.error->commandLineMessage(),
             QStringLiteral("%1: not a valid picture (%2)").arg(path, cause));
}

void tst_PictureLoader::cannotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");

    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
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
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(outcome.error);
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
    QCOMPARE(outcome.error->path(), QString());
    QCOMPARE(outcome.error->cause(), QStringLiteral("GIF image data ends after 6 of 8 pixels"));

    // Only bitmaps, with the replacement picture's rules: a PNG is refused, nothing is empty.
    QCOMPARE(load([] {
                 return decodePicture(encoded(threeByTwo(), "PNG"), PictureFormats::BitmapOnly);
             }).error->windowMessage(),
             QStringLiteral("Bitmap ist ungültig"));
    QCOMPARE(decodePicture(QByteArray(), PictureFormats::BitmapOnly).height(), 0);
}

void tst_PictureLoader::deviceReadsLikeAFile()
{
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

QTEST_GUILESS_MAIN(tst_PictureLoader)
#include "tst_pictureloader.moc"
