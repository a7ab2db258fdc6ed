#include "screens/wallet/wallet_tab.h"

#include "components/button_base.h"
#include "components/main_button.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/remote_state_view.h"
#include "components/shimmer_card.h"
#include "components/shimmer_list.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "platform/clipboard.h"
#include "platform/platform_services.h"
#include "platform/save_file_picker.h"
#include "providers/home_landing_provider.h"
#include "providers/provider_watch.h"
#include "providers/wallet_provider.h"
#include "screens/wallet/transaction_tile.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_list_model.h"
#include "services/open_address.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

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
            QTimer::singleShot(0, m_tile, [tile = m_tile, head = QPointer(static_cast<QWidget *>(watched))] {
                if (head && tile)
                    tile->headMayHaveResized();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<TransactionTile> m_tile;
};

} // namespace

WalletTab::WalletTab(QWidget *parent)
    : QWidget(parent)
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
    watch(homeLandingProvider, this, [this] { serveLanding(); });
    // The head is one row of the list: when Tab moves the focus to a control
    // in it that is scrolled out of sight, the list scrolls to show it.
    m_revealOnFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { reveal(now); });
    auto *exportShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportShortcut, &QShortcut::activated, this, &WalletTab::exportCsv);
    redraw();
}

void WalletTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &WalletTab::serveLanding);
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

QList<QWidget *> WalletTab::accessibleLeadingChildren() const
{
    if (WalletHead *shown = head())
        return {shown};
    return {};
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
    auto *head = new WalletHead;
    head->setAccessibleHost(this);
    connect(head, &WalletHead::topUpRequested, this, &WalletTab::topUp);
    connect(head, &WalletHead::exportRequested, this, &WalletTab::exportCsv);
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
    // Building the list starts the saved cards' read, which publishes at
    // once: that change is drawn once this drawing is done, not inside it.
    if (m_redrawing) {
        m_redrawAgain = true;
        return;
    }
    m_redrawing = true;
    do {
        m_redrawAgain = false;
        const WalletState &state = Registry::instance().read(walletProvider).state();
        if (m_view->showLoadingOrError(state.status, state.error.value_or(QString())))
            continue;
        m_view->showContent();
        if (m_head)
            m_head->setState(state);
        if (m_model)
            m_model->setTransactions(state.transactions);
    } while (m_redrawAgain);
    m_redrawing = false;
    serveLanding();
    applyRequests();
}

void WalletTab::serveLanding()
{
    HomeLandingCell &landing = Registry::instance().read(homeLandingProvider);
    // Kept until the head is on screen to take it (the wallet may still be
    // loading, the tab not yet shown); served once, cleared before it is acted on.
    if (landing.value() != ToastSpot::walletAmount || !m_head || m_view->part() != RemoteStateView::Part::content
        || !m_head->isVisible())
        return;
    landing.set(ToastSpot::none);
    m_head->focusAmount();
    reveal(m_head->amountField());
}

void WalletTab::exportCsv()
{
    if (m_exporting)
        return;
    runExport(QPointer(this));
}

QCoro::Task<void> WalletTab::runExport(QPointer<WalletTab> self)
{
    try {
        const WalletNotifier &wallet = Registry::instance().read(walletProvider);
        if (wallet.state().status != LoadingStatus::loaded || wallet.state().transactions.isEmpty()) {
            MessageBar::showText(self, QStringLiteral("No transactions to export"));
            co_return;
        }
        SaveFilePicker *picker = Registry::instance().platform().saveFilePicker;
        if (!picker) {
            MessageBar::showFailure(self, QStringLiteral("Saving files is not available on this system"));
            co_return;
        }
        self->m_exporting = true;
        QCoro::Task<std::optional<QString>> asking = picker->pickSaveFile(
            QStringLiteral("Export Transactions"), wallet.exportFileName(), QStringLiteral("CSV files (*.csv)"));
        const std::optional<QString> path = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_exporting = false;
        if (!path)
            co_return;
        // The holder standing now: the history shown is the one written.
        const ExportOutcome outcome = Registry::instance().read(walletProvider).exportCsv(*path);
        if (outcome.kind == ExportOutcome::Kind::written)
            MessageBar::showSuccess(self, exportMessage(outcome, QStringLiteral("transactions")));
        else
            MessageBar::showFailure(self, exportMessage(outcome, QStringLiteral("transactions")));
    } catch (const std::exception &error) {
        if (self) {
            self->m_exporting = false;
            MessageBar::showFailure(self, QString::fromUtf8(error.what()));
        }
    } catch (...) {
        if (self) {
            self->m_exporting = false;
            MessageBar::showFailure(self, QStringLiteral("Could not export the transactions"));
        }
    }
}

