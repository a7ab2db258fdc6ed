#pragma once

#include "models/product.h"
#include "models/loading_status.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace quorvane {

struct ProductsState
{
    LoadingStatus status = LoadingStatus::initial;
    // In the order the backend lists them; empty after a failed read.
    QList<Product> products;
    // Keys of the products whose switch is on its way to the backend.
    QSet<QString> pending;
    std::optional<QString> error;
};

// The services a store can offer and which of them it offers, as the store
// settings card and the setup wizard show them. Each owner holds its own (the
// list is read once per card and once per wizard), so it is not in the
// registry. A failed read shows no products and says nothing.
//
// A switch shows the new value at once and is pending until the backend has
// answered; a refusal puts back the other value. A pending product cannot be
// switched again, so two switches of one product never cross on the way.
class ProductsNotifier final : public RemoteNotifier<ProductsState, QList<Product>>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductsNotifier)

public:
    using Outcome = QCoro::Task<std::optional<QString>>;

    explicit ProductsNotifier(ApiService api);
    // Over the running application's session.
    static std::unique_ptr<ProductsNotifier> create();

    // Offers the product (or stops offering it). Hands back the failure's
    // text, nothing when the backend accepted or the switch was ignored.
    Outcome setActive(QString key, bool active);
    // Every product to `active`, one request each in list order, also for
    // those that already had that value; ignored while any switch is pending.
    // Hands back the text of the last failure.
    Outcome setAllActive(bool active);

protected:
    ProductsState loadingState(const ProductsState &current) const override;
    ProductsState loadedState(const ProductsState &current, QList<Product> products) const override;
    ProductsState failedState(const ProductsState &current, const QString &error, bool wasRefresh) const override;

private:
    // Sends one product's switch (already shown and pending) and settles it.
    Outcome send(QString key, bool active);
};

} // namespace quorvane
