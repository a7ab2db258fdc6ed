#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include "models/dashboard_data.h"

#include <functional>
#include <optional>
#include <vector>


namespace quorvane {

class PullToRefresh;
class RemoteStateView;

// The reseller's landing view: the store-activation checklist, a greeting with
// today's date, the wallet balance, four business figures and the recent
// activity feed; a shimmer while loading and an error panel with "Retry".
class DashboardTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardTab)

public:
    using Refresh = std::function<QCoro::Task<void>()>;

    // `alsoRefresh` runs beside the dashboard and store refreshes on
    // pull-to-refresh (the notification list).
    explicit DashboardTab(std::vector<Refresh> alsoRefresh = {}, QWidget *parent = nullptr);

    // The list of the loaded dashboard; nullptr in the other states.
    PullToRefresh *pullToRefresh() const;

    static QString greeting(const QString &resellerName) { return QStringLiteral("Hey, ") + resellerName; }
    // Whole dollars, rounded half away from zero.
    static QString revenueText(qint64 revenueCents);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void fillList();
    QWidget *statRow(qint64 revenueCents, qint64 clients, qint64 services, qint64 sales);

    static QString storeCurrency();
    static QCoro::Task<void> refreshAll(std::vector<Refresh> alsoRefresh);

    std::vector<Refresh> m_alsoRefresh;
    RemoteStateView *m_view;
    // The currency the list's amounts were written in.
    QString m_listCurrency;
    // The record the list shows.
    std::optional<DashboardData> m_listData;
};

} // namespace quorvane
