#pragma once

#include "core/scan/LargeFileItem.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace brimvale {

// The large-file list as the view's rows read it: one row per item, in list order, with
// its texts and whether it is selected. Filled by the screen model only.
class LargeFileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the large-file screen's model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        nameRole,
        dirPathRole,
        formattedSizeRole,
        selectedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row; nothing is selected afterwards.
    void reset(const std::vector<LargeFileItem> &items);
    // Drops the rows at the given positions (ascending), keeping the order of the others.
    void removeAt(const std::vector<std::size_t> &ascending);
    // Marks the selected rows by their item identities.
    void setSelection(const QSet<QString> &selection);

    // The identity text of the row at `row`.
    const QString &idAt(std::size_t row) const { return m_rows[row].id; }

signals:
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString name;
        QString dirPath;
        QString formattedSize;
        bool selected = false;
    };

    std::vector<Row> m_rows;
};

} // namespace brimvale
