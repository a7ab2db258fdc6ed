#pragma once

#include "navigation/screen.h"
#include "components/pending_answer.h"
#include "models/setup_status.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace quorvane {

class AppBar;
class ButtonBase;
class ColorSwatch;
class Divider;
class ImagePicker;
class Clipboard;
class NetworkImage;
class ProductListModel;
class ProgressHeader;
class Slider;
class ThemedListView;
class ToggleSwitch;
class UrlOpener;
struct PlatformServices;

// The first-run setup of a new store, pushed above the home screen: a welcome
// page, then the steps Brand, Design, Products, Pricing and Launch. It resumes
// at the first step the backend does not report done, saves each step's data
// when the user moves forward and ends from the launch step by telling the
// backend that onboarding is complete. It refuses back requests: the two
// final buttons are the only ways out. It keeps its own data and talks to the
// backend through its own ApiService; the home screen refreshes its holders
// once it has closed.
class SetupWizardScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupWizardScreen)

public:
    // "wallet" when the reseller chose to add funds, nothing otherwise.
    using Result = std::optional<QString>;

    SetupWizardScreen(nlohmann::json setupStatus, const PlatformServices &platform, QWidget *parent = nullptr);
    ~SetupWizardScreen() override;

    // Answered when the wizard closes (with nothing when it goes without
    // closing, e.g. on sign-out).
    PendingAnswer<Result> result() const { return m_result; }

    bool allowsBack() const override { return false; }

    bool showsWelcome() const { return m_showWelcome; }
    int stepIndex() const { return m_stepIndex; }
    bool isBusy() const { return m_busy; }
    double margin() const { return m_margin; }
    QString selectedPrimary() const { return m_selectedPrimary; }
    QString logoUrl() const { return m_logoUrl; }
    bool isUploadingLogo() const { return m_uploadingLogo; }
    ProductListModel *products() const { return m_products; }

    // The wizard's operations, as the pages call them.
    void startSetup();
    void saveBrand();
    void saveColors();
    void nextFromProducts();
    void saveMargin();
    void back();
    void pickAndUploadLogo();
    void choosePreset(int presetIndex);
    void toggleProduct(int row);
    void setAllProducts(bool active);
    void setMargin(double margin);
    void copyStoreAddress();
    void openStorefront();
    // The two endings: "Add Funds & Activate Store" (wallet) and "Skip for now".
    void finish(bool addFunds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<void> loadProducts(QPointer<SetupWizardScreen> self, ApiService api);
    static QCoro::Task<void> saveBrandTask(QPointer<SetupWizardScreen> self, ApiService api, QString name,
                                          QString subdomain);
    static QCoro::Task<void> saveColorsTask(QPointer<SetupWizardScreen> self, ApiService api, QString primary,
                                           QString secondary);
    static QCoro::Task<void> saveMarginTask(QPointer<SetupWizardScreen> self, ApiService api, qint64 margin);
    static QCoro::Task<void> toggleTask(QPointer<SetupWizardScreen> self, ApiService api, QString key, bool active);
    static QCoro::Task<void> uploadTask(QPointer<SetupWizardScreen> self, ApiService api, ImagePicker *picker);
    static QCoro::Task<void> finishTask(QPointer<SetupWizardScreen> self, ApiService api, Result result);

    void setBusy(bool busy);
    // A save ended: on success move to `nextStep`, else show the failure.
    void saveEnded(const std::optional<QString> &failure, int nextStep);
    void goTo(int stepIndex);
    void close(const Result &result);

    // Builds the page for the current state; in-page changes redraw their parts.
    void rebuild();
    QWidget *buildWelcomePage();
    QWidget *buildBrandPage();
    QWidget *buildDesignPage();
    QWidget *buildProductsPage();
    QWidget *buildPricingPage();
    QWidget *buildLaunchPage();
    QWidget *buildBusyPage();
    void redrawSwatches();
    void redrawLogoRow();
    void redrawSelectAll();
    void redrawMargin();
    std::optional<QString> storeAddress() const;

    SetupStatus m_status;
    ApiService m_api;
    ImagePicker *m_imagePicker;
    Clipboard *m_clipboard;
    UrlOpener *m_urlOpener;
    QString m_storefrontDomain;
    PendingAnswer<Result> m_result;

    // The wizard's state.
    bool m_showWelcome = true;
    int m_stepIndex = 0;
    bool m_busy = false;
    QString m_name;
    QString m_subdomain;
    QString m_selectedPrimary;
    QString m_selectedSecondary;
    QString m_logoUrl;
    QString m_chosenFileName;
    bool m_uploadingLogo = false;
    bool m_picking = false;
    ProductListModel *m_products;
    bool m_loadingProducts = true;
    double m_margin = 20;
    bool m_finishing = false;

    // The frame.
    AppBar *m_appBar;
    ProgressHeader *m_header;
    Divider *m_divider;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;

    // Parts of the page shown now that redraw in place (null on other pages).
    QList<QPointer<ColorSwatch>> m_swatches;
    QPointer<QStackedWidget> m_logoPreview;
    QPointer<NetworkImage> m_logoImage;
    QPointer<QLabel> m_logoFileText;
    QPointer<ButtonBase> m_uploadButton;
    QPointer<ToggleSwitch> m_selectAll;
    QPointer<QLabel> m_marginFigure;
    QPointer<QLabel> m_clientPays;
    QPointer<Slider> m_slider;
};

} // namespace quorvane
