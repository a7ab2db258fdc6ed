#include "screens/setup_wizard/setup_wizard_screen.h"

#include "components/app_bar.h"
#include "components/button_base.h"
#include "components/divider.h"
#include "components/message_bar.h"
#include "config/build_settings.h"
#include "models/color_preset.h"
#include "models/domain_rules.h"
#include "navigation/navigator.h"
#include "platform/clipboard.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "providers/session_services.h"
#include "screens/setup_wizard/product_list_model.h"
#include "screens/setup_wizard/progress_header.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "services/error_text.h"
#include "services/logo_file.h"
#include "services/open_address.h"
#include "theme/app_theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

namespace quorvane {

namespace {

QString failureText()
{
    try {
        return errorText(std::current_exception());
    } catch (...) {
        return somethingWentWrong();
    }
}

} // namespace

SetupWizardScreen::SetupWizardScreen(nlohmann::json setupStatus, const PlatformServices &platform, QWidget *parent)
    : Screen(parent)
    , m_status(SetupStatus::fromJson(setupStatus))
    , m_api(apiServiceFor(platform))
    , m_imagePicker(platform.imagePicker)
    , m_clipboard(platform.clipboard)
    , m_urlOpener(platform.urlOpener)
    , m_storefrontDomain(BuildSettings::storefrontDomain())
    , m_products(new ProductListModel(this))
    , m_appBar(new AppBar(QStringLiteral("Setup Your Store"), this))
    , m_header(new ProgressHeader(this))
    , m_divider(new Divider(Qt::Horizontal, this))
    , m_pageLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("setupWizardScreen"));
    AppTheme::darkTheme().fillBackground(this);

    const wizard::Start start = wizard::startFor(m_status);
    m_showWelcome = start.showWelcome;
    m_stepIndex = start.stepIndex;
    m_name = m_status.portalName().value_or(QString());
    m_subdomain = m_status.storefrontSubdomain().value_or(QString());
    m_selectedPrimary = m_status.primaryColor().value_or(QStringLiteral("#111827"));
    m_selectedSecondary = m_status.secondaryColor().value_or(QStringLiteral("#1e293b"));
    m_logoUrl = m_status.portalLogo().value_or(QString());
    m_margin = m_status.startingMargin();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_header);
    layout->addSpacing(4);
    layout->addWidget(m_divider);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_pageLayout, 1);

    loadProducts(QPointer<SetupWizardScreen>(this), m_api);
    rebuild();
}

SetupWizardScreen::~SetupWizardScreen()
{
    // Whoever waits for the wizard is told it went, whichever way it went.
    m_result.answer(std::nullopt);
}

// --- Navigation ---------------------------------------------------------

void SetupWizardScreen::startSetup()
{
    if (!m_showWelcome)
        return;
    m_showWelcome = false;
    rebuild();
}

void SetupWizardScreen::goTo(int stepIndex)
{
    m_stepIndex = qBound(0, stepIndex, wizard::stepCount - 1);
    rebuild();
}

void SetupWizardScreen::back()
{
    // Moving back sends nothing; the brand step has no way back to the welcome page.
    if (m_showWelcome || m_busy || m_stepIndex == wizard::brandStep)
        return;
    goTo(m_stepIndex - 1);
}

void SetupWizardScreen::setBusy(bool busy)
{
    m_busy = busy;
    rebuild();
}

void SetupWizardScreen::saveEnded(const std::optional<QString> &failure, int nextStep)
{
    m_busy = false;
    if (failure) {
        rebuild();
        MessageBar::showFailure(this, *failure);
        return;
    }
    goTo(nextStep);
}

// --- Saves --------------------------------------------------------------

void SetupWizardScreen::saveBrand()
{
    if (m_busy || m_showWelcome || m_stepIndex != wizard::brandStep)
        return;
    const QString name = m_name.trimmed();
    const QString subdomain = m_subdomain.trimmed().toLower();
    if (name.isEmpty() || subdomain.isEmpty()) {
        MessageBar::showFailure(this, QStringLiteral("Please fill in both fields"));
        return;
    }
    // The same one-label rule as the store's domain card: a sub-domain the
    // backend would store but no browser could reach is refused here.
    const std::optional<QString> label = domain_rules::normalizeSubdomain(subdomain);
    if (!label) {
        MessageBar::showFailure(this, domain_rules::subdomainRule());
        return;
    }
    setBusy(true);
    saveBrandTask(QPointer<SetupWizardScreen>(this), m_api, name, *label);
}

