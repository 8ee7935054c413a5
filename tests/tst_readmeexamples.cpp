// The README's command-line examples run as a reader runs them: each block in turn, as written,
// in a folder laid out like a built checkout (build/cli/velmora-sample, tests/heatmap.py) that
// holds the worked example's figure.png. The examples that run Python name Debian's own
// /usr/bin/python3, where python3-matplotlib and python3-numpy are installed.

#include "testprocess.h"
#include "workedexamplefigure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

// A fenced block of the README.
struct Block
{
    QString language;
    QString text;
    // The line of the opening fence, counted from 1.
    int line = 0;
    // Only blank lines stand between this block and the one before it.
    bool followsDirectly = false;
};

std::vector<Block> blocksOf(const QString &markdown)
{
    std::vector<Block> blocks;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    bool inBlock = false;
    bool onlyBlankSinceLast = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!inBlock && line.startsWith(QLatin1String("```"))) {
            Block block;
            block.language = line.mid(3).trimmed();
            block.line = i + 1;
            block.followsDirectly = !blocks.empty() && onlyBlankSinceLast;
            blocks.push_back(block);
            inBlock = true;
        } else if (inBlock && line == QLatin1String("```")) {
            inBlock = false;
            onlyBlankSinceLast = true;
        } else if (inBlock) {
            blocks.back().text += line + QLatin1Char('\n');
        } else if (!line.trimmed().isEmpty()) {
            onlyBlankSinceLast = false;
        }
    }
    return blocks;
}

// The programs the README's command-line examples call, as they call them. A shell block whose
// every command starts with one of these is an example to run; the others set up, install or
// start the window, or show a synopsis.
const QStringList ExamplePrograms = { QStringLiteral("build/cli/velmora-sample "),
                                      QStringLiteral("/usr/bin/python3 "), QStringLiteral("gmt ") };

// The commands of a shell block: its lines, less those that continue the one before (after a
// backslash, or inside an open single quote).
QStringList commandsOf(const QString &script)
{
    QStringList commands;
    bool continues = false;
    int quotes = 0;
    for (const QString &line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!continues) {
            commands.append(line);
        }
        quotes += int(line.count(QLatin1Char('\'')));
        continues = line.endsWith(QLatin1Char('\\')) || quotes % 2 != 0;
    }
    return commands;
}

bool isExample(const Block &block)
{
    if (block.language != QLatin1String("sh")) {
        return false;
    }
    const QStringList commands = commandsOf(block.text);
    return std::all_of(commands.begin(), commands.end(), [](const QString &command) {
        return std::any_of(ExamplePrograms.begin(), ExamplePrograms.end(),
                           [&](const QString &program) { return command.startsWith(program); });
    });
}

// Runs a Python block statement by statement, as the interactive session it shows: where an
// expression's comment starts with a Python value ("# (360, 500)", "# True: ..."), the
// expression must come out as that value.
const char PythonSession[] = R"(
import ast, io, sys, tokenize
source = sys.argv[1]
comments = {token.start[0]: token.string[1:].strip()
            for token in tokenize.generate_tokens(io.StringIO(source).readline)
            if token.type == tokenize.COMMENT}
names = {}
for statement in ast.parse(source).body:
    if not isinstance(statement, ast.Expr):
        exec(compile(ast.Module([statement], []), "README", "exec"), names)
        continue
    value = eval(compile(ast.Expression(statement.value), "README", "eval"), names)
    shown = comments.get(statement.end_lineno, "").split(":")[0]
    try:
        expected = ast.literal_eval(shown)
    except (ValueError, SyntaxError):
        continue
    if not value == expected:
        sys.exit(f"line {statement.lineno}: {value!r}, the README shows {shown}")
)";

// The files a shell block writes: its redirections and matplotlib's savefig().
QStringList filesWrittenBy(const QString &script)
{
    QStringList files;
    static const QRegularExpression written(
            QStringLiteral("> ([^\\s/]\\S*)|savefig\\(\"([^\"]+)\"\\)"));
    for (auto match = written.globalMatch(script); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        files.append(found.captured(1).isEmpty() ? found.captured(2) : found.captured(1));
    }
    return files;
}

} // namespace

class tst_ReadmeExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pythonIsDebians();
    void examplesRunAsWritten_data();
    void examplesRunAsWritten();

