/*
 * Shows one client and that client's services from the shared detail holder. The constructor
 * builds an app bar and a remote-state view with two factories: a shimmer placeholder for loading
 * and a scroll area for content. It then subscribes to the holder and triggers the load on the
 * next event-loop turn. On each holder change, redraw chooses between loading, error, empty and
 * content. For content, fill rebuilds the scroll area's widget from scratch and restores the
 * previous scroll position.
 */
#include "screens/clients/client_detail_screen.h"

#include "navigation/navigator.h"
#include "components/app_bar.h"
#include "components/card.h"
#include "components/elided_label.h"
#include "components/notification_bell.h"
#include "components/remote_state_view.h"
#include "components/shimmer_card.h"
#include "components/shimmer_list.h"
#include "components/staggered_list_item.h"
#include "providers/client_detail_provider.h"
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "screens/clients/chip_row.h"
#include "screens/clients/client_list_model.h"
#include "screens/clients/info_chip.h"
#include "screens/clients/service_card.h"
#include "theme/date_formats.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// These values are passed to the shimmer placeholders in the loading factory.
constexpr int kHeaderShimmer = 120;
constexpr int kServiceShimmerRows = 4;
constexpr int kServiceShimmerHeight = 90;

// The header's 64 × 64 rounded square holding the client's initial.
class AvatarSquare final : public QWidget
{
public:
    AvatarSquare(const QString &letter, QWidget *parent)
        : QWidget(parent)
        , m_letter(letter)
    {
        setObjectName(QStringLiteral("clientAvatar"));
        setFixedSize(64, 64);
        // The letter doubles as the accessible name, since the square is painted and has no text
        // widget.
        setAccessibleName(letter);
    }
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = AppTheme::darkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = theme.primary;
        // An alpha of 38 out of 255 gives a faint wash of the brand colour behind the letter.
        tint.setAlpha(38);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(rect(), 16, 16);
        p.setFont(theme.font(26, QFont::Bold));
        p.setPen(theme.primary);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

QLabel *centredLine(const QString &text, const TextStyle &style, const QString &name, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    style.applyTo(label);
    // The text is set through setFullText rather than setText, keeping the whole string on the
    // label.
    label->setFullText(text);
    return label;
}

QWidget *headerCard(const Client &client)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *card = new Card;
    card->setObjectName(QStringLiteral("clientHeaderCard"));
    QVBoxLayout *column = card->contentLayout();
    column->setContentsMargins(20, 24, 20, 20);
    column->setSpacing(0);
    // avatarLetter gives "?" for an empty name.
    auto *avatar = new AvatarSquare(ClientListModel::avatarLetter(client.name()), card);
    // Exposes the letter as the dynamic property "letter" on the widget.
    avatar->setProperty("letter", avatar->letter());
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(centredLine(client.name(), TextStyle{20, QFont::Bold, theme.onColor},
                                  QStringLiteral("clientHeaderName"), card));
    column->addSpacing(4);
    column->addWidget(centredLine(client.email(), TextStyle{14, QFont::Normal, theme.textSecondary},
                                  QStringLiteral("clientHeaderEmail"), card));
    column->addSpacing(16);
    auto *chips = new ChipRow(card);
    chips->setObjectName(QStringLiteral("clientChips"));
    auto *services = new InfoChip(QStringLiteral("inventory_2"),
                                  QString::number(client.activeServicesCount()) + QStringLiteral(" active services"));
    services->setObjectName(QStringLiteral("activeServicesChip"));
    chips->addChip(services);
    auto *created = new InfoChip(QStringLiteral("calendar_today"),
                                 QStringLiteral("Created on ") + formatMediumDate(client.createdAt()));
    created->setObjectName(QStringLiteral("createdChip"));
    chips->addChip(created);
    column->addWidget(chips);
    return card;
}

} // namespace