QCoro::Task<void> SetupWizardScreen::saveBrandTask(QPointer<SetupWizardScreen> self, ApiService api, QString name,
                                                   QString subdomain)
{
    std::optional<QString> failure;
    try {
        co_await api.updateStoreName(name);
        co_await api.updateSubdomain(subdomain);
    } catch (...) {
        failure = failureText();
    }
    if (self)
        self->saveEnded(failure, wizard::designStep);
}

void SetupWizardScreen::saveColors()
{
    if (m_busy || m_showWelcome || m_stepIndex != wizard::designStep)
        return;
    setBusy(true);
    saveColorsTask(QPointer<SetupWizardScreen>(this), m_api, m_selectedPrimary, m_selectedSecondary);
}

QCoro::Task<void> SetupWizardScreen::saveColorsTask(QPointer<SetupWizardScreen> self, ApiService api, QString primary,
                                                    QString secondary)
{
    std::optional<QString> failure;
    try {
        co_await api.updateColors(primary, secondary);
    } catch (...) {
        failure = failureText();
    }
    if (self)
        self->saveEnded(failure, wizard::productsStep);
}

void SetupWizardScreen::nextFromProducts()
{
    if (m_busy || m_showWelcome || m_stepIndex != wizard::productsStep)
        return;
    goTo(wizard::pricingStep);
}

void SetupWizardScreen::saveMargin()
{
    if (m_busy || m_showWelcome || m_stepIndex != wizard::pricingStep)
        return;
    setBusy(true);
    saveMarginTask(QPointer<SetupWizardScreen>(this), m_api, wizard::roundedMargin(m_margin));
}

QCoro::Task<void> SetupWizardScreen::saveMarginTask(QPointer<SetupWizardScreen> self, ApiService api, qint64 margin)
{
    std::optional<QString> failure;
    try {
        co_await api.updateProfitMargin(margin);
    } catch (...) {
        failure = failureText();
    }
    if (self)
        self->saveEnded(failure, wizard::launchStep);
}

// --- Design step --------------------------------------------------------

void SetupWizardScreen::choosePreset(int presetIndex)
{
    const QList<ColorPreset> &presets = colorPresets();
    if (presetIndex < 0 || presetIndex >= presets.size())
        return;
    m_selectedPrimary = presets.at(presetIndex).primary;
    m_selectedSecondary = presets.at(presetIndex).secondary;
    redrawSwatches();
}

void SetupWizardScreen::pickAndUploadLogo()
{
    if (m_uploadingLogo || m_picking || !m_imagePicker)
        return;
    m_picking = true;
    uploadTask(QPointer<SetupWizardScreen>(this), m_api, m_imagePicker);
}

QCoro::Task<void> SetupWizardScreen::uploadTask(QPointer<SetupWizardScreen> self, ApiService api, ImagePicker *picker)
{
    std::optional<QString> path;
    try {
        path = co_await picker->pickImage();
    } catch (...) {
        path.reset();
    }
    if (!self)
        co_return;
    self->m_picking = false;
    if (!path)
        co_return;
    // Refused here rather than after a long upload the backend would refuse.
    if (const std::optional<QString> refusal = logo_file::refusal(*path)) {
        MessageBar::showFailure(self, *refusal);
        co_return;
    }
    self->m_uploadingLogo = true;
    self->m_chosenFileName = QFileInfo(*path).fileName();
    self->redrawLogoRow();

    std::optional<QString> url;
    std::optional<QString> failure;
    try {
        url = co_await api.uploadLogo(*path);
    } catch (...) {
        failure = failureText();
    }
    if (!self)
        co_return;
    self->m_uploadingLogo = false;
    if (url) {
        self->m_logoUrl = *url;
    } else {
        self->m_chosenFileName.clear();
        MessageBar::showFailure(self, failure.value_or(QStringLiteral("Upload failed")));
    }
    self->redrawLogoRow();
}

// --- Products step ------------------------------------------------------

