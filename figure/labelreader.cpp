// Finding tick labels: the text recogniser behind one small class, a crop in, its text out.
#include "labelreader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#if VELMORA_OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

namespace {

// The height of the digits in the prepared crop. On 230 labels of 35 figures drawn by three
// plotting programs, 24 to 32 pixels read the most labels right (20 misread one); fewer pixels
// read faster.
constexpr int TextHeight = 26;
// Other heights for crops the first gives no sure text for.
constexpr int SmallTextHeight = 20;
constexpr int LargeTextHeight = 36;
// A reading this sure ends the attempts; a less sure one tries the next way of reading.
constexpr int SureConfidence = 50;
// Text much larger than that is scaled down only beyond this factor, to save time.
constexpr double LargestUnscaled = 2.0;
// White around the text, as a fraction of the text height: the recogniser misreads glyphs that
// touch the border.
constexpr double MarginFraction = 0.5;
// A pixel is text when it is at least this fraction of the way from the background to the
// darkest pixel.
constexpr double InkFraction = 0.5;
// In black and white, a pixel is black when it is at least this fraction of the way to the
// darkest: the soft edges of small glyphs go, and with them the noise a JPEG leaves there.
constexpr double BlackFraction = 0.6;
// Glyphs fewer pixels high than this lose their shape in black and white (a small 3 reads as
// a 4).
constexpr int MinimumBlackAndWhiteHeight = 8;
// The characters of numbers as plotting programs print them.
// The recogniser reads a long minus as a dash, and a one with a foot as the letter l; both are
// let through and written back as what they are (see recognise()).
const char *const Whitelist = "0123456789.,+-eE^x%\u00D7\u2212\u2013\u2014lI|";

// The characters of labels with a unit or a currency beside their numbers: the number's own,
// letters, and the signs of currencies, degrees and approximations.
const char *const LetterWhitelist = "0123456789.,+-^%\u00D7\u2212\u2013\u2014"
                                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    "$\u20AC\u00A3\u00A5\u00B0\u00B5~#&/()";

const char *const Language = "eng";

// Where the English language data may be: the recogniser's own variable, then the folders of
// Debian's packages.
QString languageDataFolder()
{
    QStringList candidates;
    const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(prefix);
        candidates << folder << QDir(folder).filePath(QStringLiteral("tessdata"));
    }
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata");
    for (const QString &folder : std::as_const(candidates)) {
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("eng.traineddata"))).isFile()) {
            return folder;
        }
    }
    return {};
}

// The grey levels of the crop, dark text on a light background.
QImage greyOnWhite(const QImage &crop)
{
    QImage grey = crop.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    // The background is what the border shows most: the median of its pixels.
    std::vector<int> border;
    for (int x = 0; x < width; ++x) {
        border.push_back(grey.constScanLine(0)[x]);
        border.push_back(grey.constScanLine(height - 1)[x]);
    }
    for (int y = 0; y < height; ++y) {
        border.push_back(grey.constScanLine(y)[0]);
        border.push_back(grey.constScanLine(y)[width - 1]);
    }
    std::nth_element(border.begin(), border.begin() + border.size() / 2, border.end());
    const int background = border[border.size() / 2];
    if (background < 128) {
        grey.invertPixels();
    }
    const int paper = background < 128 ? 255 - background : background;
    int ink = paper;
    for (int y = 0; y < height; ++y) {
        const uchar *line = grey.constScanLine(y);
        ink = std::min(ink, int(*std::min_element(line, line + width)));
    }
    // Stretched so that the paper is white and the darkest ink black: grey or coloured text and
    // compressed pictures then look alike to the recogniser.
    if (paper - ink < 16) {
        return {};
    }
    std::array<uchar, 256> levels;
    for (int level = 0; level < 256; ++level) {
        levels[level] = uchar(std::clamp((level - ink) * 255 / (paper - ink), 0, 255));
    }
    for (int y = 0; y < height; ++y) {
        uchar *line = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            line[x] = levels[line[x]];
        }
    }
    return grey;
}

// The rows and columns holding text, as a rectangle; empty without text.
QRect inkBounds(const QImage &grey)
{
    constexpr int threshold = int(255 * (1.0 - InkFraction));
    int top = grey.height(), bottom = -1, left = grey.width(), right = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] <= threshold) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The recogniser's reading as the characters of a number: a one read as a letter becomes a
// one, and the dashes it reads for one minus sign (a hyphen and a dash side by side) one minus.
QString numberText(const QString &reading)
{
    QString text;
    for (const QChar c : reading) {
        const bool dash =
                c == u'-' || c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2014);
        if (dash && !text.isEmpty()
            && (text.back() == u'-' || text.back() == QChar(0x2212) || text.back() == QChar(0x2013)
                || text.back() == QChar(0x2014))) {
            text.back() = QChar(0x2212);
            continue;
        }
        text += c == u'l' || c == u'I' || c == u'|' ? QChar(u'1') : c;
    }
    return text;
}

} // namespace

