#pragma once

#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>

class QAbstractScrollArea;

namespace quorvane {

class RemoteStateView;
class ThemedListView;
class TransactionTile;
class UrlOpener;
class WalletHead;
class WalletListModel;
class WalletNotifier;

// Tab 3 of the home screen: the wallet's balances, a card top-up through the
// platform's checkout page in the browser, the auto top-up status, the saved
// cards and the transaction history (a virtualised list), with placeholders
// while loading, an error panel with "Retry" and pull-to-refresh.
class WalletTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletTab)

public:
    explicit WalletTab(QWidget *parent = nullptr);
    ~WalletTab() override;

    // While the wallet's list is shown, else nullptr.
    WalletHead *head() const;
    ThemedListView *list() const;

    // Scrolls the list so that a widget of the head is in sight.
    void reveal(QWidget *widget);

    // Starts a top-up of this amount (what "Top Up" runs).
    void topUp(qint64 cents);

    // The red bar's text for a failed top-up.
    static QString topUpFailureText(const std::exception_ptr &failure);

private:
    void redraw();
    QAbstractScrollArea *buildList();

    static QCoro::Task<void> handleTopUp(QPointer<WalletTab> self, QPointer<WalletNotifier> wallet, ApiService api,
                                         UrlOpener *opener, qint64 cents);

    ApiService m_api;
    RemoteStateView *m_view;
    QPointer<ThemedListView> m_list;
    QPointer<WalletListModel> m_model;
    QPointer<TransactionTile> m_tile;
    QPointer<WalletHead> m_head;
    QMetaObject::Connection m_revealOnFocus;
};

} // namespace quorvane
