#include "labelreader.h"

#include <QImage>

struct LabelReader::Engine
{
};

LabelReader::LabelReader() = default;

LabelReader::~LabelReader() = default;

bool LabelReader::isAvailable() const
{
    return false;
}

LabelText LabelReader::read(const QImage &crop)
{
    (void)crop;
    return {};
}