struct LabelReader::Engine
{
    tesseract::TessBaseAPI api;
    bool available = false;
    // The language data is loaded on a thread of its own while the caller goes on (finding a
    // bar takes about as long); the first read waits for it.
    std::thread loader;

    void load()
    {
        const QString folder = languageDataFolder();
        if (folder.isEmpty()) {
            return;
        }
        // Labels are not words: the dictionaries are left unloaded, which also saves start-up
        // time.
        const std::vector<std::string> names = { "load_system_dawg",  "load_freq_dawg",
                                                 "load_punc_dawg",    "load_number_dawg",
                                                 "load_unambig_dawg", "load_bigram_dawg",
                                                 "debug_file" };
        const std::vector<std::string> values = { "0", "0", "0", "0", "0", "0", "/dev/null" };
        const QByteArray path = QFile::encodeName(folder);
        if (api.Init(path.constData(), Language, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                     &values, false)
            != 0) {
            return;
        }
        api.SetVariable("tessedit_char_whitelist", Whitelist);
        // The crops are turned dark on light before they are read; a second pass over the
        // inverted crop would only double the time.
        api.SetVariable("tessedit_do_invert", "0");
        api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        available = true;
    }

    void waitUntilLoaded()
    {
        if (loader.joinable()) {
            loader.join();
        }
    }

    // The recogniser's symbols with their confidences, a space between words.
    struct Symbol
    {
        QString text;
        int confidence;
    };
    std::vector<Symbol> recogniseSymbols(const QImage &grey)
    {
        api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        // The recogniser warns about pictures without a resolution; this is the one it assumes
        // for scanned text.
        api.SetSourceResolution(300);
        if (api.Recognize(nullptr) != 0) {
            return {};
        }
        std::vector<Symbol> symbols;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            do {
                const std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                if (!symbol) {
                    continue;
                }
                symbols.push_back({ QString::fromUtf8(symbol.get()),
                                    int(it->Confidence(tesseract::RIL_SYMBOL)) });
                if (it->IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL)
                    && !it->IsAtFinalElement(tesseract::RIL_BLOCK, tesseract::RIL_SYMBOL)) {
                    symbols.push_back({ QStringLiteral(" "), 100 });
                }
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
        return symbols;
    }

    // The reading of some of the symbols: the least sure character decides, as a label with
    // one doubtful digit is doubtful.
    static LabelText textOf(std::vector<Symbol>::const_iterator from,
                            std::vector<Symbol>::const_iterator to, bool asNumber = true)
    {
        LabelText result;
        int confidence = 100;
        for (auto symbol = from; symbol != to; ++symbol) {
            result.text += symbol->text;
            confidence = std::min(confidence, symbol->confidence);
        }
        result.text = result.text.simplified();
        if (asNumber) {
            result.text = numberText(result.text);
        }
        result.confidence = result.text.isEmpty() ? 0 : std::clamp(confidence, 0, 100);
        return result;
    }

    LabelText recognise(const QImage &grey, bool asNumber = true)
    {
        const std::vector<Symbol> symbols = recogniseSymbols(grey);
        return textOf(symbols.cbegin(), symbols.cend(), asNumber);
    }
};

LabelReader::LabelReader() : m_engine(std::make_unique<Engine>())
{
#if VELMORA_OPENMP
    // The recogniser splits its work on a small crop over threads that then spend more time
    // waiting for each other than working (four times the time on a busy machine); one
    // thread reads a label in a few milliseconds. Nothing else here uses these threads.
    omp_set_max_active_levels(0);
#endif
    m_engine->loader = std::thread([engine = m_engine.get()] { engine->load(); });
}

LabelReader::~LabelReader()
{
    m_engine->waitUntilLoaded();
    m_engine->api.End();
}

bool LabelReader::isAvailable() const
{
    m_engine->waitUntilLoaded();
    return m_engine->available;
}

QImage LabelReader::prepare(const QImage &crop)
{
    return prepare(crop, TextHeight, false);
}

QImage LabelReader::prepare(const QImage &crop, int textHeight, bool blackAndWhite)
{
    if (crop.isNull() || crop.width() < 1 || crop.height() < 1) {
        return {};
    }
    QImage grey = greyOnWhite(crop);
    if (grey.isNull()) {
        return {};
    }
    if (blackAndWhite) {
        constexpr int threshold = int(255 * (1.0 - BlackFraction));
        for (int y = 0; y < grey.height(); ++y) {
            uchar *line = grey.scanLine(y);
            for (int x = 0; x < grey.width(); ++x) {
                line[x] = line[x] <= threshold ? 0 : 255;
            }
        }
    }
    const QRect text = inkBounds(grey);
    if (text.isEmpty() || (blackAndWhite && text.height() < MinimumBlackAndWhiteHeight)) {
        return {};
    }
    grey = grey.copy(text);
    double scale = double(textHeight) / text.height();
    if (scale < 1.0 && scale > 1.0 / LargestUnscaled) {
        scale = 1.0;
    }
    if (scale != 1.0) {
        grey = grey.scaled(std::max(1, qRound(grey.width() * scale)),
                           std::max(1, qRound(grey.height() * scale)), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    }
    const int margin = qRound(textHeight * MarginFraction);
    QImage padded(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    padded.fill(255);
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), padded.scanLine(y + margin) + margin);
    }
    return padded;
}

