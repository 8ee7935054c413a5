/*
 * Turns the JSON description beside a figure into a Truth and a Truth into the FoundBar that the
 * finder should give. readTruth() looks up the picture and the values file relative to the same
 * folder and checks the result at the end. barOf() relies on the ends and thickness read there and
 * does no checks of its own.
 */
#include "figuretruth.h"

#include "barrange.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<Truth> readTruth(const QString &folder, const QString &name, QString *problem)
{
    QFile file(QDir(folder).filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("not drawn");
        return std::nullopt;
    }
    // Broken JSON gives an empty object here, and absent keys read as 0, false or empty text.
    // Nothing fails at this point; the checks further down turn such a figure away.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const auto point = [&](const char *key) {
        const QJsonArray array = json.value(QLatin1String(key)).toArray();
        return QPoint(array.at(0).toInt(), array.at(1).toInt());
    };
    Truth truth;
    truth.name = name;
    truth.picturePath = QDir(folder).filePath(json.value(QLatin1String("picture")).toString());
    truth.producer = json.value(QLatin1String("producer")).toString();
    truth.jpeg = json.value(QLatin1String("format")).toString() == QLatin1String("jpeg");
    truth.vertical =
            json.value(QLatin1String("orientation")).toString() == QLatin1String("vertical");
    truth.stepped = json.value(QLatin1String("kind")).toString() == QLatin1String("stepped");
    truth.steps = json.value(QLatin1String("steps")).toInt();
    truth.logarithmic = json.value(QLatin1String("scale")).toString() == QLatin1String("log");
    truth.from = point("from");
    truth.to = point("to");
    truth.thickness = json.value(QLatin1String("thickness")).toInt();
    const QJsonArray range = json.value(QLatin1String("range")).toArray();
    truth.rangeFrom = range.at(0).toDouble();
    truth.rangeTo = range.at(1).toDouble();
    const QJsonArray limits = json.value(QLatin1String("limits")).toArray();
    truth.low = limits.at(0).toDouble();
    truth.high = limits.at(1).toDouble();
    const QJsonArray area = json.value(QLatin1String("area")).toArray();
    truth.area =
            QRect(area.at(0).toInt(), area.at(1).toInt(), area.at(2).toInt(), area.at(3).toInt());
    const QJsonArray size = json.value(QLatin1String("size")).toArray();
    truth.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    for (const QJsonValue &colour : json.value(QLatin1String("colours")).toArray()) {
        truth.colours.push_back(QColor(colour.toString()).rgb());
    }
    QFile values(QDir(folder).filePath(json.value(QLatin1String("values")).toString()));
    const qint64 count = qint64(truth.area.width()) * truth.area.height();
    // The file holds one raw float per pixel of the area: 1000 x 800 pixels need exactly 3,200,000
    // bytes. The product is taken in 64 bits so that a large area does not overflow an int.
    if (!values.open(QIODevice::ReadOnly) || values.size() != count * qint64(sizeof(float))) {
        *problem = QStringLiteral("its field values are missing or of the wrong size");
        return std::nullopt;
    }
    truth.values.resize(std::size_t(count));
    values.read(reinterpret_cast<char *>(truth.values.data()), count * qint64(sizeof(float)));
    // Equal ends would make Truth::valueAt() divide by zero, and a colour map needs two colours to
    // have a low and a high end.
    if (truth.colours.size() < 2 || truth.steps < 0 || truth.from == truth.to) {
        *problem = QStringLiteral("its truth is incomplete");
        return std::nullopt;
    }
    return truth;
}

FoundBar barOf(const Truth &truth)
{
    FoundBar bar;
    // The ends lie on the bar's middle line. A thickness of 5 gives 2 pixels on both sides; a
    // thickness of 4 gives 1 before the line and 2 after it.
    const int half = (truth.thickness - 1) / 2;
    if (truth.vertical) {
        // A vertical bar runs from its bottom to its top, so from has the larger y. Both end rows
        // belong to the strip: from 500 to 101 is 400 rows, hence the 1 added.
        bar.strip.rect = QRect(truth.from.x() - half, truth.to.y(), truth.thickness,
                               truth.from.y() - truth.to.y() + 1);
        bar.strip.orientation = Qt::Vertical;
    } else {
        bar.strip.rect = QRect(truth.from.x(), truth.from.y() - half,
                               truth.to.x() - truth.from.x() + 1, truth.thickness);
        bar.strip.orientation = Qt::Horizontal;
    }
    bar.from = truth.from;
    bar.to = truth.to;
    bar.kind = truth.stepped ? FoundBar::Kind::Stepped : FoundBar::Kind::Continuous;
    bar.steps = truth.steps;
    bar.range = BarRange(truth.rangeFrom, truth.rangeTo, truth.logarithmic);
    bar.area = truth.area;
    return bar;
}
