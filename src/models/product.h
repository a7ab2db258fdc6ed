#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// One service the store can offer, as `get_products` lists it: the key the
// backend knows it by, its display name and whether the store offers it.
struct Product
{
    QString key;
    QString name;
    bool active = false;

    // Key from `key`, else `product_key`; name from `name`, else
    // `product_name`, else the key (a value that is not text counts as
    // absent). Offered as the records' flag reader says: the literal true,
    // 1, "1" or "true" in any letter case.
    static Product fromJson(const nlohmann::json &object);

    bool operator==(const Product &other) const = default;
};

} // namespace quorvane
