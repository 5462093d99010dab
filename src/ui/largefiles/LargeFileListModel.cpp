/*
 * Serves the large-file rows to a view as Qt roles. Texts are converted once, when the rows are
 * replaced, so reading a cell only picks a stored value. Rows are addressed by position when
 * removed but by identity text when selected, so the owner has to keep its own list in the same
 * order.
 */
#include "ui/largefiles/LargeFileListModel.h"

namespace brimvale {

int LargeFileListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LargeFileListModel::data(const QModelIndex &index, int role) const
{
    // The negative test comes first because a negative row cast to std::size_t would become a huge
    // number.
    if (!index.isValid() || index.row() < 0
        || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const Row &row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case itemIdRole:
        return row.id;
    case nameRole:
        return row.name;
    case dirPathRole:
        return row.dirPath;
    case formattedSizeRole:
        return row.formattedSize;
    case selectedRole:
        return row.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> LargeFileListModel::roleNames() const
{
    return {
        {itemIdRole, "itemId"},     {nameRole, "name"},
        {dirPathRole, "dirPath"},   {formattedSizeRole, "formattedSize"},
        {selectedRole, "selected"},
    };
}

void LargeFileListModel::reset(const std::vector<LargeFileItem> &items)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(items.size());
    for (const LargeFileItem &item : items) {
        m_rows.push_back({QString::fromStdString(item.id.toString()),
                          QString::fromStdString(item.name), QString::fromStdString(item.dirPath),
                          QString::fromStdString(item.formattedSize()), false});
    }
    endResetModel();
    emit countChanged();
}

void LargeFileListModel::removeAt(const std::vector<std::size_t> &ascending)
{
    if (ascending.empty())
        return;
    // From the back, so the positions still to remove stay valid.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        const int row = static_cast<int>(*it);
        // Both bounds are inclusive, so passing the row twice announces exactly one row. Views
        // must hear of it before the vector changes.
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
        endRemoveRows();
    }
    emit countChanged();
}

void LargeFileListModel::setSelection(const QSet<QString> &selection)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool selected = selection.contains(m_rows[i].id);
        // Rows whose state stays the same emit nothing, so toggling one item refreshes one row.
        if (m_rows[i].selected == selected)
            continue;
        m_rows[i].selected = selected;
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at, {selectedRole});
    }
}

} // namespace brimvale
