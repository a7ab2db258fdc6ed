/*
 * Reads one product from a get_products entry, trying the plain key names before their
 * product_-prefixed alternatives.
 */
#include "models/product.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

Product Product::fromJson(const nlohmann::json &object)
{
    Product product;
    product.key = plainText(object, "key").value_or(QString());
    if (product.key.isEmpty())
        product.key = plainText(object, "product_key").value_or(QString());
    product.name = plainText(object, "name").value_or(QString());
    if (product.name.isEmpty())
        product.name = plainText(object, "product_name").value_or(QString());
    // An entry with neither name shows its key; when the key is empty too, the name stays empty.
    if (product.name.isEmpty())
        product.name = product.key;
    product.active = parseBool(lookup(object, "is_active"));
    return product;
}

} // namespace quorvane
