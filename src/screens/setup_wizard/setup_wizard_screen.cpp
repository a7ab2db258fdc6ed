/*
 * Hosts the setup wizard. It owns the holder built from the setup status, keeps the title bar and
 * progress header in line with the holder's state, and shows one page widget for whatever that
 * state calls for. Every holder change reaches redraw, which turns the state into a PageKey and
 * rebuilds the page only when that key differs from the one shown; edits inside a page therefore
 * do not tear the page down. The launch page's finish request runs the static coroutine finish.
 * Once the holder reports success, finish closes the screen and answers result.
 */
#include "screens/setup_wizard/setup_wizard_screen.h"

#include "components/app_bar.h"
#include "components/button_base.h"
#include "components/circular_progress.h"
#include "components/divider.h"
#include "navigation/navigator.h"
#include "platform/platform_services.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/brand_page.h"
#include "screens/setup_wizard/design_page.h"
#include "screens/setup_wizard/launch_page.h"
#include "screens/setup_wizard/pricing_page.h"
#include "screens/setup_wizard/products_page.h"
#include "screens/setup_wizard/progress_header.h"
#include "screens/setup_wizard/welcome_page.h"
#include "theme/app_theme.h"

#include <QVBoxLayout>

namespace quorvane {

// m_pageLayout is created without a parent and joins the screen's column in the constructor body.
SetupWizardScreen::SetupWizardScreen(SetupStatus setupStatus, const PlatformServices &platform, QWidget *parent)
    : Screen(parent)
    , m_wizard(SetupWizardNotifier::create(std::move(setupStatus), platform))
    , m_imagePicker(platform.imagePicker)
    , m_clipboard(platform.clipboard)
    , m_urlOpener(platform.urlOpener)
    , m_appBar(new AppBar(QStringLiteral("Setup Your Store"), this))
    , m_header(new ProgressHeader(this))
    , m_divider(new Divider(Qt::Horizontal, this))
    , m_pageLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("setupWizardScreen"));
    AppTheme::darkTheme().fillBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_header);
    layout->addSpacing(4);
    layout->addWidget(m_divider);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_pageLayout, 1);

    // Every state change goes through redraw. The call below builds the first page without waiting
    // for a change.
    connect(m_wizard.get(), &StateHolder::changed, this, &SetupWizardScreen::redraw);
    redraw();
}

SetupWizardScreen::~SetupWizardScreen()
{
    // Whoever waits for the wizard is told it went, whichever way it went.
    m_result.answer(std::nullopt);
    // The page goes before the holder it shows; the holder's calls still
    // running then publish nothing.
    delete m_page.data();
}

SetupWizardScreen::PageKey SetupWizardScreen::pageKey() const
{
    const SetupWizardState &state = m_wizard->state();
    // busy counts only on the step pages. While the welcome page is up, a busy holder still gives
    // the key {true, false, step}.
    return PageKey{state.showWelcome, !state.showWelcome && state.busy, state.stepIndex};
}

void SetupWizardScreen::redraw()
{
    const PageKey key = pageKey();
    // The title bar and the progress header belong to the steps only.
    m_appBar->setVisible(!key.welcome);
    m_header->setVisible(!key.welcome);
    m_divider->setVisible(!key.welcome);
    m_header->setStepIndex(key.step);
    // m_shown is empty until the first page exists, so the first redraw always builds one.
    if (m_shown != key)
        showPage();
}

void SetupWizardScreen::showPage()
{
    const PageKey key = pageKey();
    QWidget *page = buildPage(key);
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        // A page's own button may have asked for this change.
        m_page->deleteLater();
    }
    m_page = page;
    m_shown = key;
    m_pageLayout->addWidget(page);
    page->show();
    // Keyboard users start on the page's first control.
    if (isVisible()) {
        // Focus goes to the first child, in findChildren's order, that takes Tab focus, is visible
        // within the page and is enabled. A page with no such child leaves focus where it was.
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(page) && child->isEnabled()) {
                child->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

QWidget *SetupWizardScreen::buildPage(const PageKey &key)
{
    if (key.welcome)
        return new WelcomePage(*m_wizard, this);
    // A busy step shows nothing but a spinner, centred between two equal stretches.
    if (key.busy) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("wizardBusy"));
        auto *layout = new QVBoxLayout(page);
        layout->addStretch(1);
        layout->addWidget(new CircularProgress(page), 0, Qt::AlignHCenter);
        layout->addStretch(1);
        return page;
    }
    // Any step value other than the four listed, including one out of range, gets the launch page.
    switch (key.step) {
    case SetupWizardNotifier::brandStep: return new BrandPage(*m_wizard, this);
    case SetupWizardNotifier::designStep: return new DesignPage(*m_wizard, m_imagePicker, this);
    case SetupWizardNotifier::productsStep: return new ProductsPage(*m_wizard, this);
    case SetupWizardNotifier::pricingStep: return new PricingPage(*m_wizard, this);
    default: break;
    }
    auto *launch = new LaunchPage(*m_wizard, m_clipboard, m_urlOpener, this);
    connect(launch, &LaunchPage::finishRequested, this,
            [this](bool addFunds) { finish(QPointer<SetupWizardScreen>(this), addFunds); });
    return launch;
}

QCoro::Task<void> SetupWizardScreen::finish(QPointer<SetupWizardScreen> self, bool addFunds)
{
    // The first click counts: the pressed button shows it is busy until the
    // backend has answered, and the wizard closes then.
    if (auto *button = self->findChild<ButtonBase *>(addFunds ? QStringLiteral("addFundsButton")
                                                               : QStringLiteral("skipButton"));
        button && !self->m_wizard->state().finishing) {
        button->setBusy(true);
    }
    QCoro::Task<bool> finishing = self->m_wizard->finish();
    const bool finished = co_await std::move(finishing);
    // The screen may be deleted during the await. self is then null and nothing is closed.
    if (self && finished)
        self->close(addFunds ? Result(QStringLiteral("wallet")) : Result());
}

void SetupWizardScreen::close(const Result &result)
{
    // The navigator is popped only when this screen is its top, so a screen pushed above it is
    // never popped here.
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->top() == this)
        navigator->pop();
    // The result is answered whether or not a navigator was found.
    m_result.answer(result);
}

} // namespace quorvane
