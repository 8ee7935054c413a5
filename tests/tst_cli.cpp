/*
 * Runs velmora-sample as a child process and compares its standard output, standard error and exit
 * status with expected text, often byte for byte. Plain runs go through sample(), which takes the
 * display away; runs that need a pipe, a redirection or a memory limit hand the program to sh as
 * $0. initTestCase() fills one temporary folder with small pictures, sound and broken, and the
 * test rows name them, so it has to come first. Exit status 0 stands for success, 1 for output
 * that could not be written, and 2 for bad arguments or a picture that could not be read.
 */
#include "builtinpicture.h"
#include "colorvalue.h"
#include "replacementpicture.h"
#include "scalepicture.h"

#include "testprocess.h"
#include "testsupport.h"
#include "workedexamplefigure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path is compiled in through the macro, which must expand to a string literal. Shell scripts
// receive it as $0, so a blank in the path does no harm as long as they quote it.
const QString Program = QStringLiteral(VELMORA_SAMPLE);

// The 18 colours of the built-in picture's first scale, read from (33, 8).
const QByteArray EighteenDecimal = "78846\n19966\n26878\n33790\n40446\n47358\n54270\n60926\n65278\n"
                                   "65278\n588525\n1504466\n2354616\n3204765\n4054914\n4970856\n"
                                   "5821005\n6736947\n";
// The same colours with the digits in the order blue, green, red, which is the decimal value
// written in base 16: 78846 = 254 + 51 * 256 + 1 * 65536 gives #0133FE.
const QByteArray EighteenHex = "#0133FE\n#004DFE\n#0068FE\n#0083FE\n#009DFE\n#00B8FE\n#00D3FE\n"
                               "#00EDFE\n#00FEFE\n#00FEFE\n#08FAED\n#16F4D2\n#23EDB8\n#30E69D\n"
                               "#3DDF82\n#4BD968\n#58D24D\n#66CC33\n";
// Red comes first here, so each entry is the matching one of EighteenHex with its outer two pairs
// swapped: #0133FE becomes #FE3301.
const QByteArray EighteenRgb = "#FE3301\n#FE4D00\n#FE6800\n#FE8300\n#FE9D00\n#FEB800\n#FED300\n"
                               "#FEED00\n#FEFE00\n#FEFE00\n#EDFA08\n#D2F416\n#B8ED23\n#9DE630\n"
                               "#82DF3D\n#68D94B\n#4DD258\n#33CC66\n";

// Usage errors end with this line on standard error, while the help text begins with it on
// standard output.
const QByteArray UsageLine = "Usage: velmora-sample [options] X Y N\n";

// Runs a program with no display and a platform that does not exist: the sampler must need
// neither.
Result runWithoutDisplay(const QString &program, const QStringList &arguments)
{
    // The limit of 60 seconds lies above the 20 and 30 seconds that the shell scripts below give
    // to timeout, so that a hang shows there as status 124 first.
    RunOptions options;
    options.environment.remove(QStringLiteral("DISPLAY"));
    options.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    options.timeoutMs = 60000;
    return runProgram(program, arguments, options);
}

// The plain way to run the program: no shell in between, so arguments such as "$12" or an empty
// string arrive unchanged.
Result sample(const QStringList &arguments) { return runWithoutDisplay(Program, arguments); }

// libpng reports some faults on stderr itself, beside the program's own message.
QByteArray withoutDecoderNoise(const QByteArray &err)
{
    // Splitting drops the line breaks and each kept line gets one back. Empty lines vanish too, so
    // the empty piece after the last break adds nothing, and output made up of libpng lines alone
    // comes back empty.
    QByteArray kept;
    for (const QByteArray &line : err.split('\n')) {
        if (!line.isEmpty() && !line.startsWith("libpng ")) {
            kept += line + '\n';
        }
    }
    return kept;
}

// A failure ends the whole test program: a QVERIFY in a helper would return from the helper alone
// and let the test go on without its file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write a test file");
    }
}

// A file that cannot be opened reads as empty, so callers have to compare the result with content
// that is not empty, or check its size, to notice a missing file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A user whom a folder's permissions hold: root passes every permission check, so a test that
// needs one to fail runs the program as nobody.
constexpr uid_t Nobody = 65534;
// The effective user counts, since that is the one the system checks permissions against.
bool runsAsRoot() { return ::geteuid() == 0; }

// A copy of velmora-sample in folder, which the user sampleAsAUser() runs as must be able to
// enter: the build folder may lie where that user cannot reach it (a clone made with mktemp -d,
// a home folder of mode 700). The program links only libraries of the system and reads no file
// beside it, so it alone makes a copy that runs.
QString programCopy(const QString &folder)
{
    // QFile::copy() does not overwrite, so a folder can take one copy only. The mode is set to 755
    // whatever the original had: the read and execute bits for others are what let Nobody start
    // the program.
    const QString copy = QDir(folder).filePath(QStringLiteral("velmora-sample"));
    if (!QFile::copy(Program, copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::ExeOther)) {
        qFatal("cannot copy the program");
    }
    return copy;
}

// Runs the program, a copy made by programCopy(), in its folder as nobody when the test runs as
// root, as the test's user otherwise.
Result sampleAsAUser(const QString &program, const QStringList &arguments)
{
    // The environment stays as RunOptions sets it up; unlike runWithoutDisplay(), this run is
    // about permissions and not about the display.
    RunOptions options;
    options.timeoutMs = 60000;
    // The test's own working folder may be closed to Nobody, whereas the program's folder has to
    // be open to that user anyway.
    options.workingDirectory = QFileInfo(program).absolutePath();
    options.childSetup = [] {
        if (runsAsRoot()) {
            // The order matters: once setuid() has given up root, the process may no longer change
            // its groups. A call that fails ends the child with 127, so the program is not run
            // with root's rights by mistake and the caller's check of the exit status fails.
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
                ::_exit(127);
            }
        }
    };
    return runProgram(program, arguments, options);
}