ClientDetailScreen::ClientDetailScreen(qint64 clientId, QString clientName, QWidget *parent)
    : Screen(parent)
    , m_clientId(clientId)
    , m_clientName(std::move(clientName))
    , m_appBar(new AppBar(QString(), this))
    , m_view(new RemoteStateView(QStringLiteral("clientDetail"), this))
{
    setObjectName(QStringLiteral("clientDetailScreen"));
    const AppTheme theme = AppTheme::darkTheme();
    theme.fillBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar->setBackButtonVisible(true);
    // The screen pops itself only when it is still on top.
    connect(m_appBar, &AppBar::backRequested, this, [this] { Navigator::popIfTop(this); });
    // The name as the list showed it, under the key the list row carries.
    if (auto *title = m_appBar->findChild<ElidedLabel *>(QStringLiteral("appBarTitle"))) {
        title->setObjectName(ClientListModel::nameKey(m_clientId));
        title->setFont(theme.font(theme.appBarTitleFontSize, QFont::Bold));
        title->setFullText(m_clientName);
    }
    m_appBar->setAccessibleName(m_clientName);
    m_appBar->addAction(new NotificationBell);
    layout->addWidget(m_appBar);
    layout->addWidget(m_view, 1);

    // The view calls these factories when it needs each widget, so each call builds a fresh one.
    m_view->setLoadingFactory([] {
        auto *placeholder = new QWidget;
        auto *column = new QVBoxLayout(placeholder);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new ShimmerCard(kHeaderShimmer));
        column->addWidget(new ShimmerList(kServiceShimmerRows, kServiceShimmerHeight));
        column->addStretch(1);
        return placeholder;
    });
    m_view->setContentFactory([] {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return scroll;
    });
    m_view->setOnRetry([this] { load(); });
    // Captures the id by value, not this, and returns whatever the holder's load call returns.
    m_view->setOnRefresh([id = m_clientId] { return Registry::instance().read(clientDetailProvider).load(id); });

    // Subscribes first, then draws once, so the current holder state shows immediately.
    watch(clientDetailProvider, this, [this] { redraw(); });
    redraw();
    // Right after the start, not inside it.
    QTimer::singleShot(0, this, [this] { load(); });
}

void ClientDetailScreen::load()
{
    Registry::instance().read(clientDetailProvider).load(m_clientId);
}

void ClientDetailScreen::redraw()
{
    const ClientDetailState &state = Registry::instance().read(clientDetailProvider).state();
    // The shared holder may still describe the client opened before this one.
    if (state.clientId != m_clientId || state.status == LoadingStatus::loading) {
        m_view->showLoading();
        return;
    }
    if (state.status == LoadingStatus::error) {
        m_view->showError();
        return;
    }
    // Neither error nor loading, but no client: the empty view is shown instead of content.
    if (!state.client) {
        m_view->showNothing();
        return;
    }
    m_view->showContent();
    fill(state);
}

void ClientDetailScreen::fill(const ClientDetailState &state)
{
    auto *scroll = qobject_cast<QScrollArea *>(m_view->contentArea());
    // If the content factory's widget is not a scroll area, nothing is drawn.
    if (!scroll)
        return;
    const AppTheme theme = AppTheme::darkTheme();
    // The position is saved before the content is swapped, and restored right after, so a refresh
    // does not jump to the top.
    const int scrolled = scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("clientDetailContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    column->addWidget(new StaggeredListItem(headerCard(*state.client), content));
    column->addSpacing(24);
    QLabel *title = plainLabel(servicesTitle(state.services.size()), TextStyle{18, QFont::Bold, theme.onColor}, content,
                               QStringLiteral("servicesTitle"));
    column->addWidget(new StaggeredListItem(title, content));
    column->addSpacing(12);
    // With no services, a centred "No services" line stands in for the cards.
    if (state.services.isEmpty()) {
        QLabel *none = plainLabel(QStringLiteral("No services"), TextStyle{14, QFont::Normal, theme.textSecondary},
                                  content, QStringLiteral("noServices"));
        none->setAlignment(Qt::AlignCenter);
        column->addSpacing(16);
        column->addWidget(none);
    }
    for (const Service &service : state.services) {
        column->addWidget(new StaggeredListItem(new ServiceCard(service), content));
        column->addSpacing(12);
    }
    column->addStretch(1);
    scroll->setWidget(content); // deletes the previous content
    scroll->verticalScrollBar()->setValue(scrolled);
}

} // namespace quorvane
