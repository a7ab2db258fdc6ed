#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace quorvane {

class ButtonBase;
class Card;
class CircularProgress;
class ListTile;
class ProductListModel;
class ProductsNotifier;
class Slider;
class StoreLink;
class ThemedListView;
class ToggleSwitch;

// The store's own settings: name, profit margin with its slider, currency,
// storefront and chat switches, the services it offers, its address and the
// way into the full settings on the web panel. Shown only while a store
// record is held; a dark layer covers it while a change is being saved.
class StoreSettingsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSettingsCard)

public:
    static constexpr double marginMin = 20;
    static constexpr double marginMax = 200;

    explicit StoreSettingsCard(QWidget *parent = nullptr);
    ~StoreSettingsCard() override;

    // The margin under the slider, in percent.
    double sliderValue() const { return m_sliderValue; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void setSliderValue(double value);
    void takeMarginFromRecord(bool firstShow);
    void commitMargin();
    void toggleProduct(int row);
    void showProducts();

    static QCoro::Task<void> sendProduct(QPointer<StoreSettingsCard> self, QCoro::Task<std::optional<QString>> sending);
    static QCoro::Task<void> sendMargin(QPointer<StoreSettingsCard> self, qint64 margin);
    static QCoro::Task<void> sendSwitch(QPointer<StoreSettingsCard> self, bool storefront, bool enabled);
    static QCoro::Task<void> editStoreName(QPointer<StoreSettingsCard> self);
    static QCoro::Task<void> pickCurrency(QPointer<StoreSettingsCard> self);
    static QCoro::Task<void> openAutoLogin(QPointer<StoreSettingsCard> self);

    Card *m_card;
    QWidget *m_busyLayer;
    QLabel *m_name;
    QLabel *m_marginText;
    Slider *m_slider;
    QLabel *m_currency;
    ToggleSwitch *m_storefront;
    QLabel *m_storefrontHint;
    ToggleSwitch *m_chat;
    QWidget *m_productsHolder;
    QStackedLayout *m_productsStack;
    CircularProgress *m_productsLoading;
    QLabel *m_noProducts;
    ThemedListView *m_productList;
    // The services the store offers, read once per card.
    std::unique_ptr<ProductsNotifier> m_offers;
    ProductListModel *m_products;
    ListTile *m_nameRow;
    ListTile *m_currencyRow;
    QWidget *m_urlHolder;
    QLabel *m_notConfigured;
    StoreLink *m_link;
    ButtonBase *m_preview;
    ButtonBase *m_fullSettings;

    double m_sliderValue = marginMin;
    // Whether the slider has taken a value once (from a record or the user):
    // after that, records no longer move it.
    bool m_sliderTaken = false;
    // Set while the card moves the slider itself, so that it is not a commit.
    bool m_settingSlider = false;
};

} // namespace quorvane
