/*
 * Runs the clients tab: a search field, a count line with an export button, a RemoteStateView that
 * switches among shimmer, error, empty and list views, and a floating add button. Every shown
 * value comes from the clients notifier in the Registry. redraw rereads it whenever that provider
 * changes, and the tab itself only asks the notifier to search, load, refresh, export or fetch the
 * add-client address. Typing passes through a single-shot debounce timer and m_lastQuery, so the
 * same trimmed query is not sent twice in a row. Both coroutines hold a QPointer to the tab and
 * check it after every await.
 */
#include "screens/clients/clients_tab.h"

#include "navigation/navigator.h"
#include "components/elided_label.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/remote_state_view.h"
#include "components/shimmer_list.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "platform/platform_services.h"
#include "providers/home_landing_provider.h"
#include "platform/save_file_picker.h"
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "screens/clients/add_client_button.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/client_list_model.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/client_tile.h"
#include "services/open_address.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace quorvane {

namespace {

constexpr int kLoadingRows = 8;
constexpr int kMargin = 16;

QString quoted(const QString &text)
{
    // Wraps text in double quotes for the count line and the no-match title, e.g. ab becomes "ab".
    return u'"' + text + u'"';
}

ClientsNotifier &clients()
{
    // Looked up in the Registry on every call; the tab keeps no reference of its own to the
    // notifier.
    return Registry::instance().read(clientsProvider);
}

} // namespace

ClientsTab::ClientsTab(QWidget *parent)
    : QWidget(parent)
    , m_search(new ClientSearchField(this))
    , m_countLine(new ElidedLabel(this))
    , m_export(new TextButton(QStringLiteral("Export CSV…"), this))
    , m_view(new RemoteStateView(QStringLiteral("clients"), this))
    , m_model(new ClientListModel(this))
    , m_addButton(new AddClientButton(this))
    , m_debounce(new QTimer(this))
{
    setObjectName(QStringLiteral("clientsTab"));
    const AppTheme theme = AppTheme::darkTheme();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(kMargin, 0, kMargin, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    layout->addSpacing(10);

    m_countLine->setObjectName(QStringLiteral("clientsCountLine"));
    m_countLine->setContentsMargins(kMargin + 4, 0, kMargin, 6);
    TextStyle{13, QFont::Normal, theme.textSecondary}.applyTo(m_countLine);
    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, kMargin - 4, 0);
    countRow->addWidget(m_countLine, 1);
    m_export->setObjectName(QStringLiteral("exportClientsButton"));
    m_export->setAccessibleName(QStringLiteral("Export clients as CSV"));
    m_export->setIconName(QStringLiteral("file_download"));
    m_export->setVisible(false);
    connect(m_export, &TextButton::clicked, this, &ClientsTab::exportCsv);
    countRow->addWidget(m_export, 0, Qt::AlignVCenter);
    layout->addLayout(countRow);
    layout->addWidget(m_view, 1);

    // The loading view is eight shimmer rows as high as the real client rows.
    m_view->setLoadingFactory([] { return new ShimmerList(kLoadingRows, ClientTile::height); });
    m_view->setEmptyRefreshable(false);
    // The labels built here go into QPointer fields so that updateEmptyView can fill them; the
    // fields turn null if the view deletes the box.
    m_view->setEmptyFactory([this] {
        const AppTheme t = AppTheme::darkTheme();
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        m_emptyIcon = new QLabel(box);
        m_emptyIcon->setObjectName(QStringLiteral("clientsEmptyIcon"));
        m_emptyIcon->setAlignment(Qt::AlignCenter);
        column->addWidget(m_emptyIcon);
        m_emptyTitle = new ElidedLabel(box);
        m_emptyTitle->setObjectName(QStringLiteral("clientsEmptyTitle"));
        m_emptyTitle->setAlignment(Qt::AlignCenter);
        TextStyle{16, QFont::Medium, t.textSecondary}.applyTo(m_emptyTitle);
        column->addWidget(m_emptyTitle);
        m_emptyHint = new QLabel(box);
        m_emptyHint->setObjectName(QStringLiteral("clientsEmptyHint"));
        m_emptyHint->setTextFormat(Qt::PlainText);
        m_emptyHint->setWordWrap(true);
        m_emptyHint->setAlignment(Qt::AlignCenter);
        TextStyle{13, QFont::Normal, t.textMuted}.applyTo(m_emptyHint);
        column->addWidget(m_emptyHint);
        return box;
    });
    // The view builds the list itself, which is why listView() has to look it up through the
    // view's content area.
    m_view->setContentFactory([this] {
        auto *list = new ThemedListView;
        list->setAccessibleName(QStringLiteral("Clients"));
        // Every row is as high as the next: the view need not measure ten thousand of them.
        list->setUniformItemSizes(true);
        list->setItemDelegate(new ClientTile(list));
        list->setModel(m_model);
        list->setContentsMargins(0, 0, 0, 0);
        connect(list, &ThemedListView::rowActivated, this, &ClientsTab::openClient);
        return list;
    });
    m_view->setOnRetry([this] { retry(); });
    m_view->setOnRefresh([] { return clients().refresh(); });

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceInterval);
    connect(m_debounce, &QTimer::timeout, this, &ClientsTab::runPendingSearch);
    connect(m_search, &ClientSearchField::textChanged, this, &ClientsTab::onSearchTextChanged);
    connect(m_search, &ClientSearchField::clearRequested, this, &ClientsTab::clearSearch);
    // Installed after the field's own filter, so Qt calls this one first; it moves Down from the
    // field into the list.
    m_search->lineEdit()->installEventFilter(this);

    auto *find = new QShortcut(QKeySequence::Find, this);
    // With this context Ctrl+F fires only while focus is inside this tab.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        m_search->lineEdit()->selectAll();
    });

    auto *exportShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportShortcut, &QShortcut::activated, this, &ClientsTab::exportCsv);

    connect(m_addButton, &AddClientButton::clicked, this, &ClientsTab::addClient);
    // The button belongs to no layout, so it is raised above the list here and moved by
    // placeAddButton.
    m_addButton->raise();

    watch(clientsProvider, this, [this] { redraw(); });
    watch(homeLandingProvider, this, [this] { serveLanding(); });
    // Called once directly so the tab shows the current state, and serves any pending landing
    // request, without waiting for a change.
    redraw();
    serveLanding();
}

