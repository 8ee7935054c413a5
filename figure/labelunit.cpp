// Label units: the unit every label of a bar carries ("30s", "$20"), taken off their numbers.
#include "labelunit.h"

#include "labelreader.h"
#include "scalepicture.h"
#include "tickvalue.h"

#include <QImage>

#include <algorithm>

namespace {

// Whether the labels' readings may hide letters forced into digits: all of them share their
// first or their last character (the "5" an "s" is read as on "05", "105", "205"), or one of
// them is no number.
bool mayHideLetters(const std::vector<ReadLabel> &read)
{
    if (read.size() < 2) {
        return false;
    }
    const auto shared = [&](auto characterOf) {
        return std::all_of(read.begin(), read.end(), [&](const ReadLabel &r) {
            return characterOf(r.printed) == characterOf(read.front().printed);
        });
    };
    return std::any_of(read.begin(), read.end(), [](const ReadLabel &r) { return !r.isSure; })
           || shared([](const QString &t) { return t.front(); })
           || shared([](const QString &t) { return t.back(); })
           || std::any_of(read.begin(), read.end(), [](const ReadLabel &r) {
                  return !tickValue(r.printed, DecimalMark::Unknown) && !tickValue(r.printed)
                         && !tickValue(r.printed, DecimalMark::Comma);
              });
}

// The unit the readings share, as the same text before or after their numbers: the
// recogniser misses a unit's glyph now and then, so more than half of them, two at least,
// carrying it is enough. Empty where they share none.
UnitText sharedUnit(const std::vector<UnitText> &splits)
{
    const auto sameUnit = [](const UnitText &a, const UnitText &b) {
        return a.prefix == b.prefix && a.suffix == b.suffix;
    };
    for (const UnitText &candidate : splits) {
        if (candidate.number.isEmpty() || candidate.prefix.isEmpty() == candidate.suffix.isEmpty()
            || !holdsForeignCharacter(candidate.prefix + candidate.suffix)) {
            continue;
        }
        const auto carrying = std::count_if(splits.begin(), splits.end(), [&](const UnitText &s) {
            return !s.number.isEmpty() && sameUnit(s, candidate);
        });
        if (carrying >= 2 && 2 * std::size_t(carrying) > splits.size()) {
            return { candidate.prefix, {}, candidate.suffix };
        }
    }
    return {};
}

} // namespace

QString takeUnit(std::vector<ReadLabel> &read, const ScalePicture &picture, LabelReader &reader)
{
    if (!mayHideLetters(read)) {
        return {};
    }
    std::vector<LabelText> letters;
    std::vector<UnitText> splits;
    for (const ReadLabel &r : read) {
        const QRect box = r.label->box.adjusted(-1, -1, 1, 1).intersected(picture.image().rect());
        letters.push_back(reader.readLetters(picture.image().copy(box)));
        splits.push_back(splitUnit(letters.back().text));
    }
    const UnitText unit = sharedUnit(splits);
    const bool hasUnit = !unit.prefix.isEmpty() || !unit.suffix.isEmpty();
    std::vector<ReadLabel> kept;
    for (std::size_t i = 0; i < read.size(); ++i) {
        ReadLabel r = read[i];
        if (!hasUnit) {
            // A raised exponent is read apart; read with its base, it is no evidence.
            if (!r.isSure || (r.label->exponent.isNull() && holdsForeignCharacter(letters[i].text))) {
                continue;
            }
        } else {
            // The digits of both readings agree, the unit left out of the number reading.
            const UnitText &split = splits[i];
            const bool agrees = unit.prefix.isEmpty() ? r.printed.startsWith(split.number)
                                                      : r.printed.endsWith(split.number);
            if (split.prefix != unit.prefix || split.suffix != unit.suffix || !agrees) {
                continue;
            }
            r.printed = letters[i].text;
            r.number = split.number;
            // The number reading forced the unit's glyph into a digit and is unsure of it; the
            // reading given is the one with letters.
            r.confidence = letters[i].confidence;
        }
        kept.push_back(r);
    }
    read = kept;
    return unit.prefix + unit.suffix;
}