LabelText LabelReader::read(const QImage &crop)
{
    if (!isAvailable()) {
        return {};
    }
    // The line finder misses a lone large glyph now and then (the "0" of "10⁰"); smaller, or
    // read as one character, it is found.
    // Compression noise around a small glyph (a lone "0" of a JPEG) hides it from the
    // recogniser now and then; in black and white, it is gone.
    struct Attempt
    {
        int textHeight;
        tesseract::PageSegMode mode;
        bool blackAndWhite;
    };
    constexpr Attempt attempts[] = { { TextHeight, tesseract::PSM_SINGLE_LINE, false },
                                     { SmallTextHeight, tesseract::PSM_SINGLE_LINE, false },
                                     { TextHeight, tesseract::PSM_SINGLE_LINE, true },
                                     { TextHeight, tesseract::PSM_SINGLE_CHAR, false },
                                     { TextHeight, tesseract::PSM_SINGLE_CHAR, true },
                                     { LargeTextHeight, tesseract::PSM_SINGLE_LINE, false },
                                     { SmallTextHeight, tesseract::PSM_SINGLE_CHAR, false },
                                     { LargeTextHeight, tesseract::PSM_SINGLE_CHAR, false } };
    LabelText best;
    for (const Attempt &attempt : attempts) {
        const QImage prepared = prepare(crop, attempt.textHeight, attempt.blackAndWhite);
        if (prepared.isNull()) {
            if (attempt.blackAndWhite) {
                continue;
            }
            return {};
        }
        m_engine->api.SetPageSegMode(attempt.mode);
        const LabelText result = m_engine->recognise(prepared);
        if (!result.text.isEmpty() && (best.text.isEmpty() || result.confidence > best.confidence)) {
            best = result;
        }
        if (best.confidence >= SureConfidence) {
            break;
        }
    }
    return best;
}

LabelText LabelReader::readLetters(const QImage &crop)
{
    if (!isAvailable()) {
        return {};
    }
    m_engine->api.SetVariable("tessedit_char_whitelist", LetterWhitelist);
    LabelText best;
    for (const int textHeight : { TextHeight, SmallTextHeight }) {
        const QImage prepared = prepare(crop, textHeight, false);
        if (prepared.isNull()) {
            break;
        }
        m_engine->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        const LabelText result = m_engine->recognise(prepared, false);
        if (!result.text.isEmpty() && (best.text.isEmpty() || result.confidence > best.confidence)) {
            best = result;
        }
        if (best.confidence >= SureConfidence) {
            break;
        }
    }
    m_engine->api.SetVariable("tessedit_char_whitelist", Whitelist);
    return best;
}

LabelText LabelReader::readAfter(const QImage &known, const QString &knownText,
                                 const QImage &crop)
{
    if (!isAvailable() || knownText.isEmpty()) {
        return {};
    }
    // Read at two text heights; the reading stands only when both agree.
    std::optional<LabelText> agreed;
    for (const int textHeight : { TextHeight, SmallTextHeight }) {
        const QImage left = prepare(known, textHeight, false);
        const QImage right = prepare(crop, textHeight, false);
        if (left.isNull() || right.isNull()) {
            return {};
        }
        // Both carry the same margin around text of the same height; the second's left
        // margin goes, leaving a gap as wide as one margin between them.
        const int margin = qRound(textHeight * MarginFraction);
        QImage joined(left.width() + right.width() - margin,
                      std::max(left.height(), right.height()), QImage::Format_Grayscale8);
        joined.fill(255);
        for (int y = 0; y < left.height(); ++y) {
            std::copy_n(left.constScanLine(y), left.width(), joined.scanLine(y));
        }
        for (int y = 0; y < right.height(); ++y) {
            std::copy_n(right.constScanLine(y) + margin, right.width() - margin,
                        joined.scanLine(y) + left.width());
        }
        m_engine->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        const std::vector<Engine::Symbol> symbols = m_engine->recogniseSymbols(joined);
        // The known text first, read as it was alone; the crop's reading is what follows,
        // as sure as its own symbols are.
        const auto split = symbols.cbegin()
                           + std::ptrdiff_t(std::min(symbols.size(), std::size_t(knownText.size())));
        if (Engine::textOf(symbols.cbegin(), split).text != knownText) {
            return {};
        }
        const LabelText reading = Engine::textOf(split, symbols.cend());
        if (reading.text.isEmpty() || (agreed && reading.text != agreed->text)) {
            return {};
        }
        if (agreed) {
            agreed->confidence = std::min(agreed->confidence, reading.confidence);
        } else {
            agreed = reading;
        }
    }
    return *agreed;
}