ClientsTab::~ClientsTab() = default;

QString ClientsTab::countText(const ClientsState &state)
{
    // An empty text hides the count line while the list is loading, failed or not yet asked for.
    if (state.status != LoadingStatus::loaded)
        return {};
    const qsizetype count = state.clients.size();
    // Example: three matches for ab give 3 results for "ab"; one client with no search gives 1
    // client.
    if (!state.searchQuery.isEmpty())
        return QString::number(count) + (count == 1 ? QStringLiteral(" result") : QStringLiteral(" results"))
            + QStringLiteral(" for ") + quoted(state.searchQuery);
    return QString::number(count) + (count == 1 ? QStringLiteral(" client") : QStringLiteral(" clients"));
}

ThemedListView *ClientsTab::listView() const
{
    return qobject_cast<ThemedListView *>(m_view->contentArea());
}

void ClientsTab::redraw()
{
    const ClientsState &state = clients().state();
    m_addButton->setBusy(state.openingAddClientPage);
    const QString count = countText(state);
    m_countLine->setFullText(count);
    m_countLine->setVisible(!count.isEmpty());
    // Export is offered only for a loaded, non-empty list; runExport checks the same again when it
    // runs.
    m_export->setVisible(state.status == LoadingStatus::loaded && !state.clients.isEmpty());
    m_export->setBusy(state.exporting);
    // The error's text stays in the state; the tab always says the same.
    if (m_view->showLoadingOrError(state.status))
        return;
    // The model is fed before the view changes part; its own setter skips a list equal to the one
    // shown.
    m_model->setClients(state.clients);
    if (!state.clients.isEmpty()) {
        // Tab order is set only on the switch into the list, not on every redraw of a list already
        // shown.
        if (m_view->part() != RemoteStateView::Part::content) {
            m_view->showContent();
            // Search box, list, add button, whatever order the widgets were made in.
            if (ThemedListView *list = listView()) {
                QWidget::setTabOrder(m_search->clearButton(), m_export);
                QWidget::setTabOrder(m_export, list);
                QWidget::setTabOrder(list, m_addButton);
            }
        }
        return;
    }
    m_view->showEmpty();
    updateEmptyView(state);
}

