/*
 * Builds the wizard's last step as one centred column: an icon, a heading and an intro line. When
 * the wizard has a storefront address, it adds a card with that address and a copy button, an
 * "Open Storefront" button and a draft-mode panel. Every page then ends with "Add Funds & Activate
 * Store" and "Skip for now", which only emit finishRequested with true or false, and "Back", which
 * calls the notifier directly. Whether the address section exists is decided once, here in the
 * constructor; the two address handlers read the address again from the notifier on each click.
 */
#include "screens/setup_wizard/launch_page.h"

#include "components/card.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/plain_tool_tip.h"
#include "components/text_button.h"
#include "platform/clipboard.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/wizard_page_parts.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "services/open_address.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

namespace quorvane {

using namespace wizard;

LaunchPage::LaunchPage(SetupWizardNotifier &wizard, Clipboard *clipboard, UrlOpener *urlOpener, QWidget *parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_clipboard(clipboard)
    , m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("launchPage"));
    const AppTheme theme = AppTheme::darkTheme();
    PageFrame frame = pageFrame(500, this);
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;
    column->addWidget(icon(QStringLiteral("rocket_launch"), theme.primary, 64, content), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel *heading = title(QStringLiteral("You're All Set!"), content);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(8);
    QLabel *intro = subtitle(QStringLiteral("Your storefront is ready. Share it with the world."), content);
    intro->setAlignment(Qt::AlignCenter);
    column->addWidget(intro);
    column->addSpacing(28);

    // The address is read once while the page is built, so an address that appears in the notifier
    // later does not add this section, and one that goes away does not remove it.
    if (const std::optional<QString> address = wizard.storefrontAddress()) {
        column->addWidget(wrappedLabel(QStringLiteral("Your storefront URL"), TextStyle{12, QFont::Normal, theme.textMuted},
                                       content));
        column->addSpacing(6);
        auto *box = new Card(content);
        box->setObjectName(QStringLiteral("storeAddressBox"));
        box->contentLayout()->setContentsMargins(16, 4, 4, 4);
        auto *row = new QHBoxLayout;
        QLabel *addressText = plainLabel(QString(), TextStyle{15, QFont::Medium, theme.onColor}, box,
                                         QStringLiteral("storeAddress"));
        // An ignored horizontal size policy with a 1-pixel minimum lets the row squeeze the label
        // instead of growing to fit a long address. The copy button keeps its room at the right.
        addressText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        addressText->setMinimumWidth(1);
        // The shown text is cut to 360 pixels of this font with a trailing ellipsis, measured once
        // here. The tool tip and accessible name below still carry the whole address, so nothing
        // is lost for hover or screen readers.
        addressText->setText(addressText->fontMetrics().elidedText(*address, Qt::ElideRight, 360));
        setPlainToolTip(addressText, *address);
        addressText->setAccessibleName(*address);
        addressText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(addressText, 1);
        auto *copy = new IconButton(QStringLiteral("content_copy"), QStringLiteral("Copy URL"), box);
        copy->setObjectName(QStringLiteral("copyAddressButton"));
        // copyAddress fetches the address again from the notifier rather than using the elided
        // label text, so the clipboard gets the full address.
        connect(copy, &IconButton::clicked, this, &LaunchPage::copyAddress);
        row->addWidget(copy);
        box->contentLayout()->addLayout(row);
        column->addWidget(box);
        column->addSpacing(12);

        MainButton *open = mainButton(QStringLiteral("Open Storefront"), QStringLiteral("open_in_new"),
                                      QStringLiteral("openStorefrontButton"), content);
        open->setColor(theme.surface);
        // openStorefront also reads the address at click time and filters it before anything
        // reaches the URL opener.
        connect(open, &MainButton::clicked, this, &LaunchPage::openStorefront);
        column->addWidget(open);
        column->addSpacing(20);

        // The panel is tinted with the theme's info colour, and its heading icon uses the same
        // colour.
        auto *draft = new TintedPanel(theme.info, content);
        draft->setObjectName(QStringLiteral("draftModePanel"));
        auto *draftColumn = new QVBoxLayout(draft);
        draftColumn->setContentsMargins(16, 14, 16, 14);
        draftColumn->setSpacing(6);
        auto *draftHeading = new QHBoxLayout;
        draftHeading->setSpacing(8);
        draftHeading->addWidget(icon(QStringLiteral("info_outline"), theme.info, 20, draft));
        draftHeading->addWidget(wrappedLabel(QStringLiteral("Your store is in Draft mode"),
                                             TextStyle{15, QFont::DemiBold, theme.onColor}, draft),
                                1);
        draftColumn->addLayout(draftHeading);
        draftColumn->addWidget(wrappedLabel(QStringLiteral("To start accepting orders, fund your wallet with at least $20."),
                                            TextStyle{13, QFont::Normal, theme.textSecondary}, draft));
        auto *bonus = new QHBoxLayout;
        bonus->setSpacing(6);
        bonus->addWidget(icon(QStringLiteral("celebration"), theme.success, 16, draft));
        bonus->addWidget(wrappedLabel(QStringLiteral("First top-up gets a $10 bonus"),
                                      TextStyle{12, QFont::DemiBold, theme.success}, draft, QStringLiteral("bonusLabel")),
                         1);
        draftColumn->addLayout(bonus);
        column->addWidget(draft);
        column->addSpacing(24);
    }

    MainButton *addFunds = mainButton(QStringLiteral("Add Funds & Activate Store"),
                                      QStringLiteral("account_balance_wallet"), QStringLiteral("addFundsButton"), content);
    // The page does not finish the wizard itself; whoever listens to finishRequested decides what
    // "add funds" leads to.
    connect(addFunds, &MainButton::clicked, this, [this] { Q_EMIT finishRequested(true); });
    // Activating the store is a change: held while the backend is out of
    // reach. "Skip for now" stays, so the wizard can always be left; it then
    // sends nothing and the wizard comes back on the next start.
    OfflineGuard::guard(addFunds);
    column->addWidget(addFunds);
    column->addSpacing(8);
    auto *skip = new TextButton(QStringLiteral("Skip for now"), content);
    skip->setObjectName(QStringLiteral("skipButton"));
    // Not guarded, unlike addFunds above, so it stays usable while the backend is unreachable.
    connect(skip, &TextButton::clicked, this, [this] { Q_EMIT finishRequested(false); });
    column->addWidget(skip, 0, Qt::AlignHCenter);
    auto *back = new TextButton(QStringLiteral("Back"), content);
    back->setObjectName(QStringLiteral("backButton"));
    back->setColor(theme.textSecondary);
    // Back goes straight to the notifier's back slot, with no confirmation and no signal from this
    // page.
    connect(back, &TextButton::clicked, &wizard, &SetupWizardNotifier::back);
    column->addWidget(back, 0, Qt::AlignHCenter);
    // The trailing stretch keeps the content packed at the top when the frame is taller than the
    // column.
    column->addStretch(1);
}

void LaunchPage::copyAddress()
{
    // The address is read again at click time, so the copy always matches the notifier's current
    // value.
    const std::optional<QString> address = m_wizard.storefrontAddress();
    // A missing address or a null clipboard ends here silently. The confirmation message is only
    // shown after text has actually been set.
    if (!address || !m_clipboard)
        return;
    m_clipboard->setText(*address);
    // The confirmation is shown over this page for two seconds.
    MessageBar::showText(this, QStringLiteral("Storefront URL copied to clipboard"), std::chrono::seconds(2));
}

void LaunchPage::openStorefront()
{
    // Like copyAddress, this reads the address at click time rather than keeping the one read at
    // construction.
    const std::optional<QString> address = m_wizard.storefrontAddress();
    // The custom domain and sub-domain come from the backend; only a web
    // address with a host goes to the browser.
    if (!address || !m_urlOpener || !isWebAddress(*address))
        return;
    // Only reached with a non-null opener and an address that isWebAddress accepts.
    openAddress(*m_urlOpener, *address);
}

} // namespace quorvane