// Hands a path to the user sampleAsAUser() runs as.
void handOver(const QString &path)
{
    // Without root there is nothing to hand over: the files already belong to the user the program
    // will run as, and chown() to someone else would be refused.
    if (runsAsRoot()) {
        QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to get the rows of the test of that name. A new test needs its declaration here, under
// Q_SLOTS, or it is not run.
class tst_Cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test by its name; if it fails, the tests are not
    // run.
    void initTestCase();

    void output_data();
    void output();
    void csvRowsCarryPointAndChannels();
    void jsonIsAnArrayOfObjects();
    void paletteParsesBackToTheSameColours();
    void errors_data();
    void errors();
    void exportedPictureReadsLikeTheBuiltInOne();
    void exportedFileIsA24BitBitmap();
    void exportedPngReadsBackUnchanged();
    void exportRefusesSpecialFiles_data();
    void exportRefusesSpecialFiles();
    void exportToStandardOutput();
    void writeFailuresNameTheCause_data();
    void writeFailuresNameTheCause();
    void bar_data();
    void bar();
    void workedExampleOfTheCommandLinePage_data();
    void workedExampleOfTheCommandLinePage();
    void closedPipeEndsTheRun();
    void pictureFromStandardInput_data();
    void pictureFromStandardInput();
    void helpAndVersion_data();
    void helpAndVersion();
    void everyFormatStopsWhenItsReaderGoes_data();
    void everyFormatStopsWhenItsReaderGoes();
    void namesAreTheirBytes();
    void exportWritesInPlaceInAReadOnlyFolder();
    void outOfMemoryIsAnError();

private:
    // Builds a name inside the shared folder and touches no file, so the _data functions can use
    // it for files that do not exist yet or are meant to be absent.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder serves the whole run and is removed with its content when the object goes. Tests
    // therefore share its names: a new test should pick a file name that no other test writes or
    // expects to be missing.
    QTemporaryDir m_dir;
};

// Makes the input files that the rows refer to by name. Each broken file is broken in one way, so
// that its row in errors_data() can expect one exact message.
void tst_Cli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(Program), qPrintable(Program));

    // Four rows, one pixel wide: red, a dark green, blue and a see-through blue-grey whose
    // alpha must be dropped, not blended.
    QImage scale(1, 4, QImage::Format_ARGB32);
    // The format stores colours without multiplying them by alpha, so the four values below reach
    // the file exactly as given.
    scale.setPixel(0, 0, qRgba(255, 0, 0, 255));
    scale.setPixel(0, 1, qRgba(0, 128, 0, 255));
    scale.setPixel(0, 2, qRgba(0, 0, 255, 255));
    // With alpha dropped this reads as 10 + 20 * 256 + 30 * 65536 = 1971210. Blending it with any
    // background would give another number.
    scale.setPixel(0, 3, qRgba(10, 20, 30, 40));
    QVERIFY(scale.save(path(QStringLiteral("scale.png")), "PNG"));
    // The format argument overrules the suffix: this is a PNG file under a .bmp name, for the row
    // that checks that content decides and not the name.
    QVERIFY(scale.save(path(QStringLiteral("png-content.bmp")), "PNG"));
    QVERIFY(
        scale.convertToFormat(QImage::Format_RGB32).save(path(QStringLiteral("scale.ppm")), "PPM"));

    writeFile(path(QStringLiteral("notes.txt")), "a colour bar, somewhere\n");
    writeFile(path(QStringLiteral("empty.png")), QByteArray());
    // 40 bytes take in the PNG signature (8) and the whole header chunk (25), then stop inside the
    // next chunk. The picture's size can still be read, its pixels cannot.
    writeFile(
        path(QStringLiteral("cut.png")), readFile(path(QStringLiteral("scale.png"))).left(40));
    // Only a header, claiming 30000 x 30000 pixels.
    writeFile(path(QStringLiteral("claims-huge.ppm")), "P6\n30000 30000\n255\n");
    // Complete data, but 8193 x 8192 is one row of pixels over the limit of 2^26.
    writeFile(
        path(QStringLiteral("over-limit.pbm")), "P4\n8193 8192\n" + QByteArray(1025 * 8192, '\0'));
    // A folder with a picture's suffix serves twice: as a picture that cannot be opened and as an
    // export target that must be refused.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));

    // A progressive JPEG cut where its second scan would begin.
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int i = 0; i < 64 * 64; ++i) {
        // The pattern is fixed, so each run encodes the same picture. Pixel 40, for one, gets 280,
        // 520 and 1160 modulo 256, which is (24, 8, 136).
        noisy.setPixel(i % 64, i / 64, qRgb(i * 7 % 256, i * 13 % 256, i * 29 % 256));
    }
    QByteArray progressive;
    QBuffer progressiveBuffer(&progressive);
    progressiveBuffer.open(QIODevice::WriteOnly);
    QImageWriter jpegWriter(&progressiveBuffer, "jpeg");
    // Progressive writing spreads the picture over several scans. Without it the file would hold a
    // single scan and there would be no second marker to cut at.
    jpegWriter.setProgressiveScanWrite(true);
    QVERIFY(jpegWriter.write(noisy));
    // FF DA opens a scan. Inside the compressed data a byte FF is followed by 00 or a restart
    // marker, so the search does not stop in the middle of a scan.
    const qsizetype secondScan = progressive.indexOf("\xff\xda", progressive.indexOf("\xff\xda") + 1);
    QVERIFY(secondScan > 0);
    // What is left is a complete first scan with no end-of-image marker. A tolerant decoder can
    // still make a coarse picture of it, so the program has to notice the missing end itself.
    writeFile(path(QStringLiteral("cut.jpg")), progressive.left(secondScan));

    // A horizontal bar of four blocks, ten columns each, five rows high, with one white noise
    // pixel in the middle row of the second block, right where --to 39 2 0 2 4 reads it.
    QImage bar(40, 5, QImage::Format_RGB32);
    // Column x belongs to block x / 10: columns 0 to 9 are red, 10 to 19 green, 20 to 29 blue and
    // 30 to 39 yellow.
    const QRgb blocks[] = { qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 250), qRgb(250, 250, 0) };
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 5; ++y) {
            bar.setPixel(x, y, blocks[x / 10]);
        }
    }
    bar.setPixel(15, 2, qRgb(255, 255, 255));
    // PNG keeps the colours exactly; a lossy format would smear the single white pixel into its
    // neighbours and spoil the expected values.
    QVERIFY(bar.save(path(QStringLiteral("bar.png")), "PNG"));
}

