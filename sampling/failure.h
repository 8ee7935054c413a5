#ifndef SAMPLING_FAILURE_H
#define SAMPLING_FAILURE_H

#include <QString>

#include <stdexcept>

/// A failure the user is told about: its message is the text of the error box.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    // Kept as given: what() would cut the text at an embedded NUL and replace lone surrogates.
    QString message() const { return m_message; }

private:
    QString m_message;
};

#endif
