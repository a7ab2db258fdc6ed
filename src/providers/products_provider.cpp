/*
 * Keeps a store's product list and its on/off switches. Reads go through RemoteNotifier with
 * getProducts. setActive and setAllActive publish the new values with their keys pending, then
 * send issues one toggleProduct per key and settles it: it puts back the old value on failure, or
 * overtakes older reads on success.
 */
#include "providers/products_provider.h"

#include "providers/offline_provider.h"
#include "providers/registry.h"
#include "providers/session_services.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace quorvane {

namespace {

QCoro::Task<QList<Product>> readProducts(const ApiService &api)
{
    return api.getProducts();
}

// The list with the product of that key offered or not.
QList<Product> withActive(QList<Product> products, const QString &key, bool active)
{
    for (Product &product : products) {
        if (product.key == key)
            product.active = active;
    }
    return products;
}

} // namespace

ProductsNotifier::ProductsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), &readProducts)
{
}

std::unique_ptr<ProductsNotifier> ProductsNotifier::create()
{
    return std::make_unique<ProductsNotifier>(apiServiceFor(Registry::instance().platform()));
}

ProductsState ProductsNotifier::loadingState(const ProductsState &current) const
{
    // Pending keys are kept through a reload, so switches still in flight stay blocked.
    return ProductsState{LoadingStatus::loading, {}, current.pending, std::nullopt};
}

ProductsState ProductsNotifier::loadedState(const ProductsState &current, QList<Product> products) const
{
    return ProductsState{LoadingStatus::loaded, std::move(products), current.pending, std::nullopt};
}

ProductsState ProductsNotifier::failedState(const ProductsState &current, const QString &error, bool) const
{
    return ProductsState{LoadingStatus::error, {}, current.pending, error};
}

ProductsNotifier::Outcome ProductsNotifier::setActive(QString key, bool active)
{
    const ProductsState &now = state();
    const bool known = std::any_of(now.products.cbegin(), now.products.cend(),
                                   [&key](const Product &product) { return product.key == key; });
    // An unknown key, or one already pending, is ignored with no failure text.
    if (!known || now.pending.contains(key))
        co_return std::nullopt;
    // Nothing is sent while the backend is out of reach (the switch stays), nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
    // Shown and marked pending before sending, so the switch moves at once and further switches of
    // this key are refused.
    ProductsState next = now;
    next.products = withActive(std::move(next.products), key, active);
    next.pending.insert(key);
    publish(std::move(next));
    Outcome sending = send(key, active);
    co_return co_await std::move(sending);
}

ProductsNotifier::Outcome ProductsNotifier::setAllActive(bool active)
{
    // Refused while any switch is pending or the list is empty.
    if (!state().pending.isEmpty() || state().products.isEmpty())
        co_return std::nullopt;
    // As for one switch: nothing is sent while the backend is out of reach, and the switches stay.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
    ProductsState next = state();
    for (Product &product : next.products) {
        product.active = active;
        next.pending.insert(product.key);
    }
    // Copied before publish moves the state away, so the sends below use the list as it was just
    // shown.
    const QList<Product> products = next.products;
    publish(std::move(next));
    // All are sent at once; their answers are then collected in order.
    std::vector<Outcome> sending;
    sending.reserve(static_cast<size_t>(products.size()));
    for (const Product &product : products)
        sending.push_back(send(product.key, active));
    std::optional<QString> lastFailure;
    // Every answer is awaited even after a failure, so each key leaves pending; with the first and
    // third of three products failing, the third's text is returned.
    for (Outcome &answer : sending) {
        if (std::optional<QString> failure = co_await std::move(answer))
            lastFailure = std::move(failure);
    }
    co_return lastFailure;
}

ProductsNotifier::Outcome ProductsNotifier::send(QString key, bool active)
{
    QPointer<ProductsNotifier> self(this);
    auto sending =
        attempt(api(), [key, active](const ApiService &service) { return service.toggleProduct(key, active); });
    const std::optional<QString> failure = co_await std::move(sending);
    // The holder may have been deleted during the request; the failure is then handed back without
    // touching it.
    if (!self)
        co_return failure;
    ProductsState next = self->state();
    next.pending.remove(key);
    // A refusal puts back the opposite value; an acceptance bumps the generation so that a read
    // started before it cannot show the old value.
    if (failure)
        next.products = withActive(std::move(next.products), key, !active);
    else
        self->supersedeReads();
    self->publish(std::move(next));
    co_return failure;
}

} // namespace quorvane
