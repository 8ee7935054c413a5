#ifndef FIGURE_LABELREADER_H
#define FIGURE_LABELREADER_H

#include <QString>

#include <memory>
#include <vector>

class QImage;

/// What the text recogniser made of one crop.
struct LabelText
{
    QString text;
    /// The recogniser's mean confidence, 0 to 100.
    int confidence = 0;
};

/// Reads the text of a small picture crop holding one line of a tick label. Owns the text
/// recogniser (its handle, page mode, permitted characters and language data); one reader per
/// thread.
class LabelReader
{
public:
    LabelReader();
    ~LabelReader();
    LabelReader(const LabelReader &) = delete;
    LabelReader &operator=(const LabelReader &) = delete;

    /// False when the recogniser or its English language data could not be loaded; every read
    /// then gives an empty text.
    bool isAvailable() const;
    /// The text of one line of a number label, dark on light or light on dark.
    LabelText read(const QImage &crop);
    /// The texts of several one-line crops, in their order; one recognition pass over all of
    /// them, which is faster than reading them one by one.
    std::vector<LabelText> readAll(const std::vector<QImage> &crops);

    /// The crop as the recogniser sees it: grey, dark text on white, its text scaled to the
    /// height the recogniser reads best, with a margin; a null image for a crop without text.
    static QImage prepare(const QImage &crop);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

#endif
