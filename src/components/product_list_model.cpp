/*
 * Holds the product rows and the keys of pending products, and serves them to views through
 * display, check-state, accessibility and custom roles. show() compares the new list's keys, in
 * order, with the current ones. If they match, it signals dataChanged for each row whose product
 * or pending state changed. Any other list resets the model. flags() leaves Qt::ItemIsEnabled off
 * for pending rows, so a view cannot toggle them.
 */
#include "components/product_list_model.h"

#include <algorithm>

namespace quorvane {

ProductListModel::ProductListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProductListModel::show(const QList<Product> &products, const QSet<QString> &pending)
{
    // Only keys are compared here. The same keys with a new name or active flag still count as the
    // same rows and are handled below, not by a reset.
    const bool sameRows = products.size() == m_products.size()
        && std::equal(products.cbegin(), products.cend(), m_products.cbegin(),
                      [](const Product &a, const Product &b) { return a.key == b.key; });
    if (!sameRows) {
        beginResetModel();
        m_products = products;
        m_pending = pending;
        endResetModel();
        return;
    }
    // The old state is copied before the assignment so each row can compare old with new. Example:
    // keys [a, b] stay the same and b becomes pending, so only row 1 emits dataChanged.
    const QSet<QString> wasPending = m_pending;
    const QList<Product> before = m_products;
    m_products = products;
    m_pending = pending;
    for (int row = 0; row < count(); ++row) {
        const QString &key = m_products.at(row).key;
        if (before.at(row) != m_products.at(row) || wasPending.contains(key) != m_pending.contains(key))
            Q_EMIT dataChanged(index(row), index(row));
    }
}

bool ProductListModel::allActive() const
{
    // True for an empty list, as std::all_of is for an empty range.
    return std::all_of(m_products.cbegin(), m_products.cend(), [](const Product &p) { return p.active; });
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows out of range and any index with a parent, which a flat list never has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Product &product = m_products.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return product.name;
    case Qt::AccessibleDescriptionRole:
        return product.active ? QStringLiteral("Offered") : QStringLiteral("Not offered");
    case Qt::CheckStateRole:
        return product.active ? Qt::Checked : Qt::Unchecked;
    case KeyRole:
        return product.key;
    case ActiveRole:
        return product.active;
    case PendingRole:
        return m_pending.contains(product.key);
    default:
        return {};
    }
}

Qt::ItemFlags ProductListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    // A product waiting for the backend cannot be switched again.
    if (!isPending(index.row()))
        flags |= Qt::ItemIsEnabled;
    return flags;
}

} // namespace quorvane
