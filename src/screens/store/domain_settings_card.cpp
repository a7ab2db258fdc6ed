/*
 * Edits the store's sub-domain and custom domain, shows the store link, and shows the CNAME record
 * for a saved custom domain. The save button of each field starts its own coroutine. redraw()
 * follows the store settings provider and keeps the card hidden until settings exist. It fills the
 * fields only from the first record it sees, so later updates never overwrite what the user typed.
 * Each save skips while busy, normalises the input with domain_rules, marks its button busy,
 * awaits the provider and reports through MessageBar. Only the custom-domain save fills and shows
 * the DNS panel.
 */
#include "screens/store/domain_settings_card.h"

#include "components/card.h"
#include "components/divider.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "models/domain_rules.h"
#include "providers/provider_watch.h"
#include "providers/store_settings_provider.h"
#include "screens/store/store_card_parts.h"
#include "screens/store/store_link.h"
#include "screens/store/store_platform.h"
#include "config/build_settings.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvane {

using namespace store;

namespace {

QString dotDomain()
{
    // A leading dot plus the build's storefront domain. Used both for the preview and to strip the
    // suffix from the store URL.
    return QLatin1Char('.') + BuildSettings::storefrontDomain();
}

// The "Target:" line: a click, Enter or Space copies the target.
class CopyLine final : public QLabel
{
public:
    CopyLine(QWidget *parent, std::function<void()> onCopy)
        : QLabel(parent)
        , m_onCopy(std::move(onCopy))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(QStringLiteral("Copies the CNAME target"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release inside the label copies, so pressing and then dragging off
        // cancels the copy.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onCopy();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return, Enter, Space and the platform copy shortcut all copy. Every other key keeps
        // QLabel's handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space
            || event->matches(QKeySequence::Copy)) {
            m_onCopy();
            return;
        }
        QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> m_onCopy;
};

} // namespace

QString DomainSettingsCard::dnsHost(const QString &domain)
{
    // For example, "shop.yourbusiness.com" gives "shop". A domain with no dot is returned whole,
    // and one that starts with a dot gives an empty host.
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return dot < 0 ? domain : domain.left(dot);
}

DomainSettingsCard::DomainSettingsCard(QWidget *parent)
    : QWidget(parent)
    , m_card(addSectionCard(this, QStringLiteral("Domain & URL")))
{
    setObjectName(QStringLiteral("domainSettingsCard"));
    const AppTheme theme = AppTheme::darkTheme();
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(8);
    addCardHeading(m_card, QStringLiteral("language"), QStringLiteral("Domain & URL"));

    m_urlBox = new QWidget(m_card);
    auto *urlLayout = new QVBoxLayout(m_urlBox);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    urlLayout->setSpacing(4);
    urlLayout->addWidget(plainLabel(QStringLiteral("Store URL"), TextStyle{12, QFont::Normal, theme.textSecondary}, m_urlBox));
    // The link starts empty; redraw() sets it from the settings.
    m_link = new StoreLink(QString(), QString(), QStringLiteral("URL copied"), m_urlBox);
    m_link->setObjectName(QStringLiteral("domainStoreLink"));
    urlLayout->addWidget(m_link);
    urlLayout->addWidget(new Divider(Qt::Horizontal, m_urlBox));
    column->addWidget(m_urlBox);

    const SavedField subdomain = addSavedField(column, m_card, QStringLiteral("Subdomain"), QStringLiteral("Subdomain"),
                                               QStringLiteral("subdomain"), QStringLiteral("mystore"),
                                               [this] { saveSubdomain(this); });
    m_subdomainField = subdomain.field;
    m_saveSubdomain = subdomain.save;
    m_preview = plainLabel(QString(), TextStyle{12, QFont::Normal, theme.textMuted}, m_card, QStringLiteral("subdomainPreview"));
    column->addWidget(m_preview);
    // The preview follows every keystroke, not only saved values.
    connect(m_subdomainField, &TextField::textChanged, this, [this] { updatePreview(); });

    column->addWidget(new Divider(Qt::Horizontal, m_card));
    const SavedField custom = addSavedField(column, m_card, QStringLiteral("Custom Domain"), QStringLiteral("Custom domain"),
                                            QStringLiteral("customDomain"), QStringLiteral("shop.yourbusiness.com"),
                                            [this] { saveCustomDomain(this); });
    m_customField = custom.field;
    m_saveCustom = custom.save;

    // The DNS record to create, once a custom domain has been saved here.
    auto *dns = new Card(m_card);
    m_dnsPanel = dns;
    dns->setObjectName(QStringLiteral("dnsPanel"));
    QColor blue = theme.info;
    blue.setAlpha(38);
    dns->setColor(blue);
    dns->contentLayout()->setSpacing(4);
    dns->contentLayout()->addWidget(
        plainLabel(QStringLiteral("DNS Setup Required"), TextStyle{14, QFont::Bold, theme.info}, dns, QStringLiteral("dnsTitle")));
    dns->contentLayout()->addWidget(
        plainLabel(QStringLiteral("Add this CNAME record:"), TextStyle{13, QFont::Normal, theme.onColor}, dns));
    dns->contentLayout()->addWidget(plainLabel(QStringLiteral("Type: CNAME"), TextStyle{13, QFont::Normal, theme.onColor}, dns));
    m_dnsHost = plainLabel(QString(), TextStyle{13, QFont::Normal, theme.onColor}, dns, QStringLiteral("dnsHost"));
    dns->contentLayout()->addWidget(m_dnsHost);
    // The target is read when the copy happens, so the line always copies the most recently saved
    // target.
    auto *target = new CopyLine(dns, [this] {
        store::copyWithMessage(this, m_cnameTarget, QStringLiteral("CNAME target copied"));
    });
    m_dnsTarget = target;
    m_dnsTarget->setObjectName(QStringLiteral("dnsTarget"));
    m_dnsTarget->setTextFormat(Qt::PlainText);
    TextStyle{13, QFont::DemiBold, theme.onColor}.applyTo(m_dnsTarget);
    auto *targetRow = new QHBoxLayout;
    targetRow->setSpacing(6);
    targetRow->addWidget(m_dnsTarget, 1);
    auto *copyIcon = new QLabel(dns);
    // The icon is rendered once, at the device pixel ratio the widget has during construction.
    copyIcon->setPixmap(materialIconPixmap(QStringLiteral("content_copy"), theme.info, 16, devicePixelRatioF()));
    targetRow->addWidget(copyIcon);
    dns->contentLayout()->addLayout(targetRow);
    column->addWidget(m_dnsPanel);
    // The panel stays hidden until a custom-domain save returns a non-empty target.
    m_dnsPanel->hide();

    watch(storeSettingsProvider, this, [this] { redraw(); });
    redraw();
}

void DomainSettingsCard::updatePreview()
{
    // The preview shows the trimmed text as typed, not its normalised form. For example, "  shop "
    // previews as "shop" plus the storefront domain. An empty field shows the placeholder name.
    const QString typed = m_subdomainField->text().trimmed();
    m_preview->setText((typed.isEmpty() ? QStringLiteral("mystore") : typed) + dotDomain());
}

void DomainSettingsCard::redraw()
{
    const StoreSettingsState &state = Registry::instance().read(storeSettingsProvider).state();
    // The whole card stays hidden while the provider has no settings.
    setVisible(state.settings.has_value());
    if (!state.settings)
        return;
    const StoreSettings &s = *state.settings;
    // The fields are filled only once, so later provider updates cannot replace user edits.
    if (!m_filledFromSettings) {
        m_filledFromSettings = true;
        // The record's sub-domain is already cleaned from the store address.
        const QString url = s.storeUrl();
        if (!s.subdomain().isEmpty())
            m_subdomainField->setText(s.subdomain());
        else if (url.endsWith(dotDomain(), Qt::CaseInsensitive))
            m_subdomainField->setText(url.left(url.size() - dotDomain().size()).toLower());
        if (s.customDomain() && !s.customDomain()->isEmpty())
            m_customField->setText(*s.customDomain());
    }
    const QString url = s.storeUrl();
    // An empty URL hides the link together with its label and divider.
    m_urlBox->setVisible(!url.isEmpty());
    m_link->setLink(url, s.fullStoreUrl());
    // The preview is refreshed here because the field may have just been filled without the user
    // typing.
    updatePreview();
}

QCoro::Task<void> DomainSettingsCard::saveSubdomain(QPointer<DomainSettingsCard> self)
{
    // A second click while a save is running does nothing.
    if (self->m_saveSubdomain->isBusy())
        co_return;
    const QString typed = self->m_subdomainField->text();
    // A blank or whitespace-only field is ignored without any message.
    if (typed.trimmed().isEmpty())
        co_return;
    // normalizeSubdomain gives nullopt for input it rejects, and the user then sees the rule's
    // text.
    const std::optional<QString> subdomain = domain_rules::normalizeSubdomain(typed);
    if (!subdomain) {
        MessageBar::showFailure(self, domain_rules::subdomainRule());
        co_return;
    }
    self->m_saveSubdomain->setBusy(true);
    StoreSettingsNotifier::Outcome saving = Registry::instance().read(storeSettingsProvider).updateSubdomain(*subdomain);
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    // The busy state is cleared only if the card still exists after the await.
    self->m_saveSubdomain->setBusy(false);
    if (failure)
        MessageBar::showFailure(self, *failure);
    else
        MessageBar::showSuccess(self, QStringLiteral("Subdomain updated"));
}

QCoro::Task<void> DomainSettingsCard::saveCustomDomain(QPointer<DomainSettingsCard> self)
{
    if (self->m_saveCustom->isBusy())
        co_return;
    // An empty field is not rejected here; normalizeCustomDomain decides. An empty result that is
    // accepted is reported as a removal.
    const std::optional<QString> domain = domain_rules::normalizeCustomDomain(self->m_customField->text());
    if (!domain) {
        MessageBar::showFailure(self, domain_rules::customDomainRule());
        co_return;
    }
    self->m_saveCustom->setBusy(true);
    QCoro::Task<Attempted<QString>> saving =
        Registry::instance().read(storeSettingsProvider).updateCustomDomain(*domain);
    const Attempted<QString> saved = co_await std::move(saving);
    if (!self)
        co_return;
    self->m_saveCustom->setBusy(false);
    // A failed Attempted carries the message to show; a successful one carries the CNAME target in
    // its value.
    if (!saved) {
        MessageBar::showFailure(self, saved.failure);
        co_return;
    }
    const QString target = *saved.value;
    self->m_cnameTarget = target;
    self->m_savedCustomDomain = *domain;
    self->m_dnsHost->setText(QStringLiteral("Host: ") + dnsHost(*domain));
    self->m_dnsTarget->setText(QStringLiteral("Target: ") + target);
    self->m_dnsTarget->setAccessibleName(QStringLiteral("Target: ") + target);
    // An empty target hides the panel, which also happens after a removal that returns no target.
    self->m_dnsPanel->setVisible(!target.isEmpty());
    MessageBar::showSuccess(self, domain->isEmpty() ? QStringLiteral("Custom domain removed")
                                                    : QStringLiteral("Custom domain set"));
}

} // namespace quorvane
