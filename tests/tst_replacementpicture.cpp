/*
 * Checks how a replacement picture is loaded from a directory, using bitmaps assembled byte by
 * byte so that each header field and pixel is known exactly. Each test puts something under the
 * name the loader looks for, inside a temporary directory of its own, then calls the loader on
 * that directory. Three outcomes are told apart: no value when there is nothing to use, a picture
 * whose size and pixel values are compared, or a failure whose message is compared.
 */
#include "failure.h"
#include "replacementpicture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// Writes little-endian fields into a growing byte array.
class Bytes
{
public:
    Bytes &u8(int value)
    {
        m_data.append(char(value));
        return *this;
    }
    Bytes &u16(int value)
    {
        // Low byte first, so 0x1234 is written as 34 12; u32() splits into halves the same way.
        return u8(value & 0xFF).u8((value >> 8) & 0xFF);
    }
    Bytes &u32(qint64 value)
    {
        return u16(int(value & 0xFFFF)).u16(int((value >> 16) & 0xFFFF));
    }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

constexpr int InfoHeaderSize = 40;

// A bottom-up bitmap with a 40-byte header. Rows are given top row first, each as the bytes of
// its pixels before padding.
QByteArray bitmap(int width, int height, int bitsPerPixel, const QList<QByteArray> &topDownRows,
                  const QList<QRgb> &palette = {})
{
    QByteArray pixels;
    // Bitmap rows are stored bottom row first, so the given list is walked backwards.
    for (auto row = topDownRows.crbegin(); row != topDownRows.crend(); ++row) {
        QByteArray padded = *row;
        // Each stored row must fill a multiple of four bytes: three 8-bit pixels take 4 bytes, two
        // 24-bit pixels take 8 instead of 6.
        while (padded.size() % 4 != 0) {
            padded.append('\0');
        }
        pixels.append(padded);
    }
    // Pixels follow the 14-byte file header, the info header and four bytes per palette entry: 54
    // without a palette, 66 with three colours.
    const int offset = 14 + InfoHeaderSize + 4 * int(palette.size());
    Bytes bytes;
    bytes.u8('B').u8('M').u32(offset + pixels.size()).u32(0).u32(offset);
    bytes.u32(InfoHeaderSize).u32(width).u32(height).u16(1).u16(bitsPerPixel).u32(0)
            .u32(pixels.size()).u32(2835).u32(2835).u32(palette.size()).u32(0);
    for (const QRgb color : palette) {
        // Palette entries are stored blue, green, red and a spare byte, the reverse of the qRgb()
        // argument order.
        bytes.u8(qBlue(color)).u8(qGreen(color)).u8(qRed(color)).u8(0);
    }
    return bytes.data() + pixels;
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Overwrites the width (byte 18) and height (byte 22) of a valid bitmap, while the pixel data
// stays that of a single pixel.
QByteArray headerClaiming(qint64 width, qint64 height)
{
    QByteArray bytes = bitmap(1, 1, 24, { QByteArray(3, '\0') });
    qToLittleEndian<qint32>(qint32(width), bytes.data() + 18);
    qToLittleEndian<qint32>(qint32(height), bytes.data() + 22);
    return bytes;
}

} // namespace

class tst_ReplacementPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no file is left over from
    // an earlier case.
    void init();

    void absentFileKeepsTheBuiltInPicture();
    void directoryOfThatNameIsIgnored();
    void danglingLinkIsIgnored();
    void readsPaletteColoursExactly();
    void dropsAlphaInsteadOfBlending();
    void tallerPictureGivesItsOwnHeight();
    void topDownBitmapKeepsItsRowOrder();
    void zeroByteFileIsAnEmptyPicture();
    void invalidFiles_data();
    void invalidFiles();
    void fifoIsNotOpened();

private:
    QString write(const QByteArray &bytes);

    // Assigning a new directory deletes the previous one along with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ReplacementPicture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_ReplacementPicture::write(const QByteArray &bytes)
{
    const QString path = m_dir->filePath(replacementFileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        // QVERIFY returns without a value, which a function returning QString cannot do, so a
        // failed write ends the program instead.
        qFatal("cannot write the test picture");
    }
    return path;
}

void tst_ReplacementPicture::absentFileKeepsTheBuiltInPicture()
{
    QVERIFY(!loadReplacementPicture(m_dir->path()).has_value());
}

void tst_ReplacementPicture::directoryOfThatNameIsIgnored()
{
    QVERIFY(QDir(m_dir->path()).mkdir(replacementFileName()));
    QVERIFY(!loadReplacementPicture(m_dir->path()).has_value());
}

void tst_ReplacementPicture::danglingLinkIsIgnored()
{
    // The link's target is never created, so the name exists in the directory but leads nowhere.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.bmp")),
                        m_dir->filePath(replacementFileName())));
    QVERIFY(!loadReplacementPicture(m_dir->path()).has_value());
}

