#ifndef TESTS_TESTPROCESS_H
#define TESTS_TESTPROCESS_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What a program started by a test left behind. The exit code stays -1 when the program did
// not end by itself in time or crashed.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How a test runs a program: where its standard output goes (captured unless a file is named),
// in which folder and environment, and how long it may take.
struct RunOptions
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString outputFile;
    QString workingDirectory;
    int timeoutMs = 120000;
    // Runs in the child before the program starts (such as giving up root).
    std::function<void()> childSetup;
};

// Runs program to its end and returns its exit code and what it wrote.
inline Result runProgram(const QString &program, const QStringList &arguments,
                         const RunOptions &options = RunOptions())
{
    QProcess process;
    process.setProcessEnvironment(options.environment);
    if (options.childSetup) {
        process.setChildProcessModifier(options.childSetup);
    }
    if (!options.outputFile.isEmpty()) {
        process.setStandardOutputFile(options.outputFile);
    }
    if (!options.workingDirectory.isEmpty()) {
        process.setWorkingDirectory(options.workingDirectory);
    }
    process.start(program, arguments);
    Result result;
    if (!process.waitForFinished(options.timeoutMs)
        || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Whether Debian's Python imports the given modules ("matplotlib, numpy"), which the tests that
// draw their figures need.
inline bool pythonImports(const QString &modules)
{
    return runProgram(QStringLiteral("/usr/bin/python3"),
                      { QStringLiteral("-c"), QStringLiteral("import ") + modules })
                   .exitCode
           == 0;
}

#endif