// Rows for runs that succeed. Without --to, N colours are read downwards from (X, Y) at a step of
// the picture's height divided by N, rounded down: 289 / 18 = 16 puts the 18 points at rows 8, 24,
// 40 and so on to 280, one in each band.
void tst_Cli::output_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("default is dec") << QStringList { "33", "8", "18" } << EighteenDecimal;
    QTest::newRow("dec") << QStringList { "--format", "dec", "33", "8", "18" } << EighteenDecimal;
    QTest::newRow("hex") << QStringList { "--format", "hex", "33", "8", "18" } << EighteenHex;
    QTest::newRow("rgb") << QStringList { "--format", "rgb", "33", "8", "18" } << EighteenRgb;
    QTest::newRow("option after the numbers")
        << QStringList { "33", "8", "18", "--format", "hex" } << EighteenHex;
    QTest::newRow("option=value") << QStringList { "--format=rgb", "33", "8", "18" } << EighteenRgb;
    // After -- nothing is taken for an option, and the numbers must still be read as usual.
    QTest::newRow("numbers after --") << QStringList { "--", "33", "8", "18" } << EighteenDecimal;
    // A blank before the number is accepted; the same blank behind it is an error, as
    // errors_data() has it.
    QTest::newRow("count with a leading blank")
        << QStringList { "33", "8", " 18" } << EighteenDecimal;
    // "$", "0x" and "x" all introduce base 16: 12 there is 18, and x21 in the row for X is 33.
    QTest::newRow("count after $") << QStringList { "33", "8", "$12" } << EighteenDecimal;
    QTest::newRow("count after 0x") << QStringList { "33", "8", "0x12" } << EighteenDecimal;
    QTest::newRow("X after x") << QStringList { "x21", "8", "18" } << EighteenDecimal;

    // Step 289 / 3 = 96: rows 8, 104 and 200 are the 1st, 7th and 13th band.
    QTest::newRow("three of eighteen")
        << QStringList { "33", "8", "3" } << QByteArray("78846\n54270\n2354616\n");
    // A minus followed by a digit is a number and not an option, so this run succeeds with no
    // colours; "-x3" in errors_data() is the other case.
    QTest::newRow("negative count prints nothing")
        << QStringList { "33", "8", "-3" } << QByteArray();
    // No step can be worked out for a count of zero, as it would mean dividing by it; the run has
    // to end normally with nothing printed.
    QTest::newRow("zero count prints nothing") << QStringList { "33", "8", "0" } << QByteArray();
    // A point off the picture is not an error: it prints -1 in its place, so the output still has
    // one line for each point asked for.
    QTest::newRow("negative X is outside")
        << QStringList { "-5", "8", "2" } << QByteArray("-1\n-1\n");
    // Step 144: row -8 is outside, row 136 is the 9th band.
    QTest::newRow("negative Y, then inside")
        << QStringList { "33", "-8", "2" } << QByteArray("-1\n65278\n");
    // The value -1 for no pixel shows as its 32 bits, eight digits long, which cannot be mixed up
    // with white, #FFFFFF.
    QTest::newRow("hex of no pixel")
        << QStringList { "--format", "hex", "-5", "8", "1" } << QByteArray("#FFFFFFFF\n");
    // The rgb format has a word for no pixel instead of a number. X 2000 lies right of the
    // picture, which is 991 pixels wide.
    QTest::newRow("rgb of no pixel")
        << QStringList { "--format", "rgb", "2000", "8", "1" } << QByteArray("none\n");
    // The three channels stay empty but their commas remain, so a row without a pixel has as many
    // columns as the others. The second point is at 289 / 2 = 144.
    QTest::newRow("csv of points outside") << QStringList { "--format", "csv", "-5", "0", "2" }
                                           << QByteArray("index,x,y,red,green,blue,decimal,hex\n"
                                                         "0,-5,0,,,,-1,#FFFFFFFF\n"
                                                         "1,-5,144,,,,-1,#FFFFFFFF\n");
    // The header is written even with no rows, so that a reader of the file still finds the column
    // names.
    QTest::newRow("csv of an empty run") << QStringList { "--format", "csv", "33", "8", "0" }
                                         << QByteArray("index,x,y,red,green,blue,decimal,hex\n");
    // An empty run must still be valid JSON, hence a pair of brackets and not empty output.
    QTest::newRow("json of an empty run")
        << QStringList { "--format", "json", "33", "8", "0" } << QByteArray("[]\n");
    // The step is 144 again: row 280 is in the last band and 280 + 144 = 424 is below the 289
    // rows. Missing channels are null here, while decimal and hex keep their values for no pixel.
    QTest::newRow("json, last band and a point below")
        << QStringList { "--format", "json", "33", "280", "2" }
        << QByteArray("[\n"
                      "  {\"index\": 0, \"x\": 33, \"y\": 280, \"red\": 51, \"green\": 204, "
                      "\"blue\": 102, \"decimal\": 6736947, \"hex\": \"#66CC33\"},\n"
                      "  {\"index\": 1, \"x\": 33, \"y\": 424, \"red\": null, \"green\": null, "
                      "\"blue\": null, \"decimal\": -1, \"hex\": \"#FFFFFFFF\"}\n"
                      "]\n");
    // A palette line needs three channels, so the point at row 424 becomes a comment with its
    // index. The name still counts the two colours asked for, not the one found.
    QTest::newRow("gpl skips a point below with a comment")
        << QStringList { "--format", "gpl", "33", "280", "2" }
        << QByteArray("GIMP Palette\n"
                      "Name: built-in picture at 33,280, 2 colours\n"
                      "Columns: 1\n"
                      "#\n"
                      " 51 204 102\t#33CC66\n"
                      "# 1: no pixel at 33,424\n");

    // Pictures given by --picture, made by initTestCase().
    const QString png = path(QStringLiteral("scale.png"));
    // The picture is 4 rows high, so 4 colours give a step of 1 and each row is read once. The
    // last entry is the see-through pixel with its alpha dropped.
    const QByteArray allFour = "#FF0000\n#008000\n#0000FF\n#0A141E\n";
    QTest::newRow("PNG") << QStringList { "--picture", png, "--format", "rgb", "0", "0", "4" }
                         << allFour;
    QTest::newRow("PNG named .bmp, read by its content") << QStringList { "--picture",
        path(QStringLiteral("png-content.bmp")), "--format", "rgb", "0", "0", "4" }
                                                         << allFour;
    QTest::newRow("PPM") << QStringList { "--picture", path(QStringLiteral("scale.ppm")),
        "--format", "rgb", "0", "0", "4" }
                         << allFour;
    // 4 rows for 2 colours make a step of 2: rows 0 and 2, red and blue. The built-in picture's
    // height would give 144 and miss the second row.
    QTest::newRow("step from the picture's own height") << QStringList { "--picture", png,
        "--format", "rgb", "0", "0", "2" } << QByteArray("#FF0000\n#0000FF\n");
    QTest::newRow("see-through pixel keeps its colour")
        << QStringList { "--picture", png, "0", "3", "1" } << QByteArray("1971210\n");
    // 4 / 3 rounds down to 1, so the rows are 2, 3 and 4, and row 4 is past the end. In hex, blue
    // comes first: pure blue prints as #FF0000.
    QTest::newRow("more colours than rows read on past the bottom") << QStringList { "--picture",
        png, "--format", "hex", "0", "2", "3" } << QByteArray("#FF0000\n#1E140A\n#FFFFFFFF\n");
    // The picture is one pixel wide, so column 0 is its last and column 1 is already outside.
    QTest::newRow("column right of the picture")
        << QStringList { "--picture", png, "1", "0", "1" } << QByteArray("-1\n");
}

// QCOMPARE leaves the test at the first difference. Standard error is compared first, so a run
// that fails shows its own message and not just a wrong status.
void tst_Cli::output()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const Result result = sample(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

// Compares chosen lines of the table, first, last and one from the middle, to tie each row's
// index, point, channels and two forms of the value together.
void tst_Cli::csvRowsCarryPointAndChannels()
{
    const Result result = sample({ "--format", "csv", "33", "8", "18" });
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> lines = result.out.split('\n');
    QCOMPARE(lines.size(), 20); // header, 18 rows, nothing after the last line break
    QCOMPARE(lines.at(0), "index,x,y,red,green,blue,decimal,hex");
    QCOMPARE(lines.at(1), "0,33,8,254,51,1,78846,#0133FE");
    // Index 10 lies at 8 + 10 * 16 = 168. The channels are in the order red, green, blue, the hex
    // digits in reverse: 237, 250, 8 is ED, FA, 08, written #08FAED.
    QCOMPARE(lines.at(11), "10,33,168,237,250,8,588525,#08FAED");
    QCOMPARE(lines.at(18), "17,33,280,51,204,102,6736947,#66CC33");
    QCOMPARE(lines.at(19), "");
}

// Reads the output with a JSON parser, so it checks that the text is valid and the types are
// right; the exact layout is compared in output_data().
void tst_Cli::jsonIsAnArrayOfObjects()
{
    const Result result = sample({ "--format", "json", "33", "8", "18" });
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(document.isArray());
    const QJsonArray colors = document.array();
    QCOMPARE(colors.size(), 18);

    const QJsonObject eleventh = colors.at(10).toObject();
    // keys() comes back sorted, so this compares which keys there are and not the order they are
    // written in. It also shows that "spread" is absent when --average is not given.
    QCOMPARE(eleventh.keys(),
        QStringList({ "blue", "decimal", "green", "hex", "index", "red", "x", "y" }));
    QCOMPARE(eleventh.value("index").toInt(), 10);
    QCOMPARE(eleventh.value("x").toInt(), 33);
    QCOMPARE(eleventh.value("y").toInt(), 168);
    QCOMPARE(eleventh.value("red").toInt(), 237);
    QCOMPARE(eleventh.value("green").toInt(), 250);
    QCOMPARE(eleventh.value("blue").toInt(), 8);
    QCOMPARE(eleventh.value("decimal").toInt(), 588525);
    QCOMPARE(eleventh.value("hex").toString(), "#08FAED");
    QCOMPARE(colors.at(17).toObject().value("decimal").toInt(), 6736947);
}

// Parses the palette line by line and turns the channels back into decimal values, which must be
// those of EighteenDecimal in the same order.
void tst_Cli::paletteParsesBackToTheSameColours()
{
    const Result result = sample({ "--format", "gpl", "33", "8", "18" });
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), "GIMP Palette");
    QCOMPARE(lines.value(1), "Name: built-in picture at 33,8, 18 colours");
    QCOMPARE(lines.value(2), "Columns: 1");

    // Channels are padded with blanks to a width of three, so blanks may lead the line and their
    // number varies. A tab has to separate the last channel from the name.
    static const QRegularExpression colorLine(
        QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\t(.+)$)"));
    QList<int> colors;
    // The three header lines are checked above. The lines beginning with # are comments, among
    // them the one that ends the header.
    for (const QString &line : lines.mid(3)) {
        if (line.startsWith(u'#')) {
            continue;
        }
        const QRegularExpressionMatch match = colorLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // colorValue() comes from the program's own sources; the expected list below is written
        // out, so a fault in that function cannot cancel itself out.
        colors.append(colorValue(
            match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()));
    }
    QCOMPARE(colors,
        QList<int>({ 78846, 19966, 26878, 33790, 40446, 47358, 54270, 60926, 65278, 65278, 588525,
            1504466, 2354616, 3204765, 4054914, 4970856, 5821005, 6736947 }));
}

