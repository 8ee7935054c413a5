// Finding tick labels: the text recogniser behind one small class, a crop in, its text out.
#ifndef FIGURE_LABELREADER_H
#define FIGURE_LABELREADER_H

#include <QString>

#include <memory>

class QImage;

/// What the text recogniser made of one crop.
struct LabelText
{
    QString text;
    /// The recogniser's confidence in its least sure character, 0 to 100; 0 without text.
    int confidence = 0;
};

/// Reads the text of a small picture crop holding one line of a tick label. Owns the text
/// recogniser (its handle, page mode, permitted characters and language data); one reader per
/// thread. The language data is loaded on a thread of its own from construction on, so that
/// other work can go on meanwhile; the first read (or isAvailable()) waits for it. The
/// recogniser is kept to one OpenMP thread for the whole process (faster on small crops).
class LabelReader
{
public:
    LabelReader();
    ~LabelReader();
    LabelReader(const LabelReader &) = delete;
    LabelReader &operator=(const LabelReader &) = delete;

    /// False when the recogniser or its English language data (TESSDATA_PREFIX, else Debian's
    /// folders) could not be loaded; every read then gives an empty text. Waits for the loading.
    bool isAvailable() const;
    /// The text of one line of a number label, dark on light or light on dark.
    LabelText read(const QImage &crop);

    /// The text of one line of a label with letters and signs let through as well: the number
    /// reading forces each glyph into a number's character (the "s" of "30s" into a 5), this
    /// one shows what the glyph is. Less sure of digits than read().
    LabelText readLetters(const QImage &crop);

    /// The text of a crop read after a crop whose text is known, the two set side by side at
    /// one text height: a lone small glyph (a label "0", the raised "3" of "10³") that the
    /// recogniser misses or misreads alone reads after a text it knows. Empty unless the known
    /// text reads as it did alone and two text heights agree on the crop's.
    LabelText readAfter(const QImage &known, const QString &knownText, const QImage &crop);

    /// The crop as the recogniser sees it: grey, dark text on white, its text scaled to the
    /// height the recogniser reads best, with a margin; a null image for a crop without text.
    static QImage prepare(const QImage &crop);

private:
    static QImage prepare(const QImage &crop, int textHeight, bool blackAndWhite);

    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

#endif
