// The colour map formats read back by the programs they are written for: matplotlib runs the
// Python snippet, GMT reads the colour palette table, ParaView applies the preset, GIMP
// loads the palette, and the JSON outputs are parsed.

#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
const QString Python = QStringLiteral("/usr/bin/python3");

Result run(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           const QString &workingDirectory = QString())
{
    RunOptions options;
    options.environment = environment;
    options.workingDirectory = workingDirectory;
    return runProgram(program, arguments, options);
}

// Reads the snippet as matplotlib users do, then lists what the colour map holds.
const char MatplotlibReader[] = R"(
import runpy, sys
from matplotlib.colors import ListedColormap, to_hex
cmap = runpy.run_path(sys.argv[1])["cmap"]
assert isinstance(cmap, ListedColormap)
print(cmap.name, cmap.N)
for color in cmap.colors:
    print(to_hex(color, keep_alpha=True))
print(to_hex(cmap(0.0)), to_hex(cmap(1.0)))
)";

// Python's parser, told to refuse what JSON does not have (NaN, Infinity).
const char JsonReader[] = R"(
import json, sys
def refuse(name):
    raise ValueError(name)
with open(sys.argv[1], encoding="utf-8") as file:
    document = json.load(file, parse_constant=refuse)
print(json.dumps(document, sort_keys=True))
)";

// Imports the preset file into ParaView, applies it unscaled to a colour map, and prints what
// the colour map then holds.
const char ParaViewReader[] = R"(
import json, sys
from paraview.simple import GetColorTransferFunction, ImportPresets
if not ImportPresets(sys.argv[1]):
    sys.exit("ParaView did not import the preset")
lut = GetColorTransferFunction("values")
if not lut.ApplyPreset(sys.argv[2], False):
    sys.exit("ParaView did not apply the preset")
print(json.dumps({"ColorSpace": lut.ColorSpace.GetData(), "NanColor": list(lut.NanColor),
                  "RGBPoints": [round(v, 6) for v in lut.RGBPoints]}, sort_keys=True))
)";

} // namespace

class tst_FormatReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void matplotlibRunsTheSnippet_data();
    void matplotlibRunsTheSnippet();
    void gmtReadsThePaletteTable_data();
    void gmtReadsThePaletteTable();
    void paraviewPresetHasThePresetStructure();
    void paraviewAppliesThePreset();
    void gimpLoadsThePalette();
    void pythonParsesTheJson();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Runs velmora-sample on the bar picture and keeps its output in a file of the given name.
    QString sampleToFile(const QStringList &arguments, const QString &name);
    bool hasMatplotlib();

    QTemporaryDir m_dir;
};

void tst_FormatReaders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(Program), qPrintable(Program));

    // Eight blocks of ten columns, five rows high: a stepped colour bar from dark red to yellow.
    QImage bar(80, 5, QImage::Format_RGB32);
    for (int x = 0; x < 80; ++x) {
        const int block = x / 10;
        for (int y = 0; y < 5; ++y) {
            bar.setPixel(x, y, qRgb(100 + 20 * block, 30 * block, 5));
        }
    }
    QVERIFY(bar.save(path(QStringLiteral("bar.png")), "PNG"));
}

QString tst_FormatReaders::sampleToFile(const QStringList &arguments, const QString &name)
{
    const Result result =
            run(Program, QStringList{ "--picture", path(QStringLiteral("bar.png")) } + arguments);
    if (result.exitCode != 0 || !result.err.isEmpty()) {
        qWarning("velmora-sample failed: %s", result.err.constData());
        return QString();
    }
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(result.out) != result.out.size()) {
        return QString();
    }
    return file.fileName();
}

bool tst_FormatReaders::hasMatplotlib()
{
    return QFile::exists(Python) && run(Python, { "-c", "import matplotlib" }).exitCode == 0;
}

void tst_FormatReaders::matplotlibRunsTheSnippet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Block centres at columns 10, 30, 50, 70 of 0 to 80: blocks 1, 3, 5 and 7.
    QTest::newRow("four colours along the bar") << QStringList{
        "--to", "80", "2", "0", "2", "4"
    } << QByteArray("velmora 4\n#781e05ff\n#a05a05ff\n#c89605ff\n#f0d205ff\n#781e05 #f0d205\n");
    QTest::newRow("reversed, and a point off the picture transparent")
            << QStringList{ "--reverse", "--average", "2", "--to", "90",
                            "2",         "--ends",    "0", "2",    "3" }
            << QByteArray("velmora 3\n#00000000\n#b47805ff\n#640005ff\n#000000 #640005\n");
}

void tst_FormatReaders::matplotlibRunsTheSnippet()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    if (!hasMatplotlib()) {
        QSKIP("python3-matplotlib is not installed");
    }
    const QString snippet =
            sampleToFile(arguments + QStringList{ "--format", "matplotlib" }, "cmap.py");
    QVERIFY(!snippet.isEmpty());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MPLBACKEND"), QStringLiteral("Agg"));
    environment.insert(QStringLiteral("MPLCONFIGDIR"), path(QStringLiteral("mplconfig")));
    const Result result =
            run(Python, { "-c", QString::fromLatin1(MatplotlibReader), snippet }, environment);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QCOMPARE(result.out, expected);
}