// Rows for runs that must fail. The usage line follows when options or arguments do not fit
// together; a value that is no number, or a file that cannot be used, gets its message alone.
void tst_Cli::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");

    const QString usage = QString::fromLatin1(UsageLine);
    QTest::newRow("count is no number")
        << QStringList { "33", "8", "abc" }
        << QStringLiteral("velmora-sample: 'abc' is not a valid integer.\n") << 2;
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold. The largest valid count,
    // 2147483647, is used by closedPipeEndsTheRun().
    QTest::newRow("count beyond 32 bits")
        << QStringList { "33", "8", "2147483648" }
        << QStringLiteral("velmora-sample: '2147483648' is not a valid integer.\n") << 2;
    QTest::newRow("count with a trailing blank")
        << QStringList { "33", "8", "18 " }
        << QStringLiteral("velmora-sample: '18 ' is not a valid integer.\n") << 2;
    QTest::newRow("X is no whole number")
        << QStringList { "1.5", "8", "18" }
        << QStringLiteral("velmora-sample: '1.5' is not a valid integer.\n") << 2;
    QTest::newRow("unknown option") << QStringList { "--colour", "33", "8", "18" }
                                    << "velmora-sample: Unknown option 'colour'.\n" + usage << 2;
    // With no digit after the minus it is an option name, and the whole of x3 is reported, not
    // just its first letter.
    QTest::newRow("minus and a letter is an option")
        << QStringList { "33", "8", "-x3" } << "velmora-sample: Unknown option 'x3'.\n" + usage
        << 2;
    QTest::newRow("two arguments")
        << QStringList { "33", "8" }
        << "velmora-sample: Expected the three arguments X Y N, got 2.\n" + usage << 2;
    // The last argument is a number because a digit follows the minus, so it counts as a fourth
    // value and not as an unknown option.
    QTest::newRow("four arguments")
        << QStringList { "33", "8", "18", "-1" }
        << "velmora-sample: Expected the three arguments X Y N, got 4.\n" + usage << 2;
    QTest::newRow("no arguments") << QStringList {}
                                  << "velmora-sample: Expected the three arguments X Y N, got 0.\n"
            + usage << 2;
    // The message lists the formats in a fixed order; a new format has to be added here, and in
    // the two lists further down as well.
    QTest::newRow("unknown format")
        << QStringList { "--format", "xml", "33", "8", "18" }
        << "velmora-sample: Unknown format 'xml' (use dec, hex, rgb, csv, json, gpl, css, matplotlib, cpt, paraview).\n" + usage
        << 2;
    QTest::newRow("picture option without its file")
        << QStringList { "33", "8", "18", "--picture" }
        << "velmora-sample: Missing value after '--picture'.\n" + usage << 2;
    // An export may come without any numbers, but as soon as one is given all three are needed.
    QTest::newRow("export needs all three numbers or none")
        << QStringList { "--export-picture", path(QStringLiteral("never.bmp")), "33", "8" }
        << "velmora-sample: Expected the three arguments X Y N, got 2.\n" + usage << 2;

    QTest::newRow("--ends without --to")
        << QStringList { "--ends", "33", "8", "18" }
        << "velmora-sample: '--ends' needs '--to'.\n" + usage << 2;
    QTest::newRow("--to with one value")
        << QStringList { "33", "8", "18", "--to", "5" }
        << "velmora-sample: Missing value after '--to' (it takes X2 Y2).\n" + usage << 2;
    // --to takes the next two arguments whatever they look like, so the complaint is about y as a
    // number and not about the count of arguments.
    QTest::newRow("--to with a value that is no whole number")
        << QStringList { "--to", "5", "y", "33", "8", "18" }
        << QStringLiteral("velmora-sample: 'y' is not a valid integer.\n") << 2;
    QTest::newRow("--average over 50")
        << QStringList { "--average", "51", "33", "8", "18" }
        << "velmora-sample: The radius after '--average' must be from 0 to 50, not 51.\n" + usage
        << 2;
    // The value -1 belongs to the option before it and is judged as a radius; it must not be read
    // as an option or as X.
    QTest::newRow("--average below 0")
        << QStringList { "--average", "-1", "33", "8", "18" }
        << "velmora-sample: The radius after '--average' must be from 0 to 50, not -1.\n" + usage
        << 2;
    // The ends are compared as numbers and not as text: 2 and 2.0 are the same value and leave a
    // range of no width to divide among the colours.
    QTest::newRow("--range with equal ends")
        << QStringList { "--range", "2", "2.0", "33", "8", "18" }
        << "velmora-sample: The two values after '--range' must differ.\n" + usage << 2;
    // Number parsers commonly accept the word inf, but an infinite end cannot be cut into slices.
    QTest::newRow("--range to infinity")
        << QStringList { "--range", "0", "inf", "33", "8", "18" }
        << QStringLiteral("velmora-sample: 'inf' is not a valid number.\n") << 2;
    QTest::newRow("--range with one value")
        << QStringList { "33", "8", "18", "--range", "0" }
        << "velmora-sample: Missing value after '--range' (it takes LOW HIGH).\n" + usage << 2;
    // The equals sign gives the option a value that is empty. That is a different error from a
    // missing value, which has its own row above.
    QTest::newRow("--picture= with no name")
        << QStringList { "--picture=", "33", "8", "18" }
        << "velmora-sample: The file name after '--picture' is empty.\n" + usage << 2;
    QTest::newRow("--export-picture with an empty name")
        << QStringList { "--export-picture", "" }
        << "velmora-sample: The file name after '--export-picture' is empty.\n" + usage << 2;
    // Mixed on one stream, neither the bitmap nor the text could be used, so the pair is refused
    // before anything is written.
    QTest::newRow("picture and colours both to standard output")
        << QStringList { "--export-picture", "-", "33", "8", "18" }
        << "velmora-sample: The picture and the colours cannot both be written to standard "
           "output.\n"
            + usage
        << 2;

    // Builds the message for a file that cannot be opened, with the system's own words as the
    // cause. The lambda holds this for path(), which is fine as the rows are built before the
    // function returns.
    const auto cannotOpen = [this](const QString &name, const QString &cause) {
        return QStringLiteral("velmora-sample: Cannot open %1: %2.\n").arg(path(name), cause);
    };
    // The message for content that cannot be decoded: the file's name leads, the reason stands in
    // brackets, and there is no full stop.
    const auto invalid = [this](const QString &name, const QString &reason) {
        return QStringLiteral("velmora-sample: %1: not a valid picture (%2)\n")
            .arg(path(name), reason);
    };
    // The numbers are valid in themselves, so that the picture is the one thing that can make the
    // run fail.
    const auto readPicture = [this](const QString &name) {
        return QStringList { "--picture", path(name), "33", "8", "18" };
    };
    QTest::newRow("missing picture") << readPicture("absent.png")
                                     << cannotOpen("absent.png", "No such file or directory") << 2;
    // A folder can be found but not read as a file, so the cause differs from that of a missing
    // picture.
    QTest::newRow("picture is a folder")
        << readPicture("folder.png") << cannotOpen("folder.png", "Is a directory") << 2;
    QTest::newRow("no picture at all")
        << readPicture("notes.txt") << invalid("notes.txt", "Unsupported image format") << 2;
    QTest::newRow("empty file") << readPicture("empty.png")
                                << invalid("empty.png", "empty file") << 2;
    QTest::newRow("cut-off PNG") << readPicture("cut.png")
                                 << invalid("cut.png", "Unable to read image data") << 2;
    // 30000 * 30000 is 900 million pixels, and the limit is 2^26 = 67108864. The file holds no
    // pixel at all, so the message shows that the header is judged before any data is read.
    QTest::newRow("header claims huge dimensions")
        << readPicture("claims-huge.ppm") << invalid("claims-huge.ppm", "more than 67108864 pixels")
        << 2;
    QTest::newRow("cut-off JPEG")
        << readPicture("cut.jpg")
        << invalid("cut.jpg", "JPEG data ends before its end-of-image marker") << 2;
    QTest::newRow("file that claims no size and never ends")
        << QStringList { "--picture", "/proc/self/pagemap", "33", "8", "18" }
        << QStringLiteral("velmora-sample: /proc/self/pagemap: not a valid picture (more than "
                          "268500992 bytes)\n")
        << 2;
    QTest::newRow("complete picture over the pixel limit")
        << readPicture("over-limit.pbm") << invalid("over-limit.pbm", "more than 67108864 pixels")
        << 2;

    // Three numbers are given as well, and errors() expects empty standard output: a failed export
    // must end the run before any colour is printed. The status is 1, as for other failed writes.
    const QString unwritable = path(QStringLiteral("no-such-folder/scale.bmp"));
    QTest::newRow("export into a missing folder")
        << QStringList { "--export-picture", unwritable, "33", "8", "18" }
        << QStringLiteral("velmora-sample: Cannot write %1: No such file or directory.\n")
               .arg(unwritable)
        << 1;
}