void WalletTab::showTransaction(const Transaction &transaction)
{
    m_transactionToShow = transaction;
    applyRequests();
}

void WalletTab::chooseAmount(int dollars)
{
    m_amountToChoose = dollars;
    applyRequests();
}

void WalletTab::applyRequests()
{
    if (!m_transactionToShow && !m_amountToChoose)
        return;
    const WalletState &state = Registry::instance().read(walletProvider).state();
    // The page shows what was loaded before; a request waits for a load still running.
    if (state.status == LoadingStatus::loading || !m_list || !m_model || !m_head || !list())
        return;
    if (m_amountToChoose) {
        const int dollars = *m_amountToChoose;
        m_amountToChoose.reset();
        m_head->choosePreset(dollars);
        if (QWidget *button = m_head->topUpButton()) {
            m_list->scrollToTop();
            button->setFocus(Qt::OtherFocusReason);
        }
    }
    if (m_transactionToShow) {
        const int row = m_model->rowOf(*m_transactionToShow);
        m_transactionToShow.reset();
        if (row < 0)
            return;
        m_model->setHighlightedRow(row);
        const QModelIndex index = m_model->index(row);
        m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
        m_list->setCurrentIndex(index);
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

void WalletTab::topUp(qint64 cents)
{
    // The holder runs one top-up at a time; a second request while one runs is ignored there.
    handleTopUp(QPointer(this), cents);
}

QCoro::Task<void> WalletTab::handleTopUp(QPointer<WalletTab> self, qint64 cents)
{
    QCoro::Task<TopUpOutcome> topping = Registry::instance().read(walletProvider).topUp(cents);
    const TopUpOutcome outcome = co_await std::move(topping);
    // The tab (or the session) gone: the checkout, signed with the session's
    // token, is opened for nobody, and nothing is shown.
    if (!self)
        co_return;
    switch (outcome.kind) {
    case TopUpOutcome::Kind::ignored:
    case TopUpOutcome::Kind::abandoned:
        co_return;
    case TopUpOutcome::Kind::failed:
        MessageBar::showFailure(self, outcome.failure);
        co_return;
    case TopUpOutcome::Kind::ready:
        break;
    }
    QCoro::Task<void> completing = completePayment(self, outcome.checkoutAddress);
    co_await std::move(completing);
}

QCoro::Task<void> WalletTab::completePayment(QPointer<WalletTab> self, QString address)
{
    UrlOpener *opener = Registry::instance().platform().urlOpener;
    // The address holds the session token: it goes to the browser (or the
    // user's clipboard, when asked) only, never to a log.
    const bool opened = opener && !address.isEmpty() && openAddress(*opener, address);
    try {
        auto *dialog = new Dialog(self);
        dialog->setObjectName(QStringLiteral("completePaymentDialog"));
        if (opened) {
            dialog->setTitle(QStringLiteral("Complete Payment"));
            dialog->setText(
                QStringLiteral("Complete your payment in the browser. Tap refresh when done to update your balance."));
        } else {
            dialog->setTitle(QStringLiteral("Open the Payment Page"));
            dialog->setText(QStringLiteral("The browser could not be opened. Copy the payment address, open it in "
                                           "your browser and complete your payment there. Tap refresh when done to "
                                           "update your balance."));
            if (!address.isEmpty()) {
                ButtonBase *copy = dialog->addButton(QStringLiteral("Copy Address"));
                copy->setObjectName(QStringLiteral("copyCheckoutAddressButton"));
                connect(copy, &ButtonBase::clicked, dialog, [dialog, address] {
                    if (Clipboard *clipboard = Registry::instance().platform().clipboard) {
                        clipboard->setText(address);
                        MessageBar::showText(dialog, QStringLiteral("Payment address copied"));
                    }
                });
            }
        }
        dialog->addAnswerButton(QStringLiteral("Refresh Balance"), true, Dialog::ButtonKind::Main);
        QCoro::Task<QVariant> answering = dialog->open();
        const bool refresh = (co_await std::move(answering)).toBool();
        // The refresh reaches whichever wallet holder stands now.
        if (refresh)
            Registry::instance().read(walletProvider).refresh();
    } catch (...) {
        // Nothing the dialog can raise is worth more than the payment page already open.
    }
}

} // namespace quorvane
