#ifndef PICTURE_COMPLETENESS_H
#define PICTURE_COMPLETENESS_H

#include <QByteArray>
#include <QSize>
#include <QString>

// Some of Qt's decoders fill in what a cut-off file lacks without a word: the GIF decoder leaves
// the missing pixels of the first image black, the XBM decoder white. These checks read such a
// file's structure themselves and say what is missing, or return an empty text when it is whole.

/// Walks a GIF file to its first image and counts the pixels its compressed data holds.
QString gifShortfall(const QByteArray &bytes);

/// Counts the bytes an XBM file lists against those a picture of the given size needs.
QString xbmShortfall(const QByteArray &bytes, const QSize &size);

/// Whether a decoder's warning says that data was missing or could not be decoded, as opposed to
/// the harmless remarks decoders make about well-formed files.
bool warnsOfMissingData(const QString &warning);

#endif