// libpng's own lines are taken out before the comparison, as they are not part of the program's
// message. Standard output must stay empty, so a script reading it gets no partial result.
void tst_Cli::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(int, exitCode);

    const Result result = sample(arguments);
    QCOMPARE(QString::fromUtf8(withoutDecoderNoise(result.err)), message);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QByteArray());
}

// Takes the built-in picture through a file and back: first in this process, pixel by pixel, then
// by the program itself with --picture.
void tst_Cli::exportedPictureReadsLikeTheBuiltInOne()
{
    const QString exported = path(QStringLiteral("built-in.bmp"));
    const Result result = sample({ "--export-picture", exported });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());

    const ScalePicture builtIn(drawBuiltInPicture());
    const ScalePicture replacement = readBitmapFile(exported);
    // The sizes are checked before the loop, so that a picture of another size is reported as such
    // and not as a differing pixel.
    QCOMPARE(replacement.width(), 991);
    QCOMPARE(replacement.height(), 289);
    for (int y = 0; y < builtIn.height(); ++y) {
        for (int x = 0; x < builtIn.width(); ++x) {
            // A plain comparison keeps the loop over some 286000 pixels quick; the message is
            // built just for the first pixel that differs.
            if (replacement.pixel(x, y) != builtIn.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
    }

    // The exported file must give the same 18 colours as the built-in picture did, which ties both
    // halves of the round trip together.
    const Result reread = sample({ "--picture", exported, "--format", "hex", "33", "8", "18" });
    QCOMPARE(reread.exitCode, 0);
    QCOMPARE(reread.out, EighteenHex);
}

// Exports and prints colours in one run: with a file as the target the two do not get in each
// other's way, unlike with "-".
void tst_Cli::exportedFileIsA24BitBitmap()
{
    const QString exported = path(QStringLiteral("with-run.bmp"));
    const Result result = sample({ "33", "8", "3", "--export-picture", exported });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("78846\n54270\n2354616\n"));

    const QByteArray bytes = readFile(exported);
    QVERIFY(bytes.startsWith("BM"));
    // QByteArray::at() must not be called past the end, so the length is checked before bytes 28
    // and 29 are read.
    QVERIFY(bytes.size() > 30);
    // A bitmap has a 14-byte file header, and the bit depth is 14 bytes into the next one, low
    // byte first: 24 and 0 make 24. The cast to quint8 avoids negative values where char is
    // signed.
    QCOMPARE(int(quint8(bytes.at(28))), 24); // bits per pixel
    QCOMPARE(int(quint8(bytes.at(29))), 0);
}

// Exports a given picture instead of the built-in one. At one pixel wide, each row has 3 bytes of
// colour and 1 of padding, so a mistake in the padding would shift the rows that follow.
void tst_Cli::exportedPngReadsBackUnchanged()
{
    const QString exported = path(QStringLiteral("from-png.bmp"));
    const Result written
        = sample({ "--picture", path(QStringLiteral("scale.png")), "--export-picture", exported });
    QCOMPARE(written.exitCode, 0);

    const ScalePicture replacement = readBitmapFile(exported);
    QCOMPARE(replacement.width(), 1);
    QCOMPARE(replacement.height(), 4);
    // Pixel values count red once, green times 256 and blue times 65536, so full red is 255 and
    // green at 128 is 32768.
    QCOMPARE(replacement.pixel(0, 0), 255);
    QCOMPARE(replacement.pixel(0, 1), 128 * 256);
    QCOMPARE(replacement.pixel(0, 2), 255 * 65536);
    QCOMPARE(replacement.pixel(0, 3), 1971210);
}

// Targets that exist but are no regular files. Writing a bitmap into them makes no sense, and
// putting a new file in their place would destroy them.
void tst_Cli::exportRefusesSpecialFiles_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("device") << QStringLiteral("/dev/null");
    QTest::newRow("named pipe") << path(QStringLiteral("pipe.bmp"));
    QTest::newRow("folder") << path(QStringLiteral("folder.png"));
}

void tst_Cli::exportRefusesSpecialFiles()
{
    QFETCH(QString, target);

    const QString pipe = path(QStringLiteral("pipe.bmp"));
    // The pipe is made when its row runs. Opening a pipe for writing waits for a reader and none
    // comes here, so the program has to look at the target's type before it opens it.
    if (target == pipe) {
        QCOMPARE(runWithoutDisplay(QStringLiteral("mkfifo"), { pipe }).exitCode, 0);
    }
    // The state before the run, to compare with the one after it: a message alone would not show
    // that the target was left alone.
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    const Result result = sample({ "--export-picture", target });
    QCOMPARE(QString::fromUtf8(result.err),
        QStringLiteral("velmora-sample: Cannot write %1: It is not a regular file.\n").arg(target));
    QCOMPARE(result.exitCode, 1);

    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    // The mode holds the file's type and permissions, the inode number tells whether it is still
    // the same file, and st_rdev names the device behind a device file.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);
}

// The bitmap sent to standard output must be the very bytes that go into a file. A row of 991
// pixels takes 2973 bytes, padded to 2976 as the format wants multiples of four.
void tst_Cli::exportToStandardOutput()
{
    const QString file = path(QStringLiteral("to-file.bmp"));
    QCOMPARE(sample({ "--export-picture", file }).exitCode, 0);

    const Result result = sample({ "--export-picture", "-" });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.size(), 860118); // 54 header bytes, 289 rows of 2976 bytes
    QCOMPARE(result.out, readFile(file));
}

// Each row is a piece of shell text with the options already separated by blanks, not a list of
// arguments.
void tst_Cli::writeFailuresNameTheCause_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("bitmap to a full standard output")
        << QStringLiteral("--export-picture -")
        << QByteArray("velmora-sample: Cannot write the picture to standard output: No space "
                      "left on device.\n");
    QTest::newRow("colours to a full standard output")
        << QStringLiteral("--format csv 33 8 100000")
        << QByteArray("velmora-sample: Cannot write the output: No space left on device.\n");
}

// The row's text is joined into the script without quotes so that the shell splits it into
// arguments, while the program's path stays quoted as $0. A write that fails has to give status 1,
// not pass unnoticed.
void tst_Cli::writeFailuresNameTheCause()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, message);

    // /dev/full takes the opening of a file and fails every write with ENOSPC, as a full disk
    // does.
    const Result result = runWithoutDisplay(
        QStringLiteral("sh"), { "-c", "\"$0\" " + arguments + " > /dev/full", Program });
    QCOMPARE(result.err, message);
    QCOMPARE(result.exitCode, 1);
}

