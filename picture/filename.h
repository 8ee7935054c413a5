#ifndef PICTURE_FILENAME_H
#define PICTURE_FILENAME_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names on Linux are bytes. Qt turns bytes that are not UTF-8 into U+FFFD, so that two
// different names become one text that opens neither file. These functions keep such bytes:
// each one that is not part of a UTF-8 character is held as the lone surrogate U+DC80 + byte,
// and given back as the same byte when the file is opened.

/// The text for a file name's bytes, as given on a command line; nothing of it is lost.
QString decodeFileName(QByteArrayView bytes);

/// The bytes of a file name made by decodeFileName() (or any other text, as UTF-8).
QByteArray encodeFileName(const QString &name);

/// The name for messages: every byte that is not UTF-8 written as \xHH.
QString readableFileName(const QString &name);

#endif