void ClientsTab::updateEmptyView(const ClientsState &state)
{
    // The empty view may not have been built yet, or may have been deleted; there is then nothing
    // to fill.
    if (!m_emptyIcon || !m_emptyTitle || !m_emptyHint)
        return;
    const AppTheme theme = AppTheme::darkTheme();
    // A non-empty search means the list is empty because nothing matched, not because there are no
    // clients.
    const bool noMatch = !state.searchQuery.isEmpty();
    m_emptyIcon->setPixmap(materialIconPixmap(noMatch ? QStringLiteral("search_off") : QStringLiteral("people_outline"),
                                              theme.textMuted, 64, devicePixelRatioF()));
    m_emptyIcon->setAccessibleName(noMatch ? QStringLiteral("No match") : QStringLiteral("No clients"));
    m_emptyTitle->setFullText(noMatch ? QStringLiteral("No clients match ") + quoted(state.searchQuery)
                                      : QStringLiteral("No clients yet"));
    m_emptyHint->setText(noMatch ? QStringLiteral("Searches name, email, company, phone, or service type") : QString());
    m_emptyHint->setVisible(noMatch);
}

void ClientsTab::onSearchTextChanged(const QString &text)
{
    m_debounce->stop();
    // Typing back to the last searched text cancels the waiting search instead of repeating it;
    // added or removed spaces at either end don't count as a change.
    if (text.trimmed() == m_lastQuery)
        return;
    // Restarting on every keystroke means only the pause after the last keystroke runs the search.
    m_debounce->start();
}

void ClientsTab::runPendingSearch()
{
    // Stopped here too because this can also be called directly, not only from the timeout.
    m_debounce->stop();
    const QString query = m_search->text().trimmed();
    if (query == m_lastQuery)
        return;
    m_lastQuery = query;
    clients().search(query);
}

void ClientsTab::clearSearch()
{
    // Clearing is an unfiltered search at once, even when the last one was unfiltered.
    m_search->clear();
    m_debounce->stop();
    // Reset so that later typing of any non-empty query counts as new.
    m_lastQuery.clear();
    clients().search(QString());
}

void ClientsTab::serveLanding()
{
    HomeLandingCell &landing = Registry::instance().read(homeLandingProvider);
    // Only the clients-search spot concerns this tab; any other landing is left for whoever serves
    // it.
    if (landing.value() != ToastSpot::clientsSearch)
        return;
    // Served once: cleared before it is acted on.
    landing.set(ToastSpot::none);
    clearSearch();
}

void ClientsTab::retry()
{
    // "Retry" shows the whole list; the field keeps its text, and typing the
    // old query again searches again.
    m_lastQuery.clear();
    // load(), not search(): the list goes back to every client while the field may still show the
    // old query.
    clients().load();
}

void ClientsTab::openClient(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The row is read from the model, whose rows are the state's clients as of the last redraw.
    const Client &client = m_model->at(index.row());
    // Without a navigator above the tab, activating a row does nothing.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new ClientDetailScreen(client.id(), client.name()));
}

void ClientsTab::addClient()
{
    // A second click while the address is still being fetched is dropped.
    if (!clients().state().openingAddClientPage)
        openAddClientPage(QPointer<ClientsTab>(this));
}