void tst_FormatReaders::gmtReadsThePaletteTable_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("four slices from 0 to 100")
            << QStringList{ "--range", "0", "100", "--to", "80", "2", "0", "2", "4" }
            << QByteArray("0\t120/30/5\t25\t120/30/5\n"
                          "25\t160/90/5\t50\t160/90/5\n"
                          "50\t200/150/5\t75\t200/150/5\n"
                          "75\t240/210/5\t100\t240/210/5\n"
                          "B\t120/30/5\nF\t240/210/5\nN\t128/128/128\n");
    // Read right to left with a falling range: the table still rises, and each colour keeps
    // its value: the first read (block 6, at column 60) belongs to -8, block 2 to -12.
    QTest::newRow("falling range, read leftwards")
            << QStringList{ "--range", "-8", "-12", "--to", "0", "2", "80", "2", "2" }
            << QByteArray("-12\t140/60/5\t-10\t140/60/5\n"
                          "-10\t220/180/5\t-8\t220/180/5\n"
                          "B\t140/60/5\nF\t220/180/5\nN\t128/128/128\n");
    // GMT takes "-" as a slice it does not paint and lists it in white.
    QTest::newRow("a slice with no pixel")
            << QStringList{ "--to", "90", "2", "--ends", "0", "2", "2" }
            << QByteArray("0\t100/0/5\t0.5\t100/0/5\n"
                          "0.5\t255/255/255\t1\t255/255/255\n"
                          "B\t100/0/5\nF\t-\nN\t128/128/128\n");
}

void tst_FormatReaders::gmtReadsThePaletteTable()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);

    const QString gmt = QStandardPaths::findExecutable(QStringLiteral("gmt"));
    if (gmt.isEmpty()) {
        QSKIP("gmt is not installed");
    }
    const QString table = sampleToFile(arguments + QStringList{ "--format", "cpt" }, "bar.cpt");
    QVERIFY(!table.isEmpty());

    // GMT keeps its settings and history in the home and working folders.
    const QString home = path(QStringLiteral("gmt-home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("GMT_USERDIR"), home);
    // -Fr: every colour as R/G/B rather than a colour name.
    const Result result = run(gmt, { "makecpt", "-C" + table, "-Fr" }, environment, home);
    // GMT ends with status 0 even when it cannot decode a table; its errors say so.
    QVERIFY2(result.exitCode == 0 && !result.err.contains("ERROR"), result.err.constData());

    // GMT adds its own annotation flag (L, U, B) to each slice; it is not ours to check.
    QByteArray slices;
    for (QByteArray line : result.out.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        slices += (fields.size() == 5 ? fields.mid(0, 4) : fields).join('\t') + '\n';
    }
    QCOMPARE(slices, expected);
}

void tst_FormatReaders::paraviewPresetHasThePresetStructure()
{
    // Columns 0, 40 and 80: blocks 0 and 4, and one past the picture, left out.
    const QString preset = sampleToFile({ "--format", "paraview", "--range", "2", "4", "--to", "80",
                                          "2", "--ends", "0", "2", "3" },
                                        "preset.json");
    QVERIFY(!preset.isEmpty());
    QFile file(preset);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);

    // ParaView's presets: an array of colour maps, each an object with a name, a colour space
    // for interpolation, the colour for NaN and a flat list of x, r, g, b with channels 0 to 1.
    QVERIFY(document.isArray());
    QCOMPARE(document.array().size(), 1);
    const QJsonObject map = document.array().at(0).toObject();
    QCOMPARE(map.keys(), QStringList({ "ColorSpace", "Name", "NanColor", "RGBPoints" }));
    QCOMPARE(map.value("Name").toString(), QStringLiteral("velmora"));
    QCOMPARE(map.value("ColorSpace").toString(), QStringLiteral("RGB"));
    QCOMPARE(map.value("NanColor").toArray(), QJsonArray({ 0.5, 0.5, 0.5 }));

    const QJsonArray points = map.value("RGBPoints").toArray();
    QCOMPARE(points.size(), 8);
    for (const QJsonValue &value : points) {
        QVERIFY(value.isDouble());
    }
    QList<double> xs;
    QList<int> channels;
    for (qsizetype i = 0; i < points.size(); i += 4) {
        xs << points.at(i).toDouble();
        for (qsizetype c = 1; c <= 3; ++c) {
            const double channel = points.at(i + c).toDouble();
            QVERIFY(channel >= 0 && channel <= 1);
            channels << qRound(channel * 255);
        }
    }
    QCOMPARE(xs, QList<double>({ 2, 3 }));
    QCOMPARE(channels, QList<int>({ 100, 0, 5, 180, 120, 5 }));
}

