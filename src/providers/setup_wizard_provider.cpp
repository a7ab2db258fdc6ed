/*
 * Drives the store setup wizard: a welcome screen, then brand, design, products, pricing and
 * launch steps held in SetupWizardState. The starting state comes from the onboarding record,
 * re-reading that record restarts the wizard from it, and a nested ProductsNotifier loads the
 * products step's list. Each save checks that the wizard is on its step and idle, and is refused
 * while changes are held offline. It then runs saveStep, which marks the holder busy and moves to
 * the next step only if the backend accepted and the user has not moved meanwhile.
 */
#include "providers/setup_wizard_provider.h"

#include "config/build_settings.h"
#include "models/color_preset.h"
#include "models/domain_rules.h"
#include "providers/offline_provider.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "services/logo_file.h"

#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace quorvane {

namespace {

QCoro::Task<SetupStatus> readStatus(const ApiService &api)
{
    return api.getSetupStatus();
}

// The brand step's two saves, the second only after the first succeeded.
QCoro::Task<void> saveNameThenSubdomain(ApiService api, QString name, QString subdomain)
{
    // Awaited one after the other: if the name save throws, the sub-domain is never sent and the
    // exception reaches the caller's attempt.
    QCoro::Task<void> naming = api.updateStoreName(name);
    co_await std::move(naming);
    QCoro::Task<void> addressing = api.updateSubdomain(subdomain);
    co_await std::move(addressing);
}

} // namespace

SetupWizardNotifier::SetupWizardNotifier(ApiService api, SetupStatus setup)
    : RemoteNotifier(api, &readStatus, startingState(setup))
    , m_products(std::make_unique<ProductsNotifier>(api))
{
    // The list starts loading as soon as the wizard exists; the task is not awaited, so the
    // constructor returns at once.
    m_products->load();
}

SetupWizardNotifier::~SetupWizardNotifier() = default;

std::unique_ptr<SetupWizardNotifier> SetupWizardNotifier::create(SetupStatus setup, const PlatformServices &platform)
{
    return std::make_unique<SetupWizardNotifier>(apiServiceFor(platform), std::move(setup));
}

QCoro::Task<SetupStatus> SetupWizardNotifier::readSetupStatus()
{
    return apiServiceFor(Registry::instance().platform()).getSetupStatus();
}

SetupWizardState SetupWizardNotifier::startingState(const SetupStatus &setup)
{
    SetupWizardState state;
    state.setup = setup;
    // A record with any step done skips the welcome screen and opens the first unfinished step;
    // otherwise the state's own welcome and step values stay.
    if (setup.anyStepDone()) {
        state.showWelcome = false;
        state.stepIndex = setup.firstStepNotDone();
    }
    state.name = setup.portalName().value_or(QString());
    state.subdomain = setup.storefrontSubdomain().value_or(QString());
    // Missing colors fall back to the first preset's pair, so the design step starts with a preset
    // selected.
    state.selectedPrimary = setup.primaryColor().value_or(colorPresets().first().primary);
    state.selectedSecondary = setup.secondaryColor().value_or(colorPresets().first().secondary);
    state.logoUrl = setup.portalLogo().value_or(QString());
    state.margin = setup.startingMargin();
    return state;
}

qint64 SetupWizardNotifier::roundedMargin(double margin)
{
    // Rounded half away from zero: 12.5 becomes 13 and 12.4 becomes 12, which is what saveMargin
    // sends.
    return std::llround(margin);
}

std::optional<QString> SetupWizardNotifier::storefrontAddress(const SetupStatus &setup, const QString &subdomainField,
                                                              const QString &storefrontDomain)
{
    const QString custom = setup.customDomain().value_or(QString()).trimmed();
    if (!custom.isEmpty())
        return QStringLiteral("https://") + custom;
    QString subdomain = subdomainField.trimmed().toLower();
    if (subdomain.isEmpty())
        subdomain = setup.storefrontSubdomain().value_or(QString()).trimmed();
    if (subdomain.isEmpty())
        return std::nullopt;
    return QStringLiteral("https://") + subdomain + QLatin1Char('.') + storefrontDomain;
}

