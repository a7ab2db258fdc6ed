#pragma once

#include "models/product.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

namespace quorvane {

// The services a store can offer, as the store card and the setup wizard
// list them: a name and an on/off switch per row. A row whose change is on
// its way to the backend is pending: disabled (Qt::ItemIsEnabled is off)
// until the backend has answered.
class ProductListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductListModel)

public:
    enum Role { KeyRole = Qt::UserRole + 1, ActiveRole, PendingRole };

    explicit ProductListModel(QObject *parent = nullptr);

    // Shows the holder's list. The same products in the same order are
    // updated in place, so that a view keeps its current row and focus;
    // any other list replaces the rows.
    void show(const QList<Product> &products, const QSet<QString> &pending);

    const Product &at(int row) const { return m_products.at(row); }
    int count() const { return static_cast<int>(m_products.size()); }
    bool isPending(int row) const { return m_pending.contains(m_products.at(row).key); }
    bool allActive() const;
    bool anyPending() const { return !m_pending.isEmpty(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Product> m_products;
    QSet<QString> m_pending;
};

} // namespace quorvane
