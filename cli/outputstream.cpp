#include "outputstream.h"

#include <cerrno>

#include <poll.h>

namespace {

constexpr std::size_t BufferSize = 256 * 1024;

} // namespace

OutputStream::OutputStream(std::FILE *file)
    : m_file(file)
{
    // Our own buffer is the only one: the C stream's would just copy every byte once more.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_buffer.reserve(BufferSize);
}

OutputStream::~OutputStream() { flush(); }

bool OutputStream::write(QByteArrayView bytes)
{
    if (failed()) {
        return false;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    if (m_buffer.size() >= BufferSize) {
        return writeBuffer();
    }
    return true;
}

bool OutputStream::flush()
{
    if (failed()) {
        return false;
    }
    return writeBuffer();
}

bool OutputStream::writeBuffer()
{
    if (m_buffer.empty()) {
        return true;
    }
    errno = 0;
    const std::size_t written = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (written != m_buffer.size()) {
        m_error = errno != 0 ? errno : EIO;
    }
    m_buffer.clear();
    return !failed();
}

bool OutputStream::readerGone()
{
    if (failed()) {
        return m_error == EPIPE;
    }
    // A pipe whose reading end is closed reports an error condition, whatever was asked for.
    pollfd output{ fileno(m_file), 0, 0 };
    if (::poll(&output, 1, 0) == 1 && (output.revents & POLLERR)) {
        m_error = EPIPE;
        return true;
    }
    return false;
}