void tst_FormatReaders::paraviewAppliesThePreset()
{
    const QString pvbatch = QStandardPaths::findExecutable(QStringLiteral("pvbatch"));
    if (pvbatch.isEmpty()) {
        QSKIP("ParaView's pvbatch is not installed");
    }
    const QString preset = sampleToFile({ "--format", "paraview", "--range", "2", "4", "--to", "80",
                                          "2", "--ends", "0", "2", "3" },
                                        "applied.json");
    QVERIFY(!preset.isEmpty());
    QFile script(path(QStringLiteral("paraview-reader.py")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(ParaViewReader);
    script.close();

    // ParaView keeps imported presets in the user's settings; a home of its own keeps earlier
    // presets of the same name out of the way.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    const Result result = run(pvbatch, { script.fileName(), preset, QStringLiteral("velmora") },
                              environment);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    // Block 0 (100, 0, 5) at 2 and block 4 (180, 120, 5) at 4; the point past the picture is
    // left out. A preset ParaView cannot use leaves its default map, which differs from this.
    QCOMPARE(result.out.trimmed().split('\n').last(),
             QByteArray("{\"ColorSpace\": \"RGB\", \"NanColor\": [0.5, 0.5, 0.5], "
                        "\"RGBPoints\": [2.0, 0.392157, 0.0, 0.019608, 3.0, 0.705882, 0.470588, "
                        "0.019608]}"));
}

void tst_FormatReaders::gimpLoadsThePalette()
{
    const QString gimp = QStandardPaths::findExecutable(QStringLiteral("gimp-console"));
    if (gimp.isEmpty()) {
        QSKIP("GIMP's gimp-console is not installed");
    }
    // GIMP loads the palettes of its user folder at start; a configuration of the test's own
    // keeps the user's palettes and settings out.
    const QString config = path(QStringLiteral("gimp-config"));
    const QString folder = config + QStringLiteral("/GIMP/2.10");
    for (const char *data : { "palettes", "brushes", "gradients", "patterns", "fonts" }) {
        QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(data)));
    }
    const QString palette = sampleToFile({ "--format", "gpl", "--to", "80", "2", "--ends", "0",
                                           "2", "3" },
                                         "velmora.gpl");
    QVERIFY(!palette.isEmpty());
    QVERIFY(QFile::copy(palette, folder + QStringLiteral("/palettes/velmora.gpl")));

    // Every colour of the palette, as GIMP holds it, one message each; the first is the count.
    const QString script = QStringLiteral(
            "(let* ((colors (gimp-palette-get-colors \"bar.png at 0,2 to 80,2, 3 colours\")))"
            " (gimp-message (number->string (car colors)))"
            " (for-each (lambda (c) (gimp-message (string-append (number->string (car c)) \" \""
            " (number->string (cadr c)) \" \" (number->string (caddr c)))))"
            " (vector->list (cadr colors))))");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    const Result result = run(gimp,
                              { "--no-interface", "--no-fonts", "--no-splash", "--batch", script,
                                "--batch", "(gimp-quit 0)" },
                              environment);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QByteArrayList messages;
    for (const QByteArray &line : (result.out + result.err).split('\n')) {
        const QByteArray prefix("script-fu-Warning: ");
        if (line.startsWith(prefix)) {
            messages += line.mid(prefix.size()).trimmed();
        }
    }
    // The point past the picture's right edge is a comment in the file: two colours.
    QCOMPARE(messages, QByteArrayList({ "2", "100 0 5", "180 120 5" }));
}

void tst_FormatReaders::pythonParsesTheJson()
{
    if (!QFile::exists(Python)) {
        QSKIP("python3 is not installed");
    }
    const QStringList bar{ "--to", "90", "2", "--ends", "0", "2", "2" };
    const QString json =
            sampleToFile(bar + QStringList{ "--format", "json", "--average", "1" }, "bar.json");
    const QString preset =
            sampleToFile(bar + QStringList{ "--format", "paraview", "--range", "-1e300", "1e300" },
                         "bar-preset.json");
    QVERIFY(!json.isEmpty() && !preset.isEmpty());

    const Result colors = run(Python, { "-c", QString::fromLatin1(JsonReader), json });
    QVERIFY2(colors.exitCode == 0, colors.err.constData());
    QCOMPARE(
            colors.out,
            QByteArray("[{\"blue\": 5, \"decimal\": 327780, \"green\": 0, \"hex\": \"#050064\", "
                       "\"index\": 0, \"red\": 100, \"spread\": 0, \"x\": 0, \"y\": 2}, "
                       "{\"blue\": null, \"decimal\": -1, \"green\": null, \"hex\": \"#FFFFFFFF\", "
                       "\"index\": 1, \"red\": null, \"spread\": null, \"x\": 90, \"y\": 2}]\n"));

    const Result map = run(Python, { "-c", QString::fromLatin1(JsonReader), preset });
    QVERIFY2(map.exitCode == 0, map.err.constData());
    QCOMPARE(
            map.out,
            QByteArray("[{\"ColorSpace\": \"RGB\", \"Name\": \"velmora\", \"NanColor\": [0.5, 0.5, "
                       "0.5], \"RGBPoints\": [-1e+300, 0.39215686274509803, 0, "
                       "0.0196078431372549]}]\n"));
}

QTEST_GUILESS_MAIN(tst_FormatReaders)
#include "tst_formatreaders.moc"
