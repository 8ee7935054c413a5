#ifndef PICTURE_COMPLETENESS_H
#define PICTURE_COMPLETENESS_H

#include <QByteArray>
#include <QSize>
#include <QString>

// Some of Qt's decoders fill in what a cut-off or damaged file lacks without a word: the GIF
// decoder leaves the missing pixels of the first image black, the XBM decoder white, the XPM
// decoder takes the first colour, and the JPEG decoder greys out scans that never came. These
// checks read such a file's structure themselves and say what is missing, or return an empty
// text when it is whole.

/// Walks a GIF file to its first image and counts the pixels its compressed data holds.
QString gifShortfall(const QByteArray &bytes);

/// Walks a JPEG file's markers to its end-of-image marker: every segment and every scan's data
/// must be there, and the scans must send every coefficient of every component whole.
QString jpegShortfall(const QByteArray &bytes);

/// Walks a PNG file's chunks to its end chunk.
QString pngShortfall(const QByteArray &bytes);

/// Checks that an XPM file ends its array, lists as many colours and rows as its values say, that
/// every row is as wide as the picture and that every pixel names one of the colours.
QString xpmShortfall(const QByteArray &bytes);

/// Counts the bytes an XBM file lists against those a picture of the given size needs.
QString xbmShortfall(const QByteArray &bytes, const QSize &size);

/// Whether a decoder's warning says that data was missing or could not be decoded, as opposed to
/// the harmless remarks decoders make about well-formed files.
bool warnsOfMissingData(const QString &warning);

#endif
