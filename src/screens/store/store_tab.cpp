/*
 * Builds the store tab: a RemoteStateView that shows a spinner while the store record first loads,
 * and otherwise a scroll area of section labels with the store, domain, payment and design cards.
 * redraw() rebuilds the scroll content only when the view first turns to content or when it moves
 * between holding and lacking a record (m_listHolds), so ordinary record updates leave the cards
 * in place. With a record, only the store card is built at first; buildLowerCards() adds the
 * others after the first paint or first scroll. A section name posted to storeScrollTargetProvider
 * is taken once and scrolled to with an animation that re-aims while the content grows, until the
 * user wheels, clicks or types.
 */
#include "screens/store/store_tab.h"

#include "components/circular_progress.h"
#include "components/pull_to_refresh.h"
#include "components/remote_state_view.h"
#include "components/section_label.h"
#include "components/status_badge.h"
#include "providers/provider_watch.h"
#include "providers/store_scroll_provider.h"
#include "providers/store_settings_provider.h"
#include "screens/store/design_settings_card.h"
#include "screens/store/domain_settings_card.h"
#include "screens/store/payment_settings_card.h"
#include "screens/store/store_card_parts.h"
#include "screens/store/store_settings_card.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QEasingCurve>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

const StoreSettingsState &storeState()
{
    // The same notifier the store cards read, so the tab and its cards see one state.
    return Registry::instance().read(storeSettingsProvider).state();
}

// The first control inside `widget` (or the widget itself) that Tab stops at.
QWidget *firstFocusable(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // The widget itself wins if Tab stops at it and it is visible and enabled.
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
        return widget;
    // Walks the window's focus chain from the widget until it comes back round or the chain ends,
    // skipping every widget outside it; nullptr if none qualifies.
    for (QWidget *next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
        if (!widget->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())
            return next;
    }
    return nullptr;
}

