#ifndef PICTURE_SEETHROUGH_H
#define PICTURE_SEETHROUGH_H

#include <QImage>
#include <QSize>

class ScalePicture;

/// The size of the window's picture control: an unscrolled picture shows this much of itself.
inline constexpr QSize PictureControlSize(545, 300);

/// The picture as the picture control draws it: premultiplied (the raster engine's own format),
/// every pixel of the see-through colour fully transparent, cut to at most bound from the
/// top-left corner.
QImage seeThroughImage(const ScalePicture &picture, const QSize &bound);

#endif
