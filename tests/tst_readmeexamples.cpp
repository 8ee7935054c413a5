// The command-line examples of the README and of the pages in docs/ run as a reader runs them:
// each page on its own, its blocks in turn, as written, in a folder of its own laid out like a
// built checkout (build/cli/velmora-sample, tests/heatmap.py) that holds the worked example's
// figure.png; a block may read what an earlier block of its page wrote. The examples that run
// Python name Debian's own /usr/bin/python3, where python3-matplotlib and python3-numpy are
// installed. The pages' links lead to files and headings that exist, and the README links every
// page.

#include "testprocess.h"
#include "workedexamplefigure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

// A fenced block of a page.
struct Block
{
    QString language;
    QString text;
    // The line of the opening fence, counted from 1.
    int line = 0;
    // Only blank lines stand between this block and the one before it.
    bool followsDirectly = false;
};

// A link of a page's text: its target as written and the line it is on, counted from 1.
struct Link
{
    QString target;
    int line = 0;
};

// A page of the documentation: README.md, or docs/NAME.md, named by its path in the checkout.
struct Page
{
    QString name;
    QString path;
    QString text;
    std::vector<Block> blocks;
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

// The programs the pages' command-line examples call, as they call them. A shell block whose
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
        exec(compile(ast.Module([statement], []), "example", "exec"), names)
        continue
    value = eval(compile(ast.Expression(statement.value), "example", "eval"), names)
    shown = comments.get(statement.end_lineno, "").split(":")[0]
    try:
        expected = ast.literal_eval(shown)
    except (ValueError, SyntaxError):
        continue
    if not value == expected:
        sys.exit(f"line {statement.lineno}: {value!r}, the page shows {shown}")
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

// The links of a page's text outside its fenced blocks, images included.
std::vector<Link> linksOf(const QString &markdown)
{
    std::vector<Link> links;
    static const QRegularExpression link(QStringLiteral(R"(\]\(([^)\s]+)\))"));
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    bool inBlock = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("```"))) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) {
            continue;
        }
        for (auto match = link.globalMatch(lines.at(i)); match.hasNext();) {
            links.push_back({ match.next().captured(1), i + 1 });
        }
    }
    return links;
}

// The anchors a page's headings get where it is shown: lower case, spaces to hyphens, other
// marks left out, and a repeated heading's anchor numbered.
QSet<QString> anchorsOf(const QString &markdown)
{
    QSet<QString> anchors;
    bool inBlock = false;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inBlock = !inBlock;
        }
        if (inBlock || !line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        QString anchor;
        for (const QChar c : line.section(QLatin1Char(' '), 1).trimmed().toLower()) {
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
                anchor += c;
            } else if (c == QLatin1Char(' ')) {
                anchor += QLatin1Char('-');
            }
        }
        QString unique = anchor;
        for (int n = 1; anchors.contains(unique); ++n) {
            unique = anchor + QLatin1Char('-') + QString::number(n);
        }
        anchors.insert(unique);
    }
    return anchors;
}

} // namespace

class tst_ReadmeExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pythonIsDebians();
    void linksLeadToPagesAndHeadings();
    void examplesRunAsWritten_data();
    void examplesRunAsWritten();

private:
    QTemporaryDir m_dir;
    // The README first, then the pages of docs/.
    std::vector<Page> m_pages;
    bool m_hasPython = false;
};