// Rows for --to and the options that go with it, on the bar of four blocks. Without --ends, the
// run from X to X2 is cut into N equal parts and each is read at its middle, rounded to a whole
// column.
void tst_Cli::bar_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QStringList bar { "--picture", path(QStringLiteral("bar.png")) };
    // Centres of four parts of columns 0 to 39: 4.875, 14.625, 24.375 and 34.125.
    QTest::newRow("--to reads the middle of each part, the noise too")
        << bar + QStringList { "--format", "rgb", "--to", "39", "2", "0", "2", "4" }
        << QByteArray("#C80000\n#FFFFFF\n#0000FA\n#FAFA00\n");
    // White is outnumbered by green around column 15, and the result is the block's exact #009600.
    // A mean of the channels would let some white in and give a lighter colour.
    QTest::newRow("--average 1 outvotes the noisy pixel")
        << bar + QStringList { "--format", "rgb", "--average", "1", "--to", "39", "2", "0", "2", "4" }
        << QByteArray("#C80000\n#009600\n#0000FA\n#FAFA00\n");
    // The middles are the same four columns, 34, 24, 15 and 5, met from the other side, so the
    // noisy pixel now comes third.
    QTest::newRow("--to leftwards")
        << bar + QStringList { "--format", "rgb", "--to", "0", "2", "39", "2", "4" }
        << QByteArray("#FAFA00\n#0000FA\n#FFFFFF\n#C80000\n");
    // With an equals sign the first value is attached and the second is still taken from the next
    // argument.
    QTest::newRow("--to=X2 Y2") << bar + QStringList { "--format=rgb", "--to=39", "2", "0", "2", "4" }
                                << QByteArray("#C80000\n#FFFFFF\n#0000FA\n#FAFA00\n");
    // Four points including both ends leave three gaps of 39 / 3 = 13 columns. Column 13 is in the
    // green block but clear of the noise at 15.
    QTest::newRow("--ends reads both ends and thirds: columns 0, 13, 26, 39")
        << bar + QStringList { "--format", "rgb", "--to", "39", "2", "--ends", "0", "2", "4" }
        << QByteArray("#C80000\n#009600\n#0000FA\n#FAFA00\n");
    // One point leaves no gap to divide the distance by, so the first end is read and X2 Y2 goes
    // unused.
    QTest::newRow("--ends with one colour reads the first end")
        << bar + QStringList { "--format", "rgb", "--to", "39", "2", "--ends", "0", "2", "1" }
        << QByteArray("#C80000\n");
    QTest::newRow("--reverse: index in the printed order, x and y where read, with spread")
        << bar + QStringList { "--format", "csv", "--reverse", "--average", "0", "--to", "39", "2",
                                "0", "2", "4" }
        << QByteArray("index,x,y,red,green,blue,decimal,hex,spread\n"
                      "0,34,2,250,250,0,64250,#00FAFA,0\n"
                      "1,24,2,0,0,250,16384000,#FA0000,0\n"
                      "2,15,2,255,255,255,16777215,#FFFFFF,0\n"
                      "3,5,2,200,0,0,200,#0000C8,0\n");
    // Around column 15 red and blue run from 0 to 255 and green from 150 to 255; the widest of
    // these gives 255, although the colour itself is clean. Column 45 is off the 40 columns, so
    // its spread stays empty.
    QTest::newRow("csv spread: the noise shows, no pixel is empty")
        << bar + QStringList { "--format", "csv", "--average", "1", "--to", "45", "2", "--ends",
                                "15", "2", "2" }
        << QByteArray("index,x,y,red,green,blue,decimal,hex,spread\n"
                      "0,15,2,0,150,0,38400,#009600,255\n"
                      "1,45,2,,,,-1,#FFFFFFFF,\n");
    // At column 0 part of the surroundings lies off the picture; that part does not count, and the
    // red block still gives its own colour with a spread of 0.
    QTest::newRow("json spread, null for no pixel")
        << bar + QStringList { "--format", "json", "--average", "1", "--to", "45", "2", "--ends",
                                "0", "2", "2" }
        << QByteArray("[\n"
                      "  {\"index\": 0, \"x\": 0, \"y\": 2, \"red\": 200, \"green\": 0, "
                      "\"blue\": 0, \"decimal\": 200, \"hex\": \"#0000C8\", \"spread\": 0},\n"
                      "  {\"index\": 1, \"x\": 45, \"y\": 2, \"red\": null, \"green\": null, "
                      "\"blue\": null, \"decimal\": -1, \"hex\": \"#FFFFFFFF\", \"spread\": null}\n"
                      "]\n");
    // --reverse works without --to as well: the points are still rows 8, 104 and 200, printed from
    // the last to the first.
    QTest::newRow("--reverse on the window's steps")
        << QStringList { "--reverse", "33", "8", "3" } << QByteArray("2354616\n54270\n78846\n");
    // The missing colour keeps its number, so later names would not move up. The comment names the
    // picture by its file name without the folder, and the digits are red first.
    QTest::newRow("css, transparent for no pixel")
        << bar + QStringList { "--format", "css", "--to", "45", "2", "--ends", "0", "2", "2" }
        << QByteArray("/* bar.png at 0,2 to 45,2, 2 colours */\n"
                      ":root {\n"
                      "  --velmora-0: #C80000;\n"
                      "  --velmora-1: transparent;\n"
                      "}\n");
    // The entry for no pixel stays in the list, so the map has as many colours as were asked for.
    // The last two of the eight digits are alpha, and 00 makes it invisible.
    QTest::newRow("matplotlib, transparent black for no pixel")
        << bar + QStringList { "--format", "matplotlib", "--to", "45", "2", "--ends", "0", "2", "2" }
        << QByteArray("# bar.png at 0,2 to 45,2, 2 colours\n"
                      "from matplotlib.colors import ListedColormap\n"
                      "\n"
                      "cmap = ListedColormap([\n"
                      "    \"#C80000\",\n"
                      "    \"#00000000\",\n"
                      "], name=\"velmora\")\n");
    // The range 10 to 20 in four slices gives a width of 2.5, and each slice has one colour at
    // both edges, so nothing blends. B and F, for values below and above, repeat the first and
    // last colour.
    QTest::newRow("cpt over a range cut in four")
        << bar + QStringList { "--format", "cpt", "--range", "10", "20", "--to", "39", "2", "0",
                                "2", "4" }
        << QByteArray("# bar.png at 0,2 to 39,2, 4 colours\n"
                      "# Read by velmora-sample\n"
                      "# COLOR_MODEL = RGB\n"
                      "10\t200/0/0\t12.5\t200/0/0\n"
                      "12.5\t255/255/255\t15\t255/255/255\n"
                      "15\t0/0/250\t17.5\t0/0/250\n"
                      "17.5\t250/250/0\t20\t250/250/0\n"
                      "B\t200/0/0\n"
                      "F\t250/250/0\n"
                      "N\t128/128/128\n");
    // The slices of a cpt file have to go upwards, so they are written from the last colour to the
    // first. Red was read first and belongs to the end at 20, so it stands in the slice from 17.5
    // to 20 and also in F.
    QTest::newRow("cpt over a falling range rises, the colours kept at their values")
        << bar + QStringList { "--format", "cpt", "--range", "20", "10", "--to", "39", "2", "0",
                                "2", "4" }
        << QByteArray("# bar.png at 0,2 to 39,2, 4 colours\n"
                      "# Read by velmora-sample\n"
                      "# COLOR_MODEL = RGB\n"
                      "10\t250/250/0\t12.5\t250/250/0\n"
                      "12.5\t0/0/250\t15\t0/0/250\n"
                      "15\t255/255/255\t17.5\t255/255/255\n"
                      "17.5\t200/0/0\t20\t200/0/0\n"
                      "B\t250/250/0\n"
                      "F\t200/0/0\n"
                      "N\t128/128/128\n");
    // With no --range the slices cover 0 to 1. A minus sign marks the slice without a pixel, and F
    // takes it over since that slice is the last.
    QTest::newRow("cpt leaves a slice with no pixel unpainted")
        << bar + QStringList { "--format", "cpt", "--to", "45", "2", "--ends", "0", "2", "2" }
        << QByteArray("# bar.png at 0,2 to 45,2, 2 colours\n"
                      "# Read by velmora-sample\n"
                      "# COLOR_MODEL = RGB\n"
                      "0\t200/0/0\t0.5\t200/0/0\n"
                      "0.5\t-\t1\t-\n"
                      "B\t200/0/0\n"
                      "F\t-\n"
                      "N\t128/128/128\n");
    // Columns 0, 23 and 45: the last is off the picture and left out.
    QTest::newRow("paraview from -1 to 1, no pixel left out")
        << bar + QStringList { "--format", "paraview", "--range", "-1", "1", "--to", "45", "2",
                                "--ends", "0", "2", "3" }
        << QByteArray("[\n"
                      "  {\n"
                      "    \"Name\": \"velmora\",\n"
                      "    \"ColorSpace\": \"RGB\",\n"
                      "    \"NanColor\": [0.5, 0.5, 0.5],\n"
                      "    \"RGBPoints\": [\n"
                      "      -1, 0.7843137254901961, 0, 0,\n"
                      "      0, 0, 0, 0.9803921568627451\n"
                      "    ]\n"
                      "  }\n"
                      "]\n");
    // A single colour cannot be spread over the range, so it takes LOW, here 5. The channels are
    // fractions: 200 / 255 = 0.784.
    QTest::newRow("paraview with one colour sits at the low end")
        << bar + QStringList { "--format", "paraview", "--range", "5", "7", "0", "0", "1" }
        << QByteArray("[\n"
                      "  {\n"
                      "    \"Name\": \"velmora\",\n"
                      "    \"ColorSpace\": \"RGB\",\n"
                      "    \"NanColor\": [0.5, 0.5, 0.5],\n"
                      "    \"RGBPoints\": [\n"
                      "      5, 0.7843137254901961, 0, 0\n"
                      "    ]\n"
                      "  }\n"
                      "]\n");
}

