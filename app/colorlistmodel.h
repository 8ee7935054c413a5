#ifndef APP_COLORLISTMODEL_H
#define APP_COLORLISTMODEL_H

#include "colorvalue.h"

#include <QAbstractListModel>

#include <vector>

/// The swatch list's items: one colour value per sample, shown as its decimal text.
class ColorListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ColorListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void clear();
    void append(const std::vector<ColorValue> &values);

private:
    std::vector<ColorValue> m_values;
};

#endif
