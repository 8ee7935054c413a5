/*
 * Keeps the sampled colour values in one vector and announces each change to the attached views,
 * so that their rows match it.
 */
#include "colorlistmodel.h"

#include "colortext.h"

ColorListModel::ColorListModel(QObject *parent) : QAbstractListModel(parent) { }

int ColorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_values.size());
}

QVariant ColorListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    return decimalText(m_values[size_t(index.row())]);
}

void ColorListModel::clear()
{
    beginResetModel();
    m_values.clear();
    m_values.shrink_to_fit();
    endResetModel();
}

void ColorListModel::append(const std::vector<ColorValue> &values)
{
    if (values.empty()) {
        return;
    }
    const int first = rowCount();
    // The last row is inclusive: 5 values added to 18 rows announce rows 18 to 22. An empty batch
    // would put the last row before the first, hence the early return.
    beginInsertRows(QModelIndex(), first, first + int(values.size()) - 1);
    m_values.insert(m_values.end(), values.begin(), values.end());
    endInsertRows();
}