void tst_ReplacementPicture::readsPaletteColoursExactly()
{
    const QList<QRgb> palette = { qRgb(1, 2, 3), qRgb(254, 51, 1), qRgb(255, 255, 255) };
    // The lengths are given explicitly because a zero byte would otherwise end the first row at
    // once.
    write(bitmap(3, 2, 8, { QByteArray("\x00\x01\x02", 3), QByteArray("\x02\x02\x01", 3) },
                 palette));

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    QCOMPARE(picture->width(), 3);
    QCOMPARE(picture->height(), 2);
    // A pixel value is red + 256 * green + 65536 * blue, so (254, 51, 1) gives 254 + 13056 + 65536
    // = 78846.
    QCOMPARE(picture->pixel(0, 0), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(picture->pixel(1, 0), 78846);
    QCOMPARE(picture->pixel(2, 0), 16777215);
    QCOMPARE(picture->pixel(2, 1), 78846);
    // One step beyond the right, lower and left edges gives -1, which no colour can equal.
    QCOMPARE(picture->pixel(3, 0), -1);
    QCOMPARE(picture->pixel(0, 2), -1);
    QCOMPARE(picture->pixel(-1, 0), -1);
    QCOMPARE(picture->seeThroughColor(), 16777215);
}

void tst_ReplacementPicture::dropsAlphaInsteadOfBlending()
{
    // Blue, green, red, alpha: a transparent orange and a half-transparent blue.
    write(bitmap(2, 1, 32, { QByteArray("\x01\x33\xFE\x00\xFF\x00\x00\x80", 8) }));

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    // Alpha 0 and alpha 0x80 must both leave the stored colour untouched: 78846 for the orange,
    // 255 * 65536 = 16711680 for the blue.
    QCOMPARE(picture->pixel(0, 0), 78846);
    QCOMPARE(picture->pixel(1, 0), 16711680);
}

void tst_ReplacementPicture::tallerPictureGivesItsOwnHeight()
{
    QList<QByteArray> rows(200, QByteArray(3, '\x7F'));
    write(bitmap(1, 200, 24, rows));

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    QCOMPARE(picture->height(), 200);
    QCOMPARE(picture->pixel(0, 199), 0x7F7F7F);
}

void tst_ReplacementPicture::topDownBitmapKeepsItsRowOrder()
{
    // Stored top row first: the first stored row (red) is row 0.
    QByteArray bytes = bitmap(1, 2, 24, { QByteArray("\xFF\x00\x00", 3), QByteArray("\x00\x00\xFF", 3) });
    // A negative height marks the rows as stored from the top. bitmap() has already put its last
    // given row, the red one, first in the data.
    qToLittleEndian<qint32>(-2, bytes.data() + 22);
    write(bytes);

    const auto picture = loadReplacementPicture(m_dir->path());
    QVERIFY(picture.has_value());
    QCOMPARE(picture->pixel(0, 0), 255);
    QCOMPARE(picture->pixel(0, 1), 16711680);
}

void tst_ReplacementPicture::zeroByteFileIsAnEmptyPicture()
{
    write(QByteArray());

    const auto picture = loadReplacementPicture(m_dir->path());
    // Unlike an absent file, an empty one does yield a picture, with no rows and -1 for every
    // value asked here.
    QVERIFY(picture.has_value());
    QCOMPARE(picture->height(), 0);
    QCOMPARE(picture->pixel(0, 0), -1);
    QCOMPARE(picture->seeThroughColor(), -1);
}

void tst_ReplacementPicture::invalidFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = bitmap(2, 2, 24, { QByteArray(6, '\x10'), QByteArray(6, '\x20') });
    QTest::newRow("PNG renamed to .bmp") << pngBytes();
    QTest::newRow("wrong signature") << QByteArray("XM") + valid.mid(2);
    QTest::newRow("signature only") << QByteArray("BM");
    // Ten bytes end inside the 14-byte file header; the 30 bytes of the next case end inside the
    // info header, which runs to byte 54.
    QTest::newRow("file header cut short") << valid.left(10);
    QTest::newRow("info header cut short") << valid.left(30);
    QTest::newRow("info header size zero") << [valid] {
        QByteArray bytes = valid;
        qToLittleEndian<quint32>(0, bytes.data() + 14);
        return bytes;
    }();
    QTest::newRow("zero width") << headerClaiming(0, 1);
    QTest::newRow("negative width") << headerClaiming(-5, 1);
    QTest::newRow("zero height") << headerClaiming(1, 0);
    QTest::newRow("huge dimensions") << headerClaiming(0x7FFFFFFF, 0x7FFFFFFF);
    // 100000 by 100000 is 10^10 pixels, more than 32 bits can count.
    QTest::newRow("huge top-down dimensions") << headerClaiming(100000, -100000);
}

void tst_ReplacementPicture::invalidFiles()
{
    QFETCH(QByteArray, bytes);
    write(bytes);

    QCOMPARE(failureOf([this] { loadReplacementPicture(m_dir->path()); }),
             QStringLiteral("Bitmap ist ungültig"));
}

void tst_ReplacementPicture::fifoIsNotOpened()
{
    const QString path = m_dir->filePath(replacementFileName());
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // loader that tried it would hang the test.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    QCOMPARE(failureOf([this] { loadReplacementPicture(m_dir->path()); }),
             QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(path));
}

QTEST_GUILESS_MAIN(tst_ReplacementPicture)
#include "tst_replacementpicture.moc"
