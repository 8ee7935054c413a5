#include "picturedrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QString droppedPictureFile(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasUrls()) {
        return QString();
    }
    const QList<QUrl> urls = mimeData->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return QString();
    }
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        return QString();
    }
    return path;
}

bool acceptAsCopy(QDropEvent *drop)
{
    // A source that offers no copy carries out its own action, whatever the drop is told: one
    // offering a move alone may delete the user's file once the drop is taken.
    if (!drop->possibleActions().testFlag(Qt::CopyAction)) {
        drop->ignore();
        return false;
    }
    // Always a copy, whatever the source proposes: a source told "move" deletes its file.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
}