void tst_ReadmeExamples::initTestCase()
{
    const QFileInfo readme(QStringLiteral(VELMORA_README));
    const QDir checkout = readme.dir();
    QStringList names = { readme.fileName() };
    for (const QString &name :
         QDir(checkout.filePath(QStringLiteral("docs")))
                 .entryList({ QStringLiteral("*.md") }, QDir::Files, QDir::Name)) {
        names.append(QStringLiteral("docs/") + name);
    }
    for (const QString &name : names) {
        QFile file(checkout.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        Page page;
        page.name = name;
        page.path = file.fileName();
        page.text = QString::fromUtf8(file.readAll());
        page.blocks = blocksOf(page.text);
        m_pages.push_back(page);
    }
    QVERIFY2(m_pages.size() > 1, "no pages in docs/");

    m_hasPython =
            runProgram(Python, { QStringLiteral("-c"), QStringLiteral("import matplotlib, numpy") })
                    .exitCode
            == 0;

    // Each page's reader has a folder of their own: the programs where a build puts them, the
    // drawing script where the checkout has it, and the worked example's figure.
    QVERIFY(m_dir.isValid());
    for (const Page &page : m_pages) {
        const QDir dir(m_dir.filePath(page.name));
        QVERIFY(dir.mkpath(QStringLiteral("build/cli")));
        QVERIFY(dir.mkpath(QStringLiteral("tests")));
        QVERIFY(QFile::link(QStringLiteral(VELMORA_SAMPLE),
                            dir.filePath(QStringLiteral("build/cli/velmora-sample"))));
        QVERIFY(QFile::link(QStringLiteral(VELMORA_TESTS_DIR "/heatmap.py"),
                            dir.filePath(QStringLiteral("tests/heatmap.py"))));
        QVERIFY(QFile::link(QStringLiteral(VELMORA_TESTS_DIR "/tablefigure.py"),
                            dir.filePath(QStringLiteral("tests/tablefigure.py"))));
        QVERIFY(workedExampleFigure().save(dir.filePath(QStringLiteral("figure.png")), "PNG"));
    }
}

void tst_ReadmeExamples::pythonIsDebians()
{
    // A bare python3 is whichever comes first on the PATH, which may lack matplotlib.
    static const QRegularExpression barePython(QStringLiteral(R"((^|[^/\w])python3?\b)"));
    int examples = 0;
    for (const Page &page : m_pages) {
        for (const Block &block : page.blocks) {
            if (block.language == QLatin1String("sh")
                && block.text.contains(QLatin1String("python"))) {
                ++examples;
                QVERIFY2(!barePython.match(block.text).hasMatch(),
                         qPrintable(QStringLiteral("%1 line %2 runs a Python it does not name")
                                            .arg(page.name)
                                            .arg(block.line)));
            }
        }
    }
    QVERIFY(examples >= 2);
}

void tst_ReadmeExamples::linksLeadToPagesAndHeadings()
{
    QSet<QString> linkedFromReadme;
    for (const Page &page : m_pages) {
        const QDir here = QFileInfo(page.path).dir();
        for (const Link &link : linksOf(page.text)) {
            if (link.target.contains(QLatin1String("://"))) {
                continue;
            }
            const QString where =
                    QStringLiteral("%1 line %2: %3").arg(page.name).arg(link.line).arg(link.target);
            const QString file = link.target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.target.section(QLatin1Char('#'), 1);
            const QString target = file.isEmpty() ? page.path : here.absoluteFilePath(file);
            QVERIFY2(QFileInfo::exists(target), qPrintable(where));
            if (!anchor.isEmpty()) {
                QFile linked(target);
                QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(where));
                QVERIFY2(anchorsOf(QString::fromUtf8(linked.readAll())).contains(anchor),
                         qPrintable(where + QStringLiteral(": no such heading")));
            }
            if (&page == &m_pages.front()) {
                linkedFromReadme.insert(QDir::cleanPath(file));
            }
        }
    }
    for (const Page &page : m_pages) {
        QVERIFY2(&page == &m_pages.front() || linkedFromReadme.contains(page.name),
                 qPrintable(QStringLiteral("the README does not link %1").arg(page.name)));
    }
}

void tst_ReadmeExamples::examplesRunAsWritten_data()
{
    // The folder of the example's page.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    // What the page shows the example print, if it shows it.
    QTest::addColumn<QString>("shown");

    // Rows run in the order they are added: each page's blocks in turn, one page after another.
    int python = 0;
    for (const Page &page : m_pages) {
        const std::vector<Block> &blocks = page.blocks;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block &block = blocks[i];
            const bool runsPython = block.language == QLatin1String("python");
            if (!runsPython && !isExample(block)) {
                continue;
            }
            python += runsPython || block.text.contains(Python) ? 1 : 0;
            const bool outputFollows = i + 1 < blocks.size() && blocks[i + 1].language.isEmpty()
                                       && blocks[i + 1].followsDirectly;
            QTest::addRow("%s line %d: %s", qPrintable(page.name), block.line,
                          qPrintable(block.text.section(QLatin1Char('\n'), 0, 0).left(60)))
                    << m_dir.filePath(page.name) << block.language << block.text
                    << (outputFollows ? blocks[i + 1].text : QString());
        }
    }
    // The Python examples: the colour map's check, the heat map and numpy's reading.
    QVERIFY(python >= 4);
}

void tst_ReadmeExamples::examplesRunAsWritten()
{
    QFETCH(QString, folder);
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
    options.workingDirectory = folder;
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
        QVERIFY2(QFileInfo(QDir(folder).filePath(file)).size() > 0, qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(tst_ReadmeExamples)
#include "tst_readmeexamples.moc"