QCoro::Task<void> SetupWizardScreen::loadProducts(QPointer<SetupWizardScreen> self, ApiService api)
{
    std::vector<nlohmann::json> products;
    try {
        products = co_await api.getProducts();
    } catch (...) {
        // No message: the step then simply shows no products.
        products.clear();
    }
    if (!self)
        co_return;
    self->m_products->setProducts(products);
    self->m_loadingProducts = false;
    if (!self->m_showWelcome && !self->m_busy && self->m_stepIndex == wizard::productsStep)
        self->rebuild();
}

void SetupWizardScreen::toggleProduct(int row)
{
    if (row < 0 || row >= m_products->count() || m_products->at(row).pending)
        return;
    const bool active = !m_products->at(row).active;
    m_products->setActive(row, active);
    redrawSelectAll();
    toggleTask(QPointer<SetupWizardScreen>(this), m_api, m_products->at(row).key, active);
}

void SetupWizardScreen::setAllProducts(bool active)
{
    if (m_products->anyPending())
        return;
    // Every product is sent, also those that already had the value.
    QList<QString> keys;
    for (int row = 0; row < m_products->count(); ++row) {
        m_products->setActive(row, active);
        keys.append(m_products->at(row).key);
    }
    redrawSelectAll();
    for (const QString &key : keys)
        toggleTask(QPointer<SetupWizardScreen>(this), m_api, key, active);
}

QCoro::Task<void> SetupWizardScreen::toggleTask(QPointer<SetupWizardScreen> self, ApiService api, QString key,
                                                bool active)
{
    std::optional<QString> failure;
    try {
        co_await api.toggleProduct(key, active);
    } catch (...) {
        failure = failureText();
    }
    if (!self)
        co_return;
    for (int row = 0; row < self->m_products->count(); ++row) {
        if (self->m_products->at(row).key == key && self->m_products->at(row).pending) {
            self->m_products->finish(row, active, !failure);
            break;
        }
    }
    self->redrawSelectAll();
    // A switch that silently fell back would leave the user believing the
    // store offers what it does not.
    if (failure)
        MessageBar::showFailure(self, *failure);
}

// --- Pricing step -------------------------------------------------------

void SetupWizardScreen::setMargin(double margin)
{
    m_margin = qBound(wizard::minimumMargin, margin, wizard::maximumMargin);
    redrawMargin();
}

// --- Launch step --------------------------------------------------------

std::optional<QString> SetupWizardScreen::storeAddress() const
{
    return wizard::storefrontAddress(m_status, m_subdomain, m_storefrontDomain);
}

void SetupWizardScreen::copyStoreAddress()
{
    const std::optional<QString> address = storeAddress();
    if (!address || !m_clipboard)
        return;
    m_clipboard->setText(*address);
    MessageBar::showText(this, QStringLiteral("Storefront URL copied to clipboard"), std::chrono::seconds(2));
}

void SetupWizardScreen::openStorefront()
{
    const std::optional<QString> address = storeAddress();
    // The custom domain and sub-domain come from the backend; only a web
    // address with a host goes to the browser.
    if (!address || !m_urlOpener || !wizard::isWebAddress(*address))
        return;
    openAddress(*m_urlOpener, *address);
}

void SetupWizardScreen::finish(bool addFunds)
{
    // The first click counts; the wizard closes once the backend has answered.
    if (m_finishing || m_showWelcome || m_stepIndex != wizard::launchStep)
        return;
    m_finishing = true;
    if (auto *button = findChild<ButtonBase *>(addFunds ? QStringLiteral("addFundsButton") : QStringLiteral("skipButton")))
        button->setBusy(true);
    finishTask(QPointer<SetupWizardScreen>(this), m_api, addFunds ? Result(QStringLiteral("wallet")) : Result());
}

QCoro::Task<void> SetupWizardScreen::finishTask(QPointer<SetupWizardScreen> self, ApiService api, Result result)
{
    try {
        co_await api.completeOnboarding();
    } catch (...) {
        // The wizard closes either way; the home screen opens it again on its
        // next start while the backend still says onboarding is not complete.
    }
    if (self)
        self->close(result);
}

void SetupWizardScreen::close(const Result &result)
{
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->top() == this)
        navigator->pop();
    m_result.answer(result);
}

} // namespace quorvane
