/*
 * A flat list model of store products read from JSON objects. setProducts replaces every row at
 * once, turning each object into a key, a name and an active flag. setActive and setPending each
 * change one row and notify only the roles derived from that field. data returns the name, an
 * "Offered" text, a check state and the raw fields by role, and flags leaves a pending row not
 * enabled.
 */
#include "screens/store/store_product_list_model.h"

namespace quorvane {

namespace {

// The first listed key holding a string wins: for example, {"key": 5, "product_key": "tea"} yields
// "tea". With no match, the result is an empty string.
QString textOf(const nlohmann::json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string())
            return QString::fromStdString(found->get<std::string>());
    }
    return {};
}

} // namespace

StoreProductListModel::StoreProductListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

StoreProductListModel::Product StoreProductListModel::read(const nlohmann::json &object)
{
    Product product;
    // A non-object entry still becomes a row, with an empty key and name.
    if (!object.is_object())
        return product;
    product.key = textOf(object, {"key", "product_key"});
    product.name = textOf(object, {"name", "product_name"});
    // The name falls back to the key, so a row with a key never shows a blank name.
    if (product.name.isEmpty())
        product.name = product.key;
    const auto active = object.find("is_active");
    if (active != object.end()) {
        // Only true, the integer 1 or the string "1" count as active; for example, 2, "true" and
        // 1.0 all leave it false.
        product.active = (active->is_boolean() && active->get<bool>())
            || (active->is_number_integer() && active->get<std::int64_t>() == 1)
            || (active->is_string() && active->get<std::string>() == "1");
    }
    return product;
}

void StoreProductListModel::setProducts(const std::vector<nlohmann::json> &objects)
{
    // A model reset is used because the whole list is replaced, not edited row by row.
    beginResetModel();
    m_products.clear();
    for (const nlohmann::json &object : objects)
        m_products.push_back(read(object));
    endResetModel();
}

void StoreProductListModel::setActive(int row, bool active)
{
    // Rows outside the current range are ignored, with no signal sent.
    if (row < 0 || row >= rowCount())
        return;
    m_products[static_cast<size_t>(row)].active = active;
    // The check state and the accessible description are both derived from active, so they are
    // announced as changed too.
    Q_EMIT dataChanged(index(row), index(row), {ActiveRole, Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
}

void StoreProductListModel::setPending(int row, bool pending)
{
    if (row < 0 || row >= rowCount())
        return;
    m_products[static_cast<size_t>(row)].pending = pending;
    Q_EMIT dataChanged(index(row), index(row), {PendingRole});
}

int StoreProductListModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows; any child index reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_products.size());
}

QVariant StoreProductListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, belong to another model, are out of range, or have a
    // parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Product &p = m_products[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return p.name;
    case Qt::AccessibleDescriptionRole:
        return p.active ? QStringLiteral("Offered") : QStringLiteral("Not offered");
    case Qt::CheckStateRole:
        return p.active ? Qt::Checked : Qt::Unchecked;
    case KeyRole:
        return p.key;
    case ActiveRole:
        return p.active;
    case PendingRole:
        return p.pending;
    default:
        return {};
    }
}

Qt::ItemFlags StoreProductListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Unlike data, this only checks that the index is valid before using its row.
    const Product &p = m_products[static_cast<size_t>(index.row())];
    // A product waiting for the backend cannot be switched again.
    return p.pending ? Qt::ItemNeverHasChildren : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace quorvane
