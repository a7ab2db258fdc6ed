#pragma once

#include "components/pull_to_refresh.h"
#include "models/loading_status.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;

namespace quorvane {

// The frame of every screen that shows remote data: a loading placeholder, an
// error panel (icon, text or "Something went wrong", "Retry"), an empty state
// or the content, the last two inside pull-to-refresh (also F5 / Ctrl+R).
// The screen decides which part stands from its holder's state; the view only
// builds and swaps the parts.
//
// Object names, for tests: `<name>Loading`, `<name>Error` with `<name>ErrorText`
// and "retryButton", `<name>Empty`, and the content's scroll area `<name>List`.
class RemoteStateView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteStateView)

public:
    enum class Part { none, loading, error, empty, content };
    using Factory = std::function<QWidget *()>;
    using ContentFactory = std::function<QAbstractScrollArea *()>;

    explicit RemoteStateView(const QString &name, QWidget *parent = nullptr);

    // The loading placeholder; a shimmer list of six rows unless set.
    void setLoadingFactory(Factory factory) { m_loadingFactory = std::move(factory); }
    // The empty state's widget, shown centred in a scroll area that can be pulled.
    void setEmptyFactory(Factory factory) { m_emptyFactory = std::move(factory); }
    // The content: a scroll area (a list view, a scroll area with a column),
    // created each time the view switches to the content.
    void setContentFactory(ContentFactory factory) { m_contentFactory = std::move(factory); }
    void setOnRetry(std::function<void()> retry) { m_onRetry = std::move(retry); }
    // Whether the empty state can be pulled (and F5 / Ctrl+R) to refresh; it can by default.
    void setEmptyRefreshable(bool refreshable) { m_emptyRefreshable = refreshable; }
    void setOnRefresh(PullToRefresh::Refresh refresh);

    // What every holder-backed screen does first: the loading placeholder while
    // `status` is loading, the error panel (with `error`) when it failed. Returns
    // false for the other statuses, where the screen shows its content or empty state.
    bool showLoadingOrError(LoadingStatus status, const QString &error = {});
    void showNothing();
    void showLoading();
    // An empty text shows "Something went wrong".
    void showError(const QString &text = {});
    void showEmpty();
    // Switches to the content unless it is already shown; returns its scroll area.
    QAbstractScrollArea *showContent();

    Part part() const { return m_part; }
    // The content's scroll area while it is shown, else nullptr.
    QAbstractScrollArea *contentArea() const { return m_part == Part::content ? m_area.data() : nullptr; }
    // Around the content or a refreshable empty state; nullptr otherwise.
    PullToRefresh *pullToRefresh() const { return m_pull; }

Q_SIGNALS:
    void partChanged(RemoteStateView::Part part);

private:
    void present(Part part, QWidget *widget);
    QWidget *errorPanel(const QString &text);
    PullToRefresh *wrap(QAbstractScrollArea *area);

    QString m_name;
    QVBoxLayout *m_layout;
    Part m_part = Part::none;
    QPointer<QWidget> m_current;
    QPointer<QLabel> m_errorText;
    QPointer<QAbstractScrollArea> m_area;
    QPointer<PullToRefresh> m_pull;
    Factory m_loadingFactory;
    Factory m_emptyFactory;
    ContentFactory m_contentFactory;
    std::function<void()> m_onRetry;
    PullToRefresh::Refresh m_onRefresh;
    bool m_emptyRefreshable = true;
};

} // namespace quorvane
