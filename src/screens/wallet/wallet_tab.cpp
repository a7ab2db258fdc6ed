#include "screens/wallet/wallet_tab.h"

#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/remote_state_view.h"
#include "components/shimmer_card.h"
#include "components/shimmer_list.h"
#include "components/themed_list_view.h"
#include "models/json_readers.h"
#include "models/read_error.h"
#include "platform/platform_services.h"
#include "providers/provider_watch.h"
#include "providers/session_services.h"
#include "providers/wallet_provider.h"
#include "screens/wallet/transaction_tile.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_list_model.h"
#include "services/api_exception.h"
#include "config/build_settings.h"
#include "services/checkout_address.h"
#include "services/error_text.h"
#include "services/open_address.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

QWidget *loadingPlaceholder()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("walletLoadingColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    // Each shimmer card keeps a 12 gap below itself; 4 more make the 16.
    layout->addWidget(new ShimmerCard(140, column));
    layout->addSpacing(4);
    layout->addWidget(new ShimmerCard(60, column));
    layout->addSpacing(4);
    layout->addWidget(new ShimmerList(6, 64, column));
    layout->addStretch(1);
    return column;
}

// Re-measures the head row whenever the head's layout changes (the saved
// cards arrive, a message appears): the list asks the row's height again.
class HeadWatcher final : public QObject
{
public:
    HeadWatcher(TransactionTile *tile, QObject *parent)
        : QObject(parent)
        , m_tile(tile)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && m_tile) {
            // After the head's own layout has handled the request, and only
            // when its height changed: a new figure in a label must not lay
            // out (and repaint) the whole list.
            QTimer::singleShot(0, m_tile, [this, head = QPointer(static_cast<QWidget *>(watched))] {
                if (!head || !m_tile)
                    return;
                const int height = head->sizeHint().height();
                if (height != m_height) {
                    m_height = height;
                    m_tile->headResized();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<TransactionTile> m_tile;
    int m_height = -1;
};

} // namespace

WalletTab::WalletTab(QWidget *parent)
    : QWidget(parent)
    , m_api(apiServiceFor(Registry::instance().platform()))
    , m_view(new RemoteStateView(QStringLiteral("wallet"), this))
{
    setObjectName(QStringLiteral("walletTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setLoadingFactory([] { return loadingPlaceholder(); });
    m_view->setContentFactory([this] { return buildList(); });
    m_view->setOnRetry([] { Registry::instance().read(walletProvider).load(); });
    m_view->setOnRefresh([] { return Registry::instance().read(walletProvider).refresh(); });
    watch(walletProvider, this, [this] { redraw(); });
    // The head is one row of the list: when Tab moves the focus to a control
    // in it that is scrolled out of sight, the list scrolls to show it.
    m_revealOnFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { reveal(now); });
    redraw();
}

WalletTab::~WalletTab()
{
    // A focused control among the children moves the focus as it is deleted,
    // after this tab's own part is gone: the tab must not hear of it.
    disconnect(m_revealOnFocus);
}

void WalletTab::reveal(QWidget *widget)
{
    if (!widget || !m_head || !m_list || !m_head->isAncestorOf(widget))
        return;
    QWidget *viewport = m_list->viewport();
    const int top = widget->mapTo(viewport, QPoint(0, 0)).y();
    const int bottom = top + widget->height();
    QScrollBar *bar = m_list->verticalScrollBar();
    if (top < 0)
        bar->setValue(bar->value() + top - 8);
    else if (bottom > viewport->height())
        bar->setValue(bar->value() + qMin(top, bottom - viewport->height() + 8));
}

WalletHead *WalletTab::head() const
{
    return m_view->part() == RemoteStateView::Part::content ? m_head.data() : nullptr;
}

ThemedListView *WalletTab::list() const
{
    return m_view->part() == RemoteStateView::Part::content ? m_list.data() : nullptr;
}

QAbstractScrollArea *WalletTab::buildList()
{
    auto *list = new ThemedListView;
    list->setObjectName(QStringLiteral("walletTransactions"));
    list->setAccessibleName(QStringLiteral("Wallet"));
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(0);
    auto *model = new WalletListModel(list);
    auto *tile = new TransactionTile(list);
    list->setItemDelegate(tile);
    list->setModel(model);
    // The saved cards load each time this list is built: every time the tab
    // is shown, and when the list comes back after the loading or error view.
    auto *head = new WalletHead(m_api);
    connect(head, &WalletHead::topUpRequested, this, &WalletTab::topUp);
    head->installEventFilter(new HeadWatcher(tile, head));
    list->setIndexWidget(model->index(0, 0), head);
    tile->headResized();
    m_list = list;
    m_model = model;
    m_tile = tile;
    m_head = head;
    return list;
}

void WalletTab::redraw()
{
    const WalletState &state = Registry::instance().read(walletProvider).state();
    if (m_view->showLoadingOrError(state.status, state.error.value_or(QString())))
        return;
    m_view->showContent();
    if (m_head)
        m_head->setState(state);
    if (m_model)
        m_model->setTransactions(state.transactions);
}

void WalletTab::topUp(qint64 cents)
{
    WalletNotifier &holder = Registry::instance().read(walletProvider);
    if (holder.state().isToppingUp)
        return;
    handleTopUp(QPointer(this), QPointer(&holder), m_api, Registry::instance().platform().urlOpener, cents);
}

QString WalletTab::topUpFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        const QString lower = error.message().toLower();
        if (lower.contains(QLatin1String("too many")) || lower.contains(QLatin1String("rate")))
            return QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");
        return error.message();
    } catch (...) {
        return errorText(std::current_exception());
    }
}

QCoro::Task<void> WalletTab::handleTopUp(QPointer<WalletTab> self, QPointer<WalletNotifier> wallet, ApiService api,
                                         UrlOpener *opener, qint64 cents)
{
    std::exception_ptr failure;
    bool abandoned = false;
    if (wallet)
        wallet->setTopping(true);
    try {
        const nlohmann::json data = co_await api.createTopUpIntent(double(cents) / 100.0);
        const nlohmann::json *secret = readers::lookup(data, "client_secret");
        const nlohmann::json *key = readers::lookup(data, "publishable_key");
        const nlohmann::json *customer = readers::lookup(data, "customer_id");
        if (!secret || !secret->is_string() || !key || !key->is_string() || (customer && !customer->is_string()))
            throw ReadError(QStringLiteral("Unexpected response from server: the payment could not be prepared"));
        if (wallet)
            wallet->setIsFirstTopUp(readers::parseBool(readers::lookup(data, "is_first_topup")));
        const std::optional<QString> token = co_await api.auth().getToken();
        // The tab (and with it whatever lent the opener) may be gone by now, or
        // the session signed out and its wallet discarded: a checkout signed
        // with the token is then opened for nobody.
        abandoned = !self || !wallet || wallet->isDisposed();
        if (!abandoned) {
            const QString address = checkoutAddress(BuildSettings::panelBaseUrl(),
                                                    readers::fromUtf8(secret->get<std::string>()), cents,
                                                    token.value_or(QString()));
            // The address holds the session token: it goes to the browser only, never to a log.
            if (opener && !address.isEmpty())
                openAddress(*opener, address);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The spinner stops on every path, whether or not the tab is still shown.
    if (wallet)
        wallet->setTopping(false);
    if (!self || abandoned)
        co_return;
    if (failure) {
        MessageBar::showFailure(self, topUpFailureText(failure));
        co_return;
    }
    try {
        auto *dialog = new Dialog(self);
        dialog->setObjectName(QStringLiteral("completePaymentDialog"));
        dialog->setTitle(QStringLiteral("Complete Payment"));
        dialog->setText(
            QStringLiteral("Complete your payment in the browser. Tap refresh when done to update your balance."));
        dialog->addAnswerButton(QStringLiteral("Refresh Balance"), true, Dialog::ButtonKind::Main);
        const bool refresh = (co_await dialog->open()).toBool();
        // The refresh reaches whichever wallet holder stands now.
        if (refresh)
            Registry::instance().read(walletProvider).refresh();
    } catch (...) {
        // Nothing the dialog can raise is worth more than the payment page already open.
    }
}

} // namespace quorvane
