#ifndef CLI_OUTPUTSTREAM_H
#define CLI_OUTPUTSTREAM_H

#include <QByteArrayView>

#include <cstdio>
#include <vector>

/// Writes to a C stream through one large buffer, so that long runs cost one system call per
/// buffer rather than one per line. After the first failed write every later write is dropped.
class OutputStream
{
public:
    explicit OutputStream(std::FILE *file);
    ~OutputStream();

    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    /// Appends the bytes; returns false once any write has failed.
    bool write(QByteArrayView bytes);

    /// Hands everything buffered to the system; returns false once any write has failed.
    bool flush();

    /// Whether the reader of a pipe has gone, asked of the system without writing: a run that
    /// writes nothing for a long time stops as promptly as one that writes. Once it has gone,
    /// the stream counts as failed with EPIPE.
    bool readerGone();

    bool failed() const { return m_error != 0; }
    /// The errno of the first failed write, 0 while none has failed.
    int error() const { return m_error; }

private:
    bool writeBuffer();

    std::FILE *m_file;
    std::vector<char> m_buffer;
    int m_error = 0;
};

#endif
