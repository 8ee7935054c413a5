// The commands --find-bar prints to read a bar by hand, run by bash exactly as printed, whatever
// bytes the picture's file name holds.

#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(VELMORA_SAMPLE);
// A matplotlib figure whose bar has a range and a data area, so that its commands are complete.
const QString Figure = QStringLiteral(VELMORA_TESTS_DIR "/pictures/matplotlib-edged-cells.png");

// The name as an argument of printf's %b, every byte in octal: the test's own way of handing
// bash any bytes.
QString printfEscapes(const QByteArray &name)
{
    QString escaped;
    for (const char byte : name) {
        escaped += QStringLiteral("\\0%1").arg(int(static_cast<unsigned char>(byte)), 3, 8,
                                               QLatin1Char('0'));
    }
    return escaped;
}

struct Commands
{
    QString pictureWord;
    QStringList lines;
};

} // namespace

class tst_PrintedCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runAsPrinted_data();
    void runAsPrinted();

private:
    // Runs a command line through bash in the test's folder, with the program under test as
    // the velmora-sample it names.
    Result bash(const QString &script, const QStringList &arguments = {}) const;
    // The commands --find-bar prints for the picture under the file name, made for it here.
    Commands findBarCommands(const QByteArray &name);

    QTemporaryDir m_dir;
    QByteArray m_figure;
    // What the commands printed for a plain name print.
    QList<Result> m_plainResults;
};

Result tst_PrintedCommands::bash(const QString &script, const QStringList &arguments) const
{
    RunOptions options;
    options.workingDirectory = m_dir.path();
    options.environment.insert(QStringLiteral("PATH"),
                               QFileInfo(Program).absolutePath() + u':'
                                       + options.environment.value(QStringLiteral("PATH")));
    return runProgram(QStringLiteral("bash"), QStringList{ "-c", script } + arguments, options);
}

Commands tst_PrintedCommands::findBarCommands(const QByteArray &name)
{
    // Qt can name neither a file whose name is not UTF-8 nor a program's argument of that kind:
    // the file is made and handed over by its bytes.
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0
        || ::write(descriptor, m_figure.constData(), size_t(m_figure.size()))
                   != ssize_t(m_figure.size())) {
        qFatal("cannot write the picture");
    }
    ::close(descriptor);
    const Result found =
            bash(QStringLiteral("exec velmora-sample --picture \"$(printf %b \"$0\")\" --find-bar"),
                 { printfEscapes(name) });
    Commands commands;
    if (found.exitCode != 0) {
        return commands;
    }
    for (const QString &line : QString::fromUtf8(found.out).split(u'\n')) {
        if (line.startsWith(QStringLiteral("    velmora-sample --picture "))) {
            commands.lines.append(line.trimmed());
        }
    }
    if (!commands.lines.isEmpty()) {
        const QString first = commands.lines.first();
        const qsizetype start = first.indexOf(u' ', first.indexOf(u' ') + 1) + 1;
        const qsizetype end = first.indexOf(QStringLiteral(" 511 425"));
        commands.pictureWord = first.mid(start, end - start);
    }
    return commands;
}

void tst_PrintedCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile figure(Figure);
    QVERIFY2(figure.open(QIODevice::ReadOnly), qPrintable(Figure));
    m_figure = figure.readAll();

    const Commands plain = findBarCommands("figure.png");
    QCOMPARE(plain.lines,
             QStringList({ "velmora-sample --picture figure.png 511 425 256 --to 511 60 --ends "
                           "--range 0.04757727975260906 9.943385452509713",
                           "velmora-sample --picture figure.png --bar 511 425 511 60 --range "
                           "0.04757727975260906 9.943385452509713 --area 81 59 396 368" }));
    for (const QString &command : plain.lines) {
        m_plainResults.append(bash(command));
        QCOMPARE(m_plainResults.last().exitCode, 0);
        QVERIFY(!m_plainResults.last().out.isEmpty());
    }
}

void tst_PrintedCommands::runAsPrinted_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("printed");

    QTest::newRow("only safe characters, as it is")
            << QByteArray("my-figure_2.v1+a,b:c=d@e%f.png")
            << QStringLiteral("my-figure_2.v1+a,b:c=d@e%f.png");
    QTest::newRow("a leading dash, as it is")
            << QByteArray("-figure.png") << QStringLiteral("-figure.png");
    QTest::newRow("a space") << QByteArray("my figure.png") << QStringLiteral("'my figure.png'");
    QTest::newRow("a quote") << QByteArray("it's.png") << QStringLiteral("'it'\\''s.png'");
    QTest::newRow("a variable") << QByteArray("$HOME.png") << QStringLiteral("'$HOME.png'");
    QTest::newRow("a wildcard and a tilde") << QByteArray("~*.png") << QStringLiteral("'~*.png'");
    QTest::newRow("UTF-8 beyond ASCII")
            << QByteArray("Skal\xc3\xa4 \xf0\x9f\x92\x80.png") << QStringLiteral("'Skalä 💀.png'");
    QTest::newRow("a line break") << QByteArray("two\nlines.png")
                                  << QStringLiteral("$'two\\x0Alines.png'");
    QTest::newRow("a Latin-1 byte")
            << QByteArray("caf\xe9.png") << QStringLiteral("$'caf\\xE9.png'");
    QTest::newRow("a Latin-1 byte before hexadecimal digits") << QByteArray("\xe9"
                                                                            "ab.png")
                                                              << QStringLiteral("$'\\xE9ab.png'");
    QTest::newRow("a byte that is not UTF-8 among quotes, backslashes and UTF-8")
            << QByteArray("a'b\\c\xff\xc3\xa4.png") << QStringLiteral("$'a\\'b\\\\c\\xFFä.png'");
    QTest::newRow("a control character")
            << QByteArray("tab\there.png") << QStringLiteral("$'tab\\x09here.png'");
}

void tst_PrintedCommands::runAsPrinted()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, printed);

    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    // Qt cannot name every such file to remove it with the folder.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
    const Commands commands = findBarCommands(name);
    QCOMPARE(commands.pictureWord, printed);
    QCOMPARE(commands.lines.size(), m_plainResults.size());
    for (qsizetype i = 0; i < commands.lines.size(); ++i) {
        const Result result = bash(commands.lines.at(i));
        QCOMPARE(result.err, m_plainResults.at(i).err);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, m_plainResults.at(i).out);
    }
}

QTEST_GUILESS_MAIN(tst_PrintedCommands)
#include "tst_printedcommands.moc"
