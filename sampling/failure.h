#ifndef SAMPLING_FAILURE_H
#define SAMPLING_FAILURE_H

#include <QString>

#include <stdexcept>

/// A failure the user is told about: its message is the text of the error box.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()) { }

    QString message() const { return QString::fromUtf8(what()); }
};

#endif