std::optional<QString> SetupWizardNotifier::storefrontAddress() const
{
    return storefrontAddress(state().setup, state().subdomain, BuildSettings::storefrontDomain());
}

SetupWizardState SetupWizardNotifier::loadedState(const SetupWizardState &, SetupStatus setup) const
{
    // A fresh onboarding record starts the wizard over from it.
    return startingState(setup);
}

SetupWizardState SetupWizardNotifier::failedState(const SetupWizardState &current, const QString &error, bool) const
{
    // A failed re-read keeps the wizard where it is and only records the error, unlike the base
    // default, which clears the state.
    SetupWizardState next = current;
    next.error = error;
    return next;
}

void SetupWizardNotifier::startSetup()
{
    // Leaves the welcome screen only once; repeated calls publish nothing.
    if (!state().showWelcome)
        return;
    SetupWizardState next = state();
    next.showWelcome = false;
    publish(std::move(next));
}

void SetupWizardNotifier::back()
{
    const SetupWizardState &now = state();
    // Back is refused on the first step, on the welcome screen and while a save runs.
    if (now.showWelcome || now.busy || now.stepIndex == brandStep)
        return;
    SetupWizardState next = now;
    --next.stepIndex;
    publish(std::move(next));
}

void SetupWizardNotifier::nextFromProducts()
{
    const SetupWizardState &now = state();
    // The products step has no save of its own, as its switches are sent one by one through the
    // nested products holder.
    if (now.busy || now.showWelcome || now.stepIndex != productsStep)
        return;
    SetupWizardState next = now;
    next.stepIndex = pricingStep;
    publish(std::move(next));
}

void SetupWizardNotifier::setName(QString name)
{
    SetupWizardState next = state();
    next.name = std::move(name);
    publish(std::move(next));
}

void SetupWizardNotifier::setSubdomain(QString subdomain)
{
    SetupWizardState next = state();
    next.subdomain = std::move(subdomain);
    publish(std::move(next));
}

void SetupWizardNotifier::choosePreset(int presetIndex)
{
    const QList<ColorPreset> &presets = colorPresets();
    if (presetIndex < 0 || presetIndex >= presets.size())
        return;
    SetupWizardState next = state();
    next.selectedPrimary = presets.at(presetIndex).primary;
    next.selectedSecondary = presets.at(presetIndex).secondary;
    publish(std::move(next));
}

void SetupWizardNotifier::setMargin(double margin)
{
    SetupWizardState next = state();
    // Clamped to the allowed range, so a slider value outside it is stored at the nearest bound.
    next.margin = qBound(minimumMargin, margin, maximumMargin);
    publish(std::move(next));
}

template <typename Send>
SetupWizardNotifier::Outcome SetupWizardNotifier::saveStep(int step, Send send, int nextStep)
{
    QPointer<SetupWizardNotifier> self(this);
    // The step's buttons are gone while it saves, so one step is never saved twice at once.
    auto running = busy();
    auto sending = attempt(api(), std::move(send));
    const std::optional<QString> failure = co_await std::move(sending);
    // There is no step change if the holder is gone, the save failed, or the user went back while
    // it ran; the failure text is still handed back.
    if (!self || failure || self->state().stepIndex != step)
        co_return failure;
    SetupWizardState next = self->state();
    next.stepIndex = nextStep;
    self->publish(std::move(next));
    co_return std::nullopt;
}

SetupWizardNotifier::Outcome SetupWizardNotifier::saveBrand()
{
    const SetupWizardState &now = state();
    // Out-of-place calls answer with no failure, so the screen shows nothing for them.
    if (now.busy || now.showWelcome || now.stepIndex != brandStep)
        return answered(std::nullopt);
    const QString name = now.name.trimmed();
    // Trimmed and lower-cased before checking: " MyShop " is tested as "myshop", and the label
    // that normalizeSubdomain returns is what gets sent.
    const QString subdomain = now.subdomain.trimmed().toLower();
    if (name.isEmpty() || subdomain.isEmpty())
        return answered(QStringLiteral("Please fill in both fields"));
    // The same one-label rule as the store's domain card: a sub-domain the
    // backend would store but no browser could reach is refused here.
    const std::optional<QString> label = domain_rules::normalizeSubdomain(subdomain);
    if (!label)
        return answered(domain_rules::subdomainRule());
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        return answered(held);
    // Name and label are captured by value, as the send runs after this call has returned.
    return saveStep(
        brandStep,
        [name, subdomain = *label](const ApiService &api) { return saveNameThenSubdomain(api, name, subdomain); },
        designStep);
}