// The same check as output(), on rows of their own: QFETCH reads the current row from there too.
void tst_Cli::bar()
{
    // A failed comparison inside is recorded for the current row of bar(), so nothing needs to be
    // passed back.
    output();
}

// Both rows expect the same ten colours except for the third, which is why the text is put
// together from an opening, one line and a closing.
void tst_Cli::workedExampleOfTheCommandLinePage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray opening = "# figure.png at 20,50 to 219,50, 10 colours\n"
                               "from matplotlib.colors import ListedColormap\n"
                               "\n"
                               "cmap = ListedColormap([\n"
                               "    \"#440154\",\n"
                               "    \"#482878\",\n";
    const QByteArray closing = "    \"#31688E\",\n"
                               "    \"#26828E\",\n"
                               "    \"#1F9E89\",\n"
                               "    \"#35B779\",\n"
                               "    \"#6DCD59\",\n"
                               "    \"#B4DE2C\",\n"
                               "    \"#FDE725\",\n"
                               "], name=\"velmora\")\n";
    QTest::newRow("as docs/command-line.md shows it")
        << QStringList { "--to", "219", "50", "--average", "1" }
        << opening + "    \"#3E4A89\",\n" + closing;
    QTest::newRow("without --average the speck is read")
        << QStringList { "--to", "219", "50" } << opening + "    \"#FFFFFF\",\n" + closing;
}

// Draws the figure of the documentation page, reads it with the page's options and holds the
// result against the page itself, so the page and the program cannot drift apart unseen.
void tst_Cli::workedExampleOfTheCommandLinePage()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);

    // The file name matters beyond this test: the output's first line repeats it, and the page
    // shows that line.
    const QString name = path(QStringLiteral("figure.png"));
    QVERIFY(workedExampleFigure().save(name, "PNG"));

    const Result result = sample(QStringList { "--picture", name } + options
        + QStringList { "--format", "matplotlib", "20", "50", "10" });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);

    // The page shows the run with --average, so the other row is not looked up there. A page that
    // cannot be read comes back empty and fails with the same message.
    if (options.contains(QStringLiteral("--average"))) {
        const QByteArray page = readFile(QStringLiteral(VELMORA_COMMAND_LINE_PAGE));
        QVERIFY2(page.contains("```python\n" + expected + "```\n"),
            "docs/command-line.md shows another output");
    }
}

void tst_Cli::closedPipeEndsTheRun()
{
    // The sampler's own status goes to stderr, the pipe's end is head's; timeout turns a hang
    // into status 124.
    const QString script = QStringLiteral(
        "{ timeout 30 \"$0\" 33 8 2147483647; echo \"status $?\" >&2; } | head -3");
    // With a count this large the step is 289 / 2147483647 = 0, so each line repeats the first
    // colour. The program must take the closed pipe as a normal end: status 0 and no message of
    // its own.
    const Result result = runWithoutDisplay(QStringLiteral("sh"), { "-c", script, Program });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray("status 0\n"));
    QCOMPARE(result.out, QByteArray("78846\n78846\n78846\n"));
}

void tst_Cli::pictureFromStandardInput_data()
{
    // What feeds standard input, as a shell text; $1 is the file of the row.
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    // A feed is either a command with a pipe, which goes before the program, or a redirection,
    // which goes after it; the test tells them apart by the first character.
    const QString pipe = QStringLiteral("cat \"$1\" |");
    QTest::newRow("PNG through a pipe")
        << pipe << path("scale.png") << QByteArray("#FF0000\n#008000\n#0000FF\n#0A141E\n")
        << QByteArray() << 0;
    QTest::newRow("cut-off PNG")
        << pipe << path("cut.png") << QByteArray()
        << QByteArray("velmora-sample: standard input: not a valid picture "
                      "(Unable to read image data)\n")
        << 2;
    QTest::newRow("nothing") << QStringLiteral("</dev/null") << QString() << QByteArray()
                             << QByteArray("velmora-sample: standard input: not a valid picture "
                                           "(empty file)\n")
                             << 2;
    // An endless stream is read only up to the largest picture file there can be.
    QTest::newRow("endless") << QStringLiteral("</dev/zero") << QString() << QByteArray()
                             << QByteArray("velmora-sample: standard input: not a valid picture "
                                           "(more than 268500992 bytes)\n")
                             << 2;
}

// Gives the picture on standard input, named "-". Messages then say "standard input" where they
// would otherwise name the file.
void tst_Cli::pictureFromStandardInput()
{
    QFETCH(QString, feed);
    QFETCH(QString, file);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    // In both forms the program is the last command of the script, so its exit status is the
    // shell's. The rows with a redirection pass an empty file name that the script does not use.
    const QString script = feed.startsWith(QLatin1Char('<'))
        ? QStringLiteral("\"$0\" --picture - --format rgb 0 0 4 %1").arg(feed)
        : QStringLiteral("%1 \"$0\" --picture - --format rgb 0 0 4").arg(feed);
    const Result result = runWithoutDisplay(QStringLiteral("sh"), { "-c", script, Program, file });
    QCOMPARE(withoutDecoderNoise(result.err), err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
}

// The flag tells which of the two texts to expect; the long and the short name of an option must
// give the same one.
void tst_Cli::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("help");

    QTest::newRow("--help") << "--help" << true;
    QTest::newRow("-h") << "-h" << true;
    QTest::newRow("--version") << "--version" << false;
    QTest::newRow("-v") << "-v" << false;
}

// Asking for help is no error: the text goes to standard output with status 0, while the usage
// line after a mistake goes to standard error with status 2.
void tst_Cli::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(bool, help);

    const Result result = sample({ option });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    if (!help) {
        // The macro is a string literal that the compiler joins with its neighbours, so the
        // version is compared with the one the test was built with.
        QCOMPARE(result.out, QByteArray("velmora-sample " VELMORA_VERSION "\n"));
        return;
    }
    QVERIFY(result.out.startsWith(UsageLine));
    // The help text is free to change in its wording; what is checked is that each option, these
    // formats and the examples are mentioned.
    for (const char *expected : { "--help", "--version", "--picture <file>", "--format <format>",
             "--export-picture <file>", "--to <X2 Y2>", "--ends", "--average <R>", "--reverse",
             "--range <LOW HIGH>", "css", "matplotlib", "cpt", "paraview", "Examples:", "  velmora-sample 33 8 18\n",
             "  velmora-sample --format gpl 33 8 18 > scale.gpl\n" }) {
        QVERIFY2(result.out.contains(expected), expected);
    }
}

