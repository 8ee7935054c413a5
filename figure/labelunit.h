// Label units: the unit every label of a bar carries ("30s", "$20"), taken off their numbers.
#ifndef FIGURE_LABELUNIT_H
#define FIGURE_LABELUNIT_H

#include "locatedlabel.h"

#include <QString>

#include <vector>

class LabelReader;
class ScalePicture;

/// A label read as printed, its number not yet made out: the decimal mark and the unit are
/// decided for all labels of a side together.
struct ReadLabel
{
    const LocatedLabel *label;
    /// The text as printed ("30s").
    QString printed;
    /// Its number ("30").
    QString number;
    /// Whether the reading is sure and has every glyph; one that is not stands only as a
    /// number beside a unit read for sure.
    bool isSure = true;
    /// The recogniser's confidence in the reading, 0 to 100.
    int confidence = 0;
};

/// Reads the labels once more with letters let through where their readings may hide some:
/// a unit every label carries ("30s", "$20") is taken off their numbers and returned; a label
/// holding a letter or sign no number holds is left out otherwise, and so is one whose digits
/// the two readings do not agree on. Empty where the labels carry no unit.
QString takeUnit(std::vector<ReadLabel> &read, const ScalePicture &picture, LabelReader &reader);

#endif