SetupWizardNotifier::Outcome SetupWizardNotifier::saveColors()
{
    const SetupWizardState &now = state();
    if (now.busy || now.showWelcome || now.stepIndex != designStep)
        return answered(std::nullopt);
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        return answered(held);
    // Sent also when nothing was changed: the backend marks the step done.
    return saveStep(
        designStep,
        [primary = now.selectedPrimary, secondary = now.selectedSecondary](const ApiService &api) {
            return api.updateColors(primary, secondary);
        },
        productsStep);
}

SetupWizardNotifier::Outcome SetupWizardNotifier::saveMargin()
{
    const SetupWizardState &now = state();
    if (now.busy || now.showWelcome || now.stepIndex != pricingStep)
        return answered(std::nullopt);
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        return answered(held);
    // The margin is rounded to a whole number here, so 17.6 on the slider is saved as 18.
    return saveStep(
        pricingStep,
        [margin = roundedMargin(now.margin)](const ApiService &api) { return api.updateProfitMargin(margin); },
        launchStep);
}

SetupWizardNotifier::Outcome SetupWizardNotifier::uploadLogo(QString filePath)
{
    // A second upload while one runs is ignored without a failure text.
    if (state().uploadingLogo)
        co_return std::nullopt;
    // Refused here rather than after a long upload the backend would refuse.
    if (std::optional<QString> refusal = logo_file::refusal(filePath))
        co_return refusal;
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
    QPointer<SetupWizardNotifier> self(this);
    SetupWizardState next = state();
    next.uploadingLogo = true;
    // The file name is shown at once; it is cleared again if the upload fails, while a success
    // stores the returned logo address.
    next.chosenFileName = QFileInfo(filePath).fileName();
    publish(std::move(next));

    auto sending = attemptValue(api(), [filePath](const ApiService &api) { return api.uploadLogo(filePath); });
    Attempted<QString> stored = co_await std::move(sending);
    // If the holder was deleted meanwhile, nothing is touched and no failure is reported.
    if (!self)
        co_return std::nullopt;
    SetupWizardState done = self->state();
    done.uploadingLogo = false;
    if (stored)
        done.logoUrl = *stored.value;
    else
        done.chosenFileName.clear();
    self->publish(std::move(done));
    if (stored)
        co_return std::nullopt;
    co_return stored.failure;
}

QCoro::Task<bool> SetupWizardNotifier::finish()
{
    const SetupWizardState &now = state();
    // Refused unless on the launch step and not already finishing; false tells the caller the
    // wizard did not end.
    if (now.finishing || now.showWelcome || now.stepIndex != launchStep)
        co_return false;
    SetupWizardState next = now;
    next.finishing = true;
    // finishing is never reset here, so later calls are refused whichever way this one ends.
    publish(std::move(next));
    // Out of reach, nothing is sent (nor kept to send later) and the wizard
    // ends as it does when the backend refuses: the backend still says
    // onboarding is not complete, so the next start opens it again.
    if (OfflineNotifier::changesHeld())
        co_return true;
    // Whatever the backend answers, the wizard ends: while it still says
    // onboarding is not complete, the home screen opens it on its next start.
    auto sending = attempt(api(), [](const ApiService &api) { return api.completeOnboarding(); });
    co_await std::move(sending);
    co_return true;
}

SetupWizardNotifier::Outcome SetupWizardNotifier::answered(std::optional<QString> failure)
{
    // Wraps an answer already known as an Outcome, so early refusals share saveStep's coroutine
    // return type.
    co_return failure;
}

} // namespace quorvane
