#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class RemoteStateView;
class PullToRefresh;

// The store tab: four sections ("Store", "Domain & URL", "Payments",
// "Design"), each one card over the held store settings; a progress
// indicator while the first record loads, and a grey "unavailable" panel in
// place of each card when there is no record. Pull-to-refresh (F5, Ctrl+R)
// re-reads the settings. A section named in `storeScrollTargetProvider`
// (one of `sections()`) is scrolled into view shortly after the tab shows,
// and its first control takes the keyboard. With a record, only the store
// card is built with the tab; the cards below it follow right after its first
// frame (or at once, when the list scrolls or a section is asked for).
class StoreTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreTab)

public:
    // How long the tab waits before acting on a scroll request, how often it
    // tries, and how long it waits between tries, in milliseconds.
    static constexpr int scrollDelayMs = 350;
    static constexpr int scrollTries = 5;
    static constexpr int scrollRetryMs = 80;
    static constexpr int scrollAnimationMs = 450;
    // Where the section's header lands, as a share of the viewport's height.
    static constexpr double scrollAlignment = 0.05;

    explicit StoreTab(QWidget *parent = nullptr);

    // The sections a scroll request may name: "store_name", "profit_margin",
    // "currency", "domain", "payments", "colours".
    static const QStringList &sections();
    // The widget a section's request brings to the top while the cards are
    // shown, else nullptr.
    QWidget *sectionWidget(const QString &section) const;

    // The list while it is shown, else nullptr.
    PullToRefresh *pullToRefresh() const;
    QScrollArea *scrollArea() const;
    // The header of the payment section while it exists.
    QWidget *paymentHeader() const { return m_paymentHeader; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void redraw();
    void fillList(bool withRecord);
    void fillLower(QWidget *content, QVBoxLayout *column, bool withRecord);
    void buildLowerCards();
    void updateBadge();
    void maybeScrollToTarget();
    void tryScroll(int triesLeft);
    void aimAtSection();
    void releaseAnchor();

    RemoteStateView *m_view;
    QPointer<QWidget> m_paymentHeader;
    QPointer<QWidget> m_badge;
    // After a scroll to a section, its header stays where it was brought
    // while the cards above it are still growing (a list arriving from
    // the backend), until the user scrolls or the tab goes.
    QPointer<QWidget> m_anchorContent;
    QPointer<QPropertyAnimation> m_scrollAnimation;
    // The list whose cards below the store card are still to be built.
    QPointer<QWidget> m_pendingContent;
    // The section the last request named.
    QString m_section;
    // Whether the list now holds the cards (true) or the unavailable panels.
    int m_listHolds = -1;
};

} // namespace quorvane