// The point 5000, 5000 is off the picture and the step is 0 for so many points, so each format
// goes through its case for no pixel again and again.
void tst_Cli::everyFormatStopsWhenItsReaderGoes_data()
{
    QTest::addColumn<QString>("format");

    // The paraview preset writes nothing for points off the picture, as these all are.
    for (const char *format :
         { "dec", "hex", "rgb", "csv", "json", "gpl", "css", "matplotlib", "cpt", "paraview" }) {
        // A format that writes nothing per point gets no failed write to tell it that the reader
        // has gone, so a row of its own is needed for each format.
        QTest::newRow(format) << QString::fromLatin1(format);
    }
}

void tst_Cli::everyFormatStopsWhenItsReaderGoes()
{
    QFETCH(QString, format);

    // Two billion points would take the better part of a minute; timeout turns a run that does
    // not notice its reader going into status 124.
    const QString script = QStringLiteral("{ timeout 20 \"$0\" --format \"$1\" 5000 5000 2000000000; "
                                          "echo \"status $?\" >&2; } | head -c1");
    // The format is passed as $1. head leaves after one byte, so one byte of output shows that the
    // program had begun to write, and "status 0" that it stopped by itself in time.
    const Result result = runWithoutDisplay(QStringLiteral("sh"), { "-c", script, Program, format });
    QCOMPARE(result.err, QByteArray("status 0\n"));
    QCOMPARE(result.out.size(), 1);
    QCOMPARE(result.exitCode, 0);
}

// File names are bytes on this system and need not be valid UTF-8. The shell makes the names with
// printf, because arguments held in a QString could not carry such bytes.
void tst_Cli::namesAreTheirBytes()
{
    // "out\xe9.bmp" and "out\xe8.bmp" in Latin-1: not UTF-8, and different names.
    const QString script = QStringLiteral(
        "cd \"$1\" || exit 9; e9=$(printf 'out\\351.bmp'); e8=$(printf 'out\\350.bmp'); "
        "\"$0\" --export-picture \"$e9\" || exit 1; "
        "\"$0\" --picture \"$e9\" --export-picture \"$e8\" --format hex 33 8 1 || exit 2; "
        "\"$0\" --picture \"$(printf 'absent\\351.bmp')\" 0 0 1");
    // The raw bytes of the folder's name, so that the two odd names can be appended and given to
    // the system calls without passing through Qt.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // Qt cannot name these files to remove them with the folder.
    const auto removeFiles = qScopeGuard([&folder] {
        ::unlink((folder + "/out\xe9.bmp").constData());
        ::unlink((folder + "/out\xe8.bmp").constData());
    });
    // The expected end is the last command: it fails with 2 and prints the unreadable byte as
    // \xE9. The script also leaves with 2 if the second export fails, and the comparisons of
    // output and message tell the two cases apart.
    const Result result
        = runWithoutDisplay(QStringLiteral("sh"), { "-c", script, Program, m_dir.path() });
    QCOMPARE(result.out, QByteArray("#0133FE\n"));
    QCOMPARE(result.err,
        QByteArray("velmora-sample: Cannot open absent\\xE9.bmp: No such file or directory.\n"));
    QCOMPARE(result.exitCode, 2);

    // Two files, each under exactly the name given, and the same picture in both.
    struct stat acute;
    struct stat grave;
    QCOMPARE(::stat((folder + "/out\xe9.bmp").constData(), &acute), 0);
    QCOMPARE(::stat((folder + "/out\xe8.bmp").constData(), &grave), 0);
    // Different inode numbers prove two separate files. Had both names been turned into the same
    // replacement character, the second export would have overwritten the first.
    QVERIFY(acute.st_ino != grave.st_ino);
    QCOMPARE(qint64(acute.st_size), qint64(860118));
    QCOMPARE(qint64(grave.st_size), qint64(860118));
}

// A file that may be written can lie in a folder where no new file may be made. The export then
// has to write into the file itself, since a temporary file with a rename would need the folder's
// write permission.
void tst_Cli::exportWritesInPlaceInAReadOnlyFolder()
{
    // The folder must be open to the user the program runs as.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    // QTemporaryDir makes a folder for its owner alone, and Nobody could not even enter it to
    // reach the program's copy.
    QVERIFY(QFile::setPermissions(top.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QString program = programCopy(top.path());
    const QString folder = top.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/figure.bmp");
    // The old content is much shorter than a bitmap and differs from it, so a run that wrote
    // nothing would be noticed.
    writeFile(target, "the picture before");
    // Folder and file both change owner, so the owner bits set next apply to the user the program
    // runs as. The file is made before the folder loses its write bit, as that would stop a test
    // without root.
    handOver(folder);
    handOver(target);
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    // Removing the temporary folder needs write permission here again. The guard is declared after
    // top and so runs before top is destroyed, also when a comparison leaves the test early.
    const auto unlock = qScopeGuard([&folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    const Result result = sampleAsAUser(program, { "--export-picture", target });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The reference is the same export sent to standard output, run as the test's own user with
    // the original program.
    const Result expected = sample({ "--export-picture", "-" });
    QCOMPARE(readFile(target), expected.out);
    // The same file, written over: nothing new could be made beside it, nothing is left there.
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    // The same inode means the old file was written over. The list of the folder includes hidden
    // files, so a temporary file left behind under a dotted name would show.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "figure.bmp" });

    // A file that does not exist yet cannot be made there at all.
    const QString absent = folder + QStringLiteral("/new.bmp");
    // The folder lacks the write bit, so making a new name in it fails. It must be reported with
    // the system's cause and status 1, not as a success without a file.
    const Result refused = sampleAsAUser(program, { "--export-picture", absent });
    QCOMPARE(QString::fromUtf8(refused.err),
        QStringLiteral("velmora-sample: Cannot write %1: Permission denied.\n").arg(absent));
    QCOMPARE(refused.exitCode, 1);
}

// Gives the program too little address space to convert a large picture, and expects a message and
// status 2 where an unchecked allocation would crash it.
void tst_Cli::outOfMemoryIsAnError()
{
    if (UnderAddressSanitizer) {
        QSKIP("AddressSanitizer ends the program where an allocation fails");
    }
    // A 1-bit picture of the full pixel limit: 8 MB to decode, 256 MB more at 32 bits.
    QImage largest(8192, 8192, QImage::Format_Mono);
    // All pixels alike compress to a small file, so the size on disk says little about the memory
    // needed to open it.
    largest.fill(0);
    const QString big = path(QStringLiteral("largest.png"));
    QVERIFY(largest.save(big, "PNG"));

    // The program's own size differs between machines: the smallest address space in which it
    // reads a small picture, and 64 MB more, leave no room for the conversion.
    const QString script = QStringLiteral("ulimit -v \"$1\" && exec \"$0\" --picture \"$2\" 0 0 1");
    // ulimit -v counts in kilobytes and holds for the shell and what it becomes; exec puts the
    // program in the shell's place, so the status is the program's own.
    const auto limited = [&script](qint64 kilobytes, const QString &picture) {
        return runWithoutDisplay(
            QStringLiteral("sh"), { "-c", script, Program, QString::number(kilobytes), picture });
    };
    qint64 smallest = 0;
    // Tries 32 MB, 64 MB and so on up to 4 GB and stops at the first that works. The step is finer
    // than the margin added later, so at most about 96 MB are spare: enough for the 8 MB of the
    // 1-bit picture, not for 256 MB.
    for (qint64 kilobytes = 32 * 1024; kilobytes <= 4096 * 1024; kilobytes += 32 * 1024) {
        if (limited(kilobytes, path(QStringLiteral("scale.png"))).exitCode == 0) {
            smallest = kilobytes;
            break;
        }
    }
    // Without a size that works, the next run would fail for want of memory at its start and would
    // prove nothing about the conversion.
    QVERIFY(smallest > 0);

    const Result result = limited(smallest + 64 * 1024, big);
    // Qt's own line about the failed allocation may stand before it.
    const QString message
        = QStringLiteral("velmora-sample: %1: not enough memory for the picture.\n").arg(big);
    // Only the end of standard error is compared, and the whole of it is shown if that does not
    // match.
    QVERIFY2(QString::fromUtf8(result.err).endsWith(message), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 2);
}

// Starts the tests with a QCoreApplication, so the test program itself needs no display either.
// The include below brings in the moc code for the class, which is declared in a source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