QCoro::Task<void> ClientsTab::openAddClientPage(QPointer<ClientsTab> self)
{
    QCoro::Task<Attempted<QString>> asking = clients().addClientPageAddress();
    const Attempted<QString> address = co_await std::move(asking);
    // The tab may have been destroyed while the address was fetched; nothing is shown then.
    if (!self)
        co_return;
    if (!address.succeeded()) {
        // Nothing and no failure: one was already being asked for.
        if (!address.failure.isEmpty())
            MessageBar::showFailure(self, address.failure);
        co_return;
    }
    // No address, or one that is not a web page, means nothing to open.
    UrlOpener *opener = Registry::instance().platform().urlOpener;
    // Also skipped when the platform offers no URL opener.
    if (!address.value->isEmpty() && opener)
        openAddress(*opener, *address.value);
}

void ClientsTab::exportCsv()
{
    // Refuses a second export while the save dialog is open or a write is still running.
    if (m_choosingExportPath || clients().state().exporting)
        return;
    runExport(QPointer<ClientsTab>(this));
}

QCoro::Task<void> ClientsTab::runExport(QPointer<ClientsTab> self)
{
    try {
        const ClientsState &state = clients().state();
        // The state may have changed since the button was shown, so it is checked again here.
        if (state.status != LoadingStatus::loaded || state.clients.isEmpty()) {
            MessageBar::showText(self, QStringLiteral("No clients to export"));
            co_return;
        }
        SaveFilePicker *picker = Registry::instance().platform().saveFilePicker;
        if (!picker) {
            MessageBar::showFailure(self, QStringLiteral("Saving files is not available on this system"));
            co_return;
        }
        // Set before the dialog opens so exportCsv refuses another export while it is up; it is
        // cleared after the dialog closes, or in the catch block if something throws.
        self->m_choosingExportPath = true;
        QCoro::Task<std::optional<QString>> asking = picker->pickSaveFile(
            QStringLiteral("Export Clients"), ClientsNotifier::exportFileName(), QStringLiteral("CSV files (*.csv)"));
        const std::optional<QString> path = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_choosingExportPath = false;
        // A cancelled dialog gives no path, and the export ends without a message.
        if (!path)
            co_return;
        // The holder reads every page of the search it answers now.
        QCoro::Task<ExportOutcome> writing = clients().exportCsv(*path);
        const ExportOutcome outcome = co_await std::move(writing);
        // An ignored outcome shows nothing; a written one shows success, and anything else shows
        // failure.
        if (!self || outcome.kind == ExportOutcome::Kind::ignored)
            co_return;
        if (outcome.kind == ExportOutcome::Kind::written)
            MessageBar::showSuccess(self, exportMessage(outcome, QStringLiteral("clients")));
        else
            MessageBar::showFailure(self, exportMessage(outcome, QStringLiteral("clients")));
    } catch (const std::exception &error) {
        // self may be null here, so the flag is reset and the failure shown only while the tab
        // still exists.
        if (self) {
            self->m_choosingExportPath = false;
            MessageBar::showFailure(self, QString::fromUtf8(error.what()));
        }
    }
}

bool ClientsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the search box goes on to the list.
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // Down leaves the field only when the list is shown and has rows; otherwise the key goes
        // on to the edit.
        if (ThemedListView *list = listView(); list && m_model->rowCount() > 0) {
            list->setFocus(Qt::TabFocusReason);
            // A current row that already exists is kept; otherwise the first row becomes current.
            if (!list->currentIndex().isValid())
                list->setCurrentIndex(m_model->index(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moved on every resize because the button sits outside the layout.
    placeAddButton();
}

void ClientsTab::placeAddButton()
{
    // Puts the button in the bottom-right corner, 16 px in from both edges.
    m_addButton->move(width() - m_addButton->width() - kMargin, height() - m_addButton->height() - kMargin);
    m_addButton->raise();
}

} // namespace quorvane
