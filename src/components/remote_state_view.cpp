/*
 * Builds and swaps the single widget a remote-data screen shows. Each show method returns early
 * when its part already stands; otherwise it builds the part's widget, from a factory when one is
 * set, and hands it to present. present retires the previous widget, records the part and emits
 * partChanged. The content and a refreshable empty state are wrapped in a PullToRefresh by wrap,
 * and m_pull and m_area point at that wrapper and its scroll area until another part replaces
 * them.
 */
#include "components/remote_state_view.h"

#include "components/main_button.h"
#include "components/shimmer_list.h"
#include "services/error_text.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Default placeholder: six shimmer rows whose boxes are 72 px tall each, plus each card's own gap
// below.
constexpr int kShimmerRows = 6;
constexpr qreal kShimmerRowHeight = 72;
} // namespace

RemoteStateView::RemoteStateView(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void RemoteStateView::setOnRefresh(PullToRefresh::Refresh refresh)
{
    // Stored so that a PullToRefresh built later by wrap also gets it; the one standing now is
    // updated at once.
    m_onRefresh = std::move(refresh);
    if (m_pull)
        m_pull->setOnRefresh(m_onRefresh);
}

void RemoteStateView::present(Part part, QWidget *widget)
{
    if (m_current) {
        // Removing it from the layout and hiding it makes the old part vanish now, even though
        // deletion waits.
        m_layout->removeWidget(m_current);
        m_current->hide();
        // The Retry button (or a refresh) that asked for this may still be on the stack.
        m_current->deleteLater();
    }
    m_part = part;
    m_current = widget;
    // Only an error panel sets m_errorText again, so any other part drops the stale label pointer.
    if (part != Part::error)
        m_errorText = nullptr;
    // Content and empty set m_pull and m_area themselves right after present returns; every other
    // part clears them here.
    if (part != Part::content && part != Part::empty) {
        m_pull = nullptr;
        m_area = nullptr;
    }
    if (widget)
        m_layout->addWidget(widget);
    Q_EMIT partChanged(part);
}

bool RemoteStateView::showLoadingOrError(LoadingStatus status, const QString &error)
{
    switch (status) {
    case LoadingStatus::loading:
        showLoading();
        return true;
    case LoadingStatus::error:
        showError(error);
        return true;
    case LoadingStatus::initial:
    case LoadingStatus::loaded:
        break;
    }
    return false;
}

void RemoteStateView::showNothing()
{
    // The guard keeps repeated calls from emitting partChanged again.
    if (m_part != Part::none)
        present(Part::none, nullptr);
}

void RemoteStateView::showLoading()
{
    if (m_part == Part::loading)
        return;
    // Without a loading factory this is a ShimmerList of 6 cards of 72 px.
    QWidget *placeholder = m_loadingFactory ? m_loadingFactory() : new ShimmerList(kShimmerRows, kShimmerRowHeight);
    placeholder->setObjectName(m_name + QStringLiteral("Loading"));
    present(Part::loading, placeholder);
}

void RemoteStateView::showError(const QString &text)
{
    const QString shown = text.isEmpty() ? somethingWentWrong() : text;
    // A standing panel keeps its widget and only takes the new text; if the label is gone, the
    // QPointer is null and a new panel is built.
    if (m_part == Part::error && m_errorText) {
        m_errorText->setText(shown);
        return;
    }
    present(Part::error, errorPanel(shown));
}

void RemoteStateView::showEmpty()
{
    if (m_part == Part::empty)
        return;
    // The empty widget sits between two equal stretches, inside 24 px margins, so it is centred
    // vertically when it fits and scrolls when it is taller.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    if (m_emptyFactory) {
        QWidget *empty = m_emptyFactory();
        empty->setObjectName(m_name + QStringLiteral("Empty"));
        column->addWidget(empty);
    }
    column->addStretch(1);
    scroll->setWidget(holder);
    if (!m_emptyRefreshable) {
        present(Part::empty, scroll);
        // present leaves these pointers alone for the empty part, so the replaced part's values
        // are overwritten here.
        m_pull = nullptr;
        m_area = scroll;
        return;
    }
    PullToRefresh *pull = wrap(scroll);
    present(Part::empty, pull);
    m_pull = pull;
    m_area = scroll;
}

QAbstractScrollArea *RemoteStateView::showContent()
{
    // m_area is a QPointer, so if the area was deleted, a new one is built instead of returning
    // null.
    if (m_part == Part::content && m_area)
        return m_area;
    QAbstractScrollArea *area = m_contentFactory ? m_contentFactory() : new QScrollArea;
    area->setObjectName(m_name + QStringLiteral("List"));
    PullToRefresh *pull = wrap(area);
    present(Part::content, pull);
    m_pull = pull;
    m_area = area;
    return area;
}

PullToRefresh *RemoteStateView::wrap(QAbstractScrollArea *area)
{
    // The callback is set only when one exists; a later setOnRefresh reaches this wrapper through
    // m_pull.
    auto *pull = new PullToRefresh(area, this);
    if (m_onRefresh)
        pull->setOnRefresh(m_onRefresh);
    return pull;
}

QWidget *RemoteStateView::errorPanel(const QString &text)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *panel = new QWidget(this);
    panel->setObjectName(m_name + QStringLiteral("Error"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto *icon = new QLabel(panel);
    icon->setPixmap(materialIconPixmap(QStringLiteral("error_outline"), theme.error, 48, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Error"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *message = new QLabel(text, panel);
    message->setObjectName(m_name + QStringLiteral("ErrorText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    TextStyle{15, QFont::Normal, theme.textSecondary}.applyTo(message);
    layout->addWidget(message);
    // Kept so showError can change this panel's text in place.
    m_errorText = message;
    auto *retry = new MainButton(QStringLiteral("Retry"), panel);
    retry->setObjectName(QStringLiteral("retryButton"));
    // m_onRetry is read at click time, so a callback set after the panel was built is still used.
    connect(retry, &MainButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

} // namespace quorvane
