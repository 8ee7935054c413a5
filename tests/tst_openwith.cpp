#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A GIF of one see-through pixel: Qt reads GIF but does not write it.
const QByteArray OnePixelGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c000000000100010000020144003b");

// The values of one key of the menu entry's main group, split at ";".
QStringList entryList(const QString &key)
{
    QFile file(QStringLiteral(VELMORA_DESKTOP_ENTRY));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString prefix = key + QLatin1Char('=');
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return {};
}

} // namespace

// The menu entry offers the window for picture files ("Open with Velmora" in a file manager).
class tst_OpenWith : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheChosenFile();
    void offersOnlyTypesQtReads();
    void offersPictureFile_data();
    void offersPictureFile();
};

void tst_OpenWith::startsWithTheChosenFile()
{
    // %f: one local file, or nothing when started from the menu.
    QCOMPARE(entryList(QStringLiteral("Exec")), QStringList { QStringLiteral("velmora %f") });
}

void tst_OpenWith::offersOnlyTypesQtReads()
{
    const QStringList offered = entryList(QStringLiteral("MimeType"));
    QVERIFY(!offered.isEmpty());
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString &type : offered) {
        QVERIFY2(readable.contains(type.toLatin1()),
            qPrintable(QStringLiteral("%1 is offered but Qt cannot read it here").arg(type)));
    }
}

void tst_OpenWith::offersPictureFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");

    // Every format of the Qt GUI library's own readers, which the package depends on.
    QTest::newRow("PNG") << QStringLiteral("figure.png") << QByteArray("png");
    QTest::newRow("PNG without a suffix") << QStringLiteral("figure") << QByteArray("png");
    QTest::newRow("JPEG") << QStringLiteral("photo.jpg") << QByteArray("jpeg");
    QTest::newRow("JPEG with the long suffix") << QStringLiteral("photo.jpeg") << QByteArray("jpeg");
    QTest::newRow("Windows bitmap") << QStringLiteral("skalen erweitert.bmp") << QByteArray("bmp");
    QTest::newRow("GIF") << QStringLiteral("plot.gif") << QByteArray("gif");
    QTest::newRow("icon") << QStringLiteral("scale.ico") << QByteArray("ico");
    QTest::newRow("portable pixmap") << QStringLiteral("scale.ppm") << QByteArray("ppm");
    QTest::newRow("portable graymap") << QStringLiteral("scale.pgm") << QByteArray("pgm");
    QTest::newRow("portable bitmap") << QStringLiteral("scale.pbm") << QByteArray("pbm");
    QTest::newRow("X bitmap") << QStringLiteral("scale.xbm") << QByteArray("xbm");
    QTest::newRow("X pixmap") << QStringLiteral("scale.xpm") << QByteArray("xpm");
}

void tst_OpenWith::offersPictureFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(fileName);
    if (format == "gif") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(OnePixelGif), OnePixelGif.size());
    } else {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(QColor(0xFE, 0x33, 0x01));
        QImageWriter writer(path, format);
        QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
    }

    // A file manager offers the programs of the file's type and of the types it derives from.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QStringList offered = entryList(QStringLiteral("MimeType"));
    QStringList types = type.allAncestors();
    types.prepend(type.name());
    bool isOffered = false;
    for (const QString &name : std::as_const(types)) {
        isOffered = isOffered || offered.contains(name);
    }
    QVERIFY2(isOffered, qPrintable(QStringLiteral("%1 (%2) is not offered").arg(fileName, type.name())));

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
}

QTEST_GUILESS_MAIN(tst_OpenWith)
#include "tst_openwith.moc"
