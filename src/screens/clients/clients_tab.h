#pragma once

#include "providers/clients_provider.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QLabel;
class QModelIndex;
class QTimer;

namespace quorvane {

class AddClientButton;
class ElidedLabel;
class ClientListModel;
class ClientSearchField;
class RemoteStateView;
class TextButton;
class ThemedListView;

// The home screen's Clients tab: a search box that asks the backend as the
// user types (300 ms after the last keystroke), the count line, the client
// list (pull-to-refresh, F5 / Ctrl+R) with its loading, error, no-match and
// empty views, a floating button that opens the web panel's add-client
// page, already signed in, in the browser, and "Export CSV…" (also Ctrl+E)
// for every client the search matches. Ctrl+F focuses the search box; arrow
// keys move through the list and Enter opens the client.
class ClientsTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsTab)

public:
    static constexpr std::chrono::milliseconds debounceInterval = ClientsNotifier::searchDebounce;

    explicit ClientsTab(QWidget *parent = nullptr);
    ~ClientsTab() override;

    // The count line for a state; "" unless the list is loaded.
    static QString countText(const ClientsState &state);

    // The last trimmed text handed to the search ("" at start).
    QString lastQuery() const { return m_lastQuery; }
    // The search waiting for the user to stop typing.
    QTimer *debounceTimer() const { return m_debounce; }
    // What the debounce timer does when it fires: search for the field's
    // trimmed text. Does nothing while no search is waiting.
    void runPendingSearch();

    ClientSearchField *searchField() const { return m_search; }
    // The client list while it is shown, else nullptr.
    ThemedListView *listView() const;
    ClientListModel *model() const { return m_model; }
    TextButton *exportButton() const { return m_export; }

    // Asks where to save the clients the current search matches (every page
    // the backend gives for it) and writes them there as CSV, then says where
    // they went (what "Export CSV…" and Ctrl+E run).
    void exportCsv();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void updateEmptyView(const ClientsState &state);
    void onSearchTextChanged(const QString &text);
    void clearSearch();
    // A clicked desktop notification (a sale, a new client) asked for the
    // whole client list: the search is cleared.
    void serveLanding();
    void retry();
    void openClient(const QModelIndex &index);
    void addClient();
    void placeAddButton();

    static QCoro::Task<void> openAddClientPage(QPointer<ClientsTab> self);
    static QCoro::Task<void> runExport(QPointer<ClientsTab> self);

    ClientSearchField *m_search;
    ElidedLabel *m_countLine;
    TextButton *m_export;
    RemoteStateView *m_view;
    ClientListModel *m_model;
    AddClientButton *m_addButton;
    QTimer *m_debounce;
    QString m_lastQuery;
    bool m_choosingExportPath = false;
    QPointer<QLabel> m_emptyIcon;
    QPointer<ElidedLabel> m_emptyTitle;
    QPointer<QLabel> m_emptyHint;
};

} // namespace quorvane
