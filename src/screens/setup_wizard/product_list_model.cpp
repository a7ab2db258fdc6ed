/*
 * Holds product rows read from backend JSON for a list view and lets a switch change show before
 * the backend answers. setProducts rebuilds every row through read. setActive shows the new value
 * at once and marks the row pending; finish clears pending and, on failure, puts the old value
 * back. data serves the name, check state, key and pending flag. flags leaves out ItemIsEnabled
 * while a row is pending, so a view cannot switch it again until finish runs.
 */
#include "screens/setup_wizard/product_list_model.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quorvane {

using namespace readers;

namespace {

// Returns an empty QString both when the key is missing and when its value is not a string. read
// therefore treats those cases and an empty string alike and moves to the next fallback.
QString textAt(const nlohmann::json &object, std::string_view key)
{
    const nlohmann::json *value = lookup(object, key);
    return value && value->is_string() ? fromUtf8(value->get_ref<const std::string &>()) : QString();
}

} // namespace

ProductListModel::Product ProductListModel::read(const nlohmann::json &object)
{
    Product product;
    product.key = textAt(object, "key");
    // A present but empty "key" also falls back to "product_key".
    if (product.key.isEmpty())
        product.key = textAt(object, "product_key");
    product.name = textAt(object, "name");
    if (product.name.isEmpty())
        product.name = textAt(object, "product_name");
    // For example {"product_key":"seo"} with no name fields gives key "seo" and name "seo".
    if (product.name.isEmpty())
        product.name = product.key;
    product.active = isLiteralTrue(lookup(object, "is_active"));
    return product;
}

ProductListModel::ProductListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProductListModel::setProducts(const std::vector<nlohmann::json> &objects)
{
    // A full reset rebuilds every row, so pending marks on the old rows are dropped and each new
    // row starts not pending.
    beginResetModel();
    m_rows.clear();
    for (const nlohmann::json &object : objects)
        m_rows.append(read(object));
    endResetModel();
}

bool ProductListModel::allActive() const
{
    return std::all_of(m_rows.cbegin(), m_rows.cend(), [](const Product &p) { return p.active; });
}

bool ProductListModel::anyPending() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Product &p) { return p.pending; });
}

void ProductListModel::setActive(int row, bool active)
{
    // Rows out of range are ignored, with no signal.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].active = active;
    // Marking the row pending makes flags drop ItemIsEnabled, which the dataChanged below makes
    // the view pick up.
    m_rows[row].pending = true;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void ProductListModel::finish(int row, bool sent, bool succeeded)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].pending = false;
    // Only a failure changes the value. If the user switched on (sent true) and the backend
    // refused, the row goes back to off; a success keeps the value setActive showed.
    if (!succeeded)
        m_rows[row].active = !sent;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Product &product = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return product.name;
    case Qt::AccessibleDescriptionRole:
        return product.active ? QStringLiteral("Offered") : QStringLiteral("Not offered");
    case Qt::CheckStateRole:
        // Returned as the Qt::CheckState enum in a QVariant; the row delegate compares it with
        // Qt::Checked through toInt.
        return product.active ? Qt::Checked : Qt::Unchecked;
    case KeyRole:
        return product.key;
    case PendingRole:
        return product.pending;
    default:
        return {};
    }
}

Qt::ItemFlags ProductListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // Rows are always selectable and checkable; only the enabled flag depends on pending.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    if (!m_rows.at(index.row()).pending)
        flags |= Qt::ItemIsEnabled;
    return flags;
}

} // namespace quorvane