QScrollArea *newScrollArea()
{
    auto *scroll = new QScrollArea;
    // Resizable so the content takes the viewport's width; with the horizontal bar off, only
    // vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Stands in a card's place while there is no store record.
class UnavailablePanel final : public QLabel
{
public:
    explicit UnavailablePanel(QWidget *parent)
        : QLabel(QStringLiteral("Store settings unavailable. Pull to refresh."), parent)
    {
        setObjectName(QStringLiteral("storeUnavailable"));
        // Plain text, so the message is never read as rich text.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setContentsMargins(16, 20, 16, 20);
        TextStyle{14, QFont::Normal, AppTheme::darkTheme().textSecondary}.applyTo(this);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The rounded surface is painted first and the painter ended before QLabel paints the text
        // on top of it.
        p.setBrush(AppTheme::darkTheme().surface);
        const int radius = AppTheme::darkTheme().cardRadius;
        p.drawRoundedRect(rect(), radius, radius);
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

StoreTab::StoreTab(QWidget *parent)
    : QWidget(parent)
    , m_view(new RemoteStateView(QStringLiteral("store"), this))
{
    setObjectName(QStringLiteral("storeTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setLoadingFactory([] {
        auto *box = new QWidget;
        auto *centre = new QVBoxLayout(box);
        centre->addWidget(new CircularProgress(CircularProgress::Size::Normal, box), 0, Qt::AlignCenter);
        return box;
    });
    m_view->setContentFactory([] { return newScrollArea(); });
    // The refresh callback returns whatever the notifier's refresh() returns.
    m_view->setOnRefresh([] { return Registry::instance().read(storeSettingsProvider).refresh(); });
    watch(storeSettingsProvider, this, [this] {
        // Redrawn first, because a pending scroll target may need content that this redraw builds.
        redraw();
        maybeScrollToTarget();
    });
    watch(storeScrollTargetProvider, this, [this] { maybeScrollToTarget(); });
    redraw();
    maybeScrollToTarget();
}

PullToRefresh *StoreTab::pullToRefresh() const
{
    // The pull-to-refresh control is offered only while the content page is shown; otherwise
    // nullptr.
    return m_view->part() == RemoteStateView::Part::content ? m_view->pullToRefresh() : nullptr;
}

QScrollArea *StoreTab::scrollArea() const
{
    // qobject_cast gives nullptr when the content area is not a scroll area, which callers check.
    return qobject_cast<QScrollArea *>(m_view->contentArea());
}

void StoreTab::redraw()
{
    const StoreSettingsState &state = storeState();
    // The spinner shows only while loading with no record; a refresh over a held record keeps the
    // cards on screen.
    if (!state.settings && state.status == LoadingStatus::loading) {
        if (m_view->part() != RemoteStateView::Part::loading) {
            m_view->showLoading();
            // −1 matches neither 0 nor 1, so the next content page is always rebuilt.
            m_listHolds = -1;
        }
        return;
    }
    const bool hadContent = m_view->part() == RemoteStateView::Part::content;
    m_view->showContent();
    const int holds = state.settings ? 1 : 0;
    // A record arriving after loading rebuilds (no content before); a record updated in place
    // leaves holds at 1, so only the badge is updated.
    if (!hadContent || holds != m_listHolds)
        fillList(state.settings.has_value());
    updateBadge();
}

void StoreTab::fillList(bool withRecord)
{
    QScrollArea *scroll = scrollArea();
    // No scroll area: nothing is built and m_listHolds keeps its old value.
    if (!scroll)
        return;
    m_listHolds = withRecord ? 1 : 0;
    const AppTheme theme = AppTheme::darkTheme();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("storeContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(8);
    auto *storeLabel = new SectionLabel(QStringLiteral("Store"), content);
    storeLabel->setObjectName(QStringLiteral("storeSectionLabel"));
    column->addWidget(storeLabel);
    column->addWidget(withRecord ? static_cast<QWidget *>(new StoreSettingsCard(content)) : new UnavailablePanel(content));
    column->addSpacing(8);
    // Without a record every section is built now, each as an unavailable panel.
    if (!withRecord)
        fillLower(content, column, false);
    column->addStretch(1);
    // Cleared before the swap; it is set again below only for content that holds a record.
    m_pendingContent = nullptr;
    scroll->setWidget(content); // deletes the previous content
    if (withRecord) {
        // Only the store card shows in the first frame: the cards below it
        // follow once that frame is painted, or as soon as the list moves.
        m_pendingContent = content;
        content->installEventFilter(this);
        // The connection's context is the content, so it ends when the content is replaced; after
        // the first build, later calls return at once.
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, content, [this] { buildLowerCards(); });
    }
}

void StoreTab::fillLower(QWidget *content, QVBoxLayout *column, bool withRecord)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *domainLabel = new SectionLabel(QStringLiteral("Domain & URL"), content);
    domainLabel->setObjectName(QStringLiteral("domainSectionLabel"));
    column->addWidget(domainLabel);
    // withRecord chooses between the real card and an unavailable panel, for this section and the
    // two below.
    column->addWidget(withRecord ? static_cast<QWidget *>(new DomainSettingsCard(content)) : new UnavailablePanel(content));
    column->addSpacing(8);

    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("paymentsHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(new SectionLabel(QStringLiteral("Payments"), header));
    auto *badge = new StatusBadge(QStringLiteral("At least 1 required"), theme.amber, false, header);
    badge->setObjectName(QStringLiteral("paymentRequiredBadge"));
    headerLayout->addWidget(badge, 0, Qt::AlignVCenter);
    headerLayout->addStretch(1);
    column->addWidget(header);
    m_paymentHeader = header;
    // The header and badge built last are the ones sectionWidget and updateBadge use.
    m_badge = badge;
    column->addWidget(withRecord ? static_cast<QWidget *>(new PaymentSettingsCard(content)) : new UnavailablePanel(content));
    column->addSpacing(8);
    auto *designLabel = new SectionLabel(QStringLiteral("Design"), content);
    designLabel->setObjectName(QStringLiteral("designSectionLabel"));
    column->addWidget(designLabel);
    column->addWidget(withRecord ? static_cast<QWidget *>(new DesignSettingsCard(content)) : new UnavailablePanel(content));
}

void StoreTab::buildLowerCards()
{
    QScrollArea *scroll = scrollArea();
    QWidget *content = m_pendingContent;
    // Does nothing unless the pending content is still the scroll area's widget, so lower cards
    // are built once, and never into replaced content.
    if (!content || !scroll || scroll->widget() != content)
        return;
    m_pendingContent = nullptr;
    content->removeEventFilter(this);
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    if (!column)
        return;
    // Built apart from the window, the cards keep their own Tab order; they
    // join the window's at its end, so they are then moved to follow the
    // controls above them.
    auto *lower = new QWidget;
    lower->setObjectName(QStringLiteral("storeLowerCards"));
    auto *lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->setSpacing(column->spacing());
    fillLower(lower, lowerColumn, true);
    // count() − 1 puts them before the stretch that fillList added last: label, card, spacing and
    // stretch give 4, so the insert goes at 3.
    column->insertWidget(column->count() - 1, lower);
    // Shown now, not on the layout's queued call: a section asked for is
    // scrolled to and focused straight away.
    if (content->isVisible())
        lower->show();
    // Laid out now too: the scroll area takes the new height at once rather
    // than on its queued layout request.
    scroll->setWidgetResizable(true);
    // Moves the new cards' controls to follow the store card's in Tab order.
    store::followInTabOrder(content, lower);
    // The badge exists only now, so it is set as soon as it is built.
    updateBadge();
}

void StoreTab::updateBadge()
{
    if (!m_badge)
        return;
    const StoreSettingsState &state = storeState();
    // Shown only with a record that has neither stripeConnected() nor manualPaymentConnected();
    // hidden with no record.
    m_badge->setVisible(state.settings && !state.settings->stripeConnected()
                        && !state.settings->manualPaymentConnected());
}

void StoreTab::maybeScrollToTarget()
{
    auto &cell = Registry::instance().read(storeScrollTargetProvider);
    const QString target = cell.value();
    if (target.isEmpty())
        return;
    // Served once: the request is cleared before it is acted on.
    cell.set(QString());
    // Unknown names are dropped, having already been cleared.
    if (!sections().contains(target))
        return;
    m_section = target;
    // The first try waits scrollDelayMs and gets scrollTries attempts in all.
    QTimer::singleShot(scrollDelayMs, this, [this] { tryScroll(scrollTries); });
}

void StoreTab::tryScroll(int triesLeft)
{
    // A hidden tab gives up at once, with no retry.
    if (!isVisible())
        return;
    // Builds any pending lower cards first, so sections inside them can be found.
    buildLowerCards();
    QScrollArea *scroll = scrollArea();
    QWidget *section = sectionWidget(m_section);
    // The section must be visible with a height, or the offset would be wrong; otherwise another
    // attempt follows.
    if (scroll && section && section->isVisible() && section->height() > 0 && scroll->widget()) {
        releaseAnchor();
        m_anchorContent = scroll->widget();
        // A resize of the content re-aims, and input on the viewport or scroll bar ends the anchor
        // (see eventFilter).
        m_anchorContent->installEventFilter(this);
        // The user taking over the list ends the anchor.
        scroll->viewport()->installEventFilter(this);
        scroll->verticalScrollBar()->installEventFilter(this);
        aimAtSection();
        // The keyboard goes to the section's first control (a card's, for
        // the sections headed by a title).
        static const QHash<QString, QString> cards = {
            {QStringLiteral("payments"), QStringLiteral("paymentSettingsCard")},
            {QStringLiteral("domain"), QStringLiteral("domainSettingsCard")},
            {QStringLiteral("colours"), QStringLiteral("designSettingsCard")},
        };
        // Those three sections are found by their heading, so focus goes to the card named for
        // them; the others take focus from within their own widget.
        QWidget *holder = cards.contains(m_section) ? scroll->widget()->findChild<QWidget *>(cards.value(m_section)) : section;
        if (QWidget *control = firstFocusable(holder))
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Retries while more than one attempt is left: starting at 3 gives 3 attempts, scrollRetryMs
    // apart.
    if (triesLeft > 1)
        QTimer::singleShot(scrollRetryMs, this, [this, triesLeft] { tryScroll(triesLeft - 1); });
}

const QStringList &StoreTab::sections()
{
    // The only names maybeScrollToTarget accepts; each has a branch in sectionWidget.
    static const QStringList names = {QStringLiteral("store_name"), QStringLiteral("profit_margin"),
                                      QStringLiteral("currency"),   QStringLiteral("domain"),
                                      QStringLiteral("payments"),   QStringLiteral("colours")};
    return names;
}

QWidget *StoreTab::sectionWidget(const QString &section) const
{
    QScrollArea *scroll = scrollArea();
    QWidget *content = scroll ? scroll->widget() : nullptr;
    if (!content)
        return nullptr;
    // The payments header is kept from fillLower instead of being looked up by name.
    if (section == u"payments")
        return m_paymentHeader;
    // Finds a child of the current content by object name; nullptr while the lower cards are not
    // built yet.
    const auto named = [content](const char *name) { return content->findChild<QWidget *>(QLatin1String(name)); };
    if (section == u"store_name")
        return named("storeNameRow");
    if (section == u"profit_margin")
        return named("marginSlider");
    if (section == u"currency")
        return named("currencyRow");
    if (section == u"domain")
        return named("domainSectionLabel");
    if (section == u"colours")
        return named("designSectionLabel");
    return nullptr;
}

void StoreTab::aimAtSection()
{
    QScrollArea *scroll = scrollArea();
    QWidget *section = sectionWidget(m_section);
    // Content replaced or the section gone: the anchor ends instead of aiming.
    if (!m_anchorContent || !scroll || scroll->widget() != m_anchorContent || !section) {
        releaseAnchor();
        return;
    }
    QScrollBar *bar = scroll->verticalScrollBar();
    const int headerY = section->mapTo(m_anchorContent, QPoint(0, 0)).y();
    // The header is placed a fraction of the viewport below the top, clamped to the bar's range: a
    // fraction of 0.25, a header at 900 and a 600 px viewport give 750.
    const int wanted = qBound(bar->minimum(),
                              headerY - static_cast<int>(scrollAlignment * scroll->viewport()->height()),
                              bar->maximum());
    if (m_scrollAnimation && m_scrollAnimation->state() == QAbstractAnimation::Running) {
        // Still on its way: it ends where the header now is. (A stopped one
        // lingers until it is deleted later and moves nothing.)
        m_scrollAnimation->setEndValue(wanted);
        return;
    }
    // Already there: no animation starts.
    if (bar->value() == wanted)
        return;
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(scrollAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(wanted);
    m_scrollAnimation = animation;
    // DeleteWhenStopped deletes the animation once it finishes or is stopped.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void StoreTab::releaseAnchor()
{
    // Removes all three filters that tryScroll installed; removing one that is not installed does
    // nothing.
    if (m_anchorContent)
        m_anchorContent->removeEventFilter(this);
    if (QScrollArea *scroll = scrollArea()) {
        scroll->viewport()->removeEventFilter(this);
        scroll->verticalScrollBar()->removeEventFilter(this);
    }
    m_anchorContent = nullptr;
}

bool StoreTab::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pendingContent && watched == m_pendingContent.data() && event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, [this] { buildLowerCards(); });
    if (m_anchorContent && watched == m_anchorContent.data()) {
        // The scroll area learns the new height from the same event after this
        // filter: aim once it has.
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, [this] { aimAtSection(); }, Qt::QueuedConnection);
    } else if (m_anchorContent) {
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        // A wheel turn, press or key on the viewport or scroll bar halts the animation and ends
        // the anchor, so the list stays where the user takes it.
        case QEvent::KeyPress:
            if (m_scrollAnimation)
                m_scrollAnimation->stop();
            releaseAnchor();
            break;
        default:
            break;
        }
    }
    // No event is consumed here; each one goes on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void StoreTab::hideEvent(QHideEvent *event)
{
    // A hidden tab stops re-aiming, and tryScroll gives up while hidden.
    releaseAnchor();
    QWidget::hideEvent(event);
}

} // namespace quorvane
