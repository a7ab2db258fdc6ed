#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace quorvane {

// The services the store may offer, as the wizard's products step shows
// them: a name and an on/off switch per row. A switch whose change is on its
// way to the backend is disabled (Qt::ItemIsEnabled is off) until it returns.
class ProductListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductListModel)

public:
    enum Role { KeyRole = Qt::UserRole + 1, PendingRole };

    struct Product
    {
        QString key;
        QString name;
        bool active = false;
        bool pending = false;
    };

    // Key from `key`, else `product_key`; name from `name`, else
    // `product_name`, else the key. Offered only when `is_active` is the
    // literal true. A value that is not text reads as absent.
    static Product read(const nlohmann::json &object);

    explicit ProductListModel(QObject *parent = nullptr);

    void setProducts(const std::vector<nlohmann::json> &objects);
    const Product &at(int row) const { return m_rows.at(row); }
    int count() const { return static_cast<int>(m_rows.size()); }
    bool allActive() const;
    bool anyPending() const;

    // The user's switch: the row shows `active` at once and waits for the backend.
    void setActive(int row, bool active);
    // The backend's answer for a row's change to `sent`: a refusal puts back
    // the value the user switched away from.
    void finish(int row, bool sent, bool succeeded);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Product> m_rows;
};

} // namespace quorvane
