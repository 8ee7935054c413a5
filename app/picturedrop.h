#ifndef APP_PICTUREDROP_H
#define APP_PICTUREDROP_H

#include <QString>

class QDropEvent;
class QMimeData;

/// The one local picture file that mimeData carries, or an empty text if it carries anything
/// else (several files, a folder, a remote address, plain text).
QString droppedPictureFile(const QMimeData *mimeData);

/// Accepts a drag or drop of a picture file as a copy when its source offers one; refuses it
/// otherwise. Returns whether it was accepted.
bool acceptAsCopy(QDropEvent *drop);

#endif
