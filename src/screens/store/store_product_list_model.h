#pragma once

#include <QAbstractListModel>

#include <nlohmann/json.hpp>

#include <vector>

namespace quorvane {

// The services the store can offer, as `get_products` lists them, each with
// whether it is offered and whether its switch is waiting for the backend.
class StoreProductListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreProductListModel)

public:
    enum Role { KeyRole = Qt::UserRole + 1, ActiveRole, PendingRole };

    struct Product
    {
        QString key;
        QString name;
        bool active = false;
        bool pending = false;
    };

    explicit StoreProductListModel(QObject *parent = nullptr);

    // Reads one product object: key from `key` or `product_key`; name from
    // `name` or `product_name`, else the key; offered only when `is_active`
    // is the literal true, the number 1 or the text "1". A text field that is
    // not text counts as missing.
    static Product read(const nlohmann::json &object);

    void setProducts(const std::vector<nlohmann::json> &objects);
    const Product &product(int row) const { return m_products.at(static_cast<size_t>(row)); }
    void setActive(int row, bool active);
    void setPending(int row, bool pending);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<Product> m_products;
};

} // namespace quorvane
