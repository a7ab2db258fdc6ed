#pragma once

#include "models/setup_status.h"
#include "models/loading_status.h"
#include "providers/products_provider.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvane {

struct PlatformServices;

// The first-run wizard's state: where it stands, what has been typed and
// chosen, and what is running.
struct SetupWizardState
{
    LoadingStatus status = LoadingStatus::loaded;
    std::optional<QString> error;
    // The backend's onboarding record the wizard started from.
    SetupStatus setup;
    bool showWelcome = true;
    // 0 Brand, 1 Design, 2 Products, 3 Pricing, 4 Launch.
    int stepIndex = 0;
    // A step's save is running.
    bool busy = false;
    QString name;
    QString subdomain;
    QString selectedPrimary;
    QString selectedSecondary;
    QString logoUrl;
    // The name of the logo file picked last.
    QString chosenFileName;
    bool uploadingLogo = false;
    // In percent, 20 to 200; saved rounded to a whole percent.
    double margin = 20;
    // "Add Funds" or "Skip" has been pressed: the wizard is telling the
    // backend that onboarding is complete.
    bool finishing = false;
};

// The setup wizard's holder: the step machine, the values being edited and
// the backend calls of each step. It lives as long as the wizard screen that
// owns it, so it is not in the registry, and it publishes nothing to the
// store's holders (the home screen refreshes them once the wizard closes).
//
// It starts from the setup status the home screen read: at the welcome page
// unless some step is reported done, then at the first step not done. Moving
// forward saves the step's values (each save is busy until it ends and hands
// back its failure's text); moving back sends nothing. The product switches
// go through its own products holder, loaded when it is created.
class SetupWizardNotifier final : public RemoteNotifier<SetupWizardState, SetupStatus>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupWizardNotifier)

public:
    using Outcome = QCoro::Task<std::optional<QString>>;

    static constexpr int brandStep = 0;
    static constexpr int designStep = 1;
    static constexpr int productsStep = 2;
    static constexpr int pricingStep = 3;
    static constexpr int launchStep = 4;
    static constexpr int stepCount = 5;
    static constexpr double minimumMargin = 20;
    static constexpr double maximumMargin = 200;

    SetupWizardNotifier(ApiService api, SetupStatus setup);
    ~SetupWizardNotifier() override;
    // Over the session of `platform`.
    static std::unique_ptr<SetupWizardNotifier> create(SetupStatus setup, const PlatformServices &platform);

    // The backend's onboarding record, over the running application's
    // session, for the home screen's first-run check. Raises as the
    // service does.
    static QCoro::Task<SetupStatus> readSetupStatus();

    // The wizard's state as it starts from a setup status: the welcome page
    // unless some step is reported done, then the first step not done (all
    // four done: the brand step, without the welcome page); the fields filled
    // from the store's values.
    static SetupWizardState startingState(const SetupStatus &setup);
    // The margin as it is saved: rounded to a whole percent.
    static qint64 roundedMargin(double margin);
    // The storefront address of the launch step: the custom domain, else the
    // sub-domain being edited, else the saved one, under `storefrontDomain`;
    // nothing when there is none.
    static std::optional<QString> storefrontAddress(const SetupStatus &setup, const QString &subdomainField,
                                                    const QString &storefrontDomain);

    ProductsNotifier &products() const { return *m_products; }
    std::optional<QString> storefrontAddress() const;

    // Navigation. Moving back sends nothing; the brand step has no way back.
    void startSetup();
    void back();
    void nextFromProducts();

    // What is being edited; nothing is sent until the step's save.
    void setName(QString name);
    void setSubdomain(QString subdomain);
    void choosePreset(int presetIndex);
    void setMargin(double margin);

    // The steps' saves: on success the next step shows. A brand step with an
    // empty field or a sub-domain that is no single DNS label is refused
    // before anything is sent. While the backend is out of reach every save
    // and the logo upload hand back the reason unsent.
    Outcome saveBrand();
    Outcome saveColors();
    Outcome saveMargin();

    // Uploads a picked logo file (refused first when it is no logo the
    // backend takes). Runs beside the saves.
    Outcome uploadLogo(QString filePath);

    // Tells the backend that onboarding is complete, whatever it answers;
    // true once it has (or once it was left unsent because the backend is out
    // of reach), false when it was not started (already finishing, or not on
    // the launch step).
    QCoro::Task<bool> finish();

protected:
    SetupWizardState loadedState(const SetupWizardState &current, SetupStatus setup) const override;
    SetupWizardState failedState(const SetupWizardState &current, const QString &error, bool wasRefresh) const override;
    void applyBusy(SetupWizardState &state, bool busy) const override { state.busy = busy; }

private:
    // Runs one step's save (busy while it runs) and moves on to `nextStep`
    // once the backend accepted it.
    template <typename Send>
    Outcome saveStep(int step, Send send, int nextStep);
    // An outcome known at once (a save refused or ignored before sending).
    static Outcome answered(std::optional<QString> failure);

    std::unique_ptr<ProductsNotifier> m_products;
};

} // namespace quorvane
