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

void acceptAsCopy(QDropEvent *drop)
{
    // Always a copy, whatever the source proposes: a source told "move" deletes its file.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
}