private:
    QTemporaryDir m_dir;
    std::vector<Block> m_blocks;
    bool m_hasPython = false;
};

void tst_ReadmeExamples::initTestCase()
{
    QFile readme(QStringLiteral(VELMORA_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    m_blocks = blocksOf(QString::fromUtf8(readme.readAll()));
    QVERIFY(!m_blocks.empty());

    m_hasPython =
            runProgram(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib, numpy") })
                    .exitCode
            == 0;

    // The reader's folder: the programs where a build puts them, the drawing script where the
    // checkout has it, and the worked example's figure.
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("build/cli")));
    QVERIFY(dir.mkpath(QStringLiteral("tests")));
    QVERIFY(QFile::link(QStringLiteral(VELMORA_SAMPLE),
                        dir.filePath(QStringLiteral("build/cli/velmora-sample"))));
    QVERIFY(QFile::link(QStringLiteral(VELMORA_TESTS_DIR "/heatmap.py"),
                        dir.filePath(QStringLiteral("tests/heatmap.py"))));
    QVERIFY(workedExampleFigure().save(dir.filePath(QStringLiteral("figure.png")), "PNG"));
}

void tst_ReadmeExamples::pythonIsDebians()
{
    // A bare python3 is whichever comes first on the PATH, which may lack matplotlib.
    static const QRegularExpression barePython(QStringLiteral(R"((^|[^/\w])python3?\b)"));
    int examples = 0;
    for (const Block &block : m_blocks) {
        if (block.language == QLatin1String("sh") && block.text.contains(QLatin1String("python"))) {
            ++examples;
            QVERIFY2(!barePython.match(block.text).hasMatch(),
                     qPrintable(QStringLiteral("README line %1 runs a Python it does not name")
                                        .arg(block.line)));
        }
    }
    QVERIFY(examples >= 2);
}

void tst_ReadmeExamples::examplesRunAsWritten_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    // What the README shows the example print, if it shows it.
    QTest::addColumn<QString>("shown");

    int python = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const Block &block = m_blocks[i];
        const bool runsPython = block.language == QLatin1String("python");
        if (!runsPython && !isExample(block)) {
            continue;
        }
        python += runsPython || block.text.contains(Python) ? 1 : 0;
        const bool outputFollows = i + 1 < m_blocks.size() && m_blocks[i + 1].language.isEmpty()
                                   && m_blocks[i + 1].followsDirectly;
        QTest::addRow("README line %d: %s", block.line,
                      qPrintable(block.text.section(QLatin1Char('\n'), 0, 0).left(60)))
                << block.language << block.text
                << (outputFollows ? m_blocks[i + 1].text : QString());
    }
    // The Python examples: the colour map's check, the heat map and numpy's reading.
    QVERIFY(python >= 4);
}

void tst_ReadmeExamples::examplesRunAsWritten()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    if ((language == QLatin1String("python") || text.contains(Python)) && !m_hasPython) {
        QSKIP("python3-matplotlib and python3-numpy are needed (tools/setup.sh test installs "
              "them)");
    }
    const QStringList commands = commandsOf(text);
    if (std::any_of(
                commands.begin(), commands.end(),
                [](const QString &command) { return command.startsWith(QLatin1String("gmt ")); })
        && QStandardPaths::findExecutable(QStringLiteral("gmt")).isEmpty()) {
        QSKIP("GMT is needed (tools/setup.sh test installs it)");
    }

    RunOptions options;
    options.workingDirectory = m_dir.path();
    // No display: matplotlib draws into files here.
    options.environment.remove(QStringLiteral("DISPLAY"));
    options.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Result result =
            language == QLatin1String("python")
                    ? runProgram(Python,
                                 { QStringLiteral("-c"), QString::fromLatin1(PythonSession), text },
                                 options)
                    : runProgram(QStringLiteral("sh"),
                                 { QStringLiteral("-e"), QStringLiteral("-c"), text }, options);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    if (!shown.isEmpty()) {
        QCOMPARE(QString::fromUtf8(result.out), shown);
    }
    for (const QString &file : filesWrittenBy(text)) {
        QVERIFY2(QFileInfo(QDir(m_dir.path()).filePath(file)).size() > 0, qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(tst_ReadmeExamples)
#include "tst_readmeexamples.moc"
