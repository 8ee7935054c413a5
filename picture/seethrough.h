#ifndef PICTURE_SEETHROUGH_H
#define PICTURE_SEETHROUGH_H

#include <QImage>
#include <QRect>
#include <QSize>

class ScalePicture;

/// The size of the window's picture control: an unscrolled picture shows this much of itself.
inline constexpr QSize PictureControlSize(545, 300);

/// Writes the pixels of area (which must lie inside the picture) into target from its top-left
/// corner as the picture control draws them: premultiplied (target must be
/// Format_ARGB32_Premultiplied and large enough), every pixel of the see-through colour fully
/// transparent.
void copySeeThrough(const ScalePicture &picture, const QRect &area, QImage &target);

/// The picture as the picture control draws it, cut to at most bound from the top-left corner.
QImage seeThroughImage(const ScalePicture &picture, const QSize &bound);

#endif
