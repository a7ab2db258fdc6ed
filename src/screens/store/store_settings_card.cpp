/*
 * Builds the store settings card: a section card holding rows for the store name, the profit
 * margin and its slider, the currency, the storefront and chat switches, a product list, the store
 * address and two buttons, with a busy layer stacked over it. All of it reads the one store
 * settings notifier through holder(), and redraw() copies the held record into the widgets
 * whenever that provider changes. Each edit runs as a coroutine that awaits the notifier's outcome
 * and shows any failure text in a message bar. The slider keeps its own value in m_sliderValue and
 * takes it from the record only until it has been set once. Products come from a ProductsNotifier
 * the card owns and loads once, and showProducts() picks the loading, empty or list page from its
 * state.
 */
#include "screens/store/store_settings_card.h"

#include "components/card.h"
#include "components/circular_progress.h"
#include "components/divider.h"
#include "components/list_tile.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/plain_tool_tip.h"
#include "components/product_list_model.h"
#include "components/slider.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "providers/products_provider.h"
#include "providers/provider_watch.h"
#include "providers/store_settings_provider.h"
#include "screens/store/currency_picker_sheet.h"
#include "screens/store/product_delegate.h"
#include "screens/store/store_card_parts.h"
#include "screens/store/store_link.h"
#include "screens/store/store_name_dialog.h"
#include "screens/store/store_platform.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

// Every call returns the same registry entry, so redraws, the save coroutines and the free helpers
// below all work on one notifier and its state.
StoreSettingsNotifier &holder()
{
    return Registry::instance().read(storeSettingsProvider);
}

// N + "%", N the margin rounded to a whole number.
QString percentText(double margin)
{
    // std::lround rounds halves away from zero: 37.5 gives "38%", 20.4 gives "20%".
    return QString::number(std::lround(margin)) + QLatin1Char('%');
}

std::optional<StoreSettings> heldSettings()
{
    // A copy of the held record, or empty while none has arrived; every caller checks it before
    // reading a field.
    return holder().state().settings;
}

// The translucent layer over the card while a change is saved: it takes
// every click meant for the card.
class BusyLayer final : public QWidget
{
public:
    explicit BusyLayer(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("storeCardBusy"));
        auto *layout = new QVBoxLayout(this);
        // A normal-size spinner centred in the layer, shown and hidden with it.
        layout->addWidget(new CircularProgress(CircularProgress::Size::Normal, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Black at alpha 140 of 255, drawn with the theme's card radius so its corners match the
        // card once its geometry is set to the card's.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        const int radius = AppTheme::darkTheme().cardRadius;
        p.drawRoundedRect(rect(), radius, radius);
    }
    // Accepting presses and releases keeps them from the controls beneath; wheel events are
    // ignored instead, so they go on to the parent and the page can still scroll while saving.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

} // namespace

StoreSettingsCard::StoreSettingsCard(QWidget *parent)
    : QWidget(parent)
    , m_card(store::addSectionCard(this, QStringLiteral("Store settings")))
    , m_busyLayer(new BusyLayer(this))
{
    setObjectName(QStringLiteral("storeSettingsCard"));
    const AppTheme theme = AppTheme::darkTheme();
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(2);

    // Store name, with the pencil that opens the name dialog.
    auto *nameBox = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(6);
    // The label is capped at 220 px; redraw elides the name to that width and puts the full name
    // in a tool tip.
    m_name = plainLabel(QString(), TextStyle{15, QFont::DemiBold, theme.onColor}, nameBox, QStringLiteral("storeName"));
    m_name->setMaximumWidth(220);
    nameLayout->addWidget(m_name);
    auto *pencil = new QLabel(nameBox);
    pencil->setPixmap(materialIconPixmap(QStringLiteral("edit"), theme.textSecondary, 16, devicePixelRatioF()));
    nameLayout->addWidget(pencil);
    m_nameRow = store::settingRow(QStringLiteral("store"), QStringLiteral("Store Name"), nameBox, m_card);
    m_nameRow->setObjectName(QStringLiteral("storeNameRow"));
    m_nameRow->setActs(true);
    column->addWidget(m_nameRow);
    // The coroutine's task is not kept; it goes on by itself and guards the card with its
    // QPointer.
    connect(m_nameRow, &ListTile::activated, this, [this] { editStoreName(this); });
    OfflineGuard::guard(m_nameRow);

    // 2 and 3. Profit margin and its slider.
    m_marginText = plainLabel(QString(), TextStyle{15, QFont::DemiBold, theme.primary}, m_card,
                              QStringLiteral("marginText"));
    column->addWidget(store::settingRow(QStringLiteral("percent"), QStringLiteral("Profit Margin"), m_marginText, m_card));
    m_slider = new Slider(m_card);
    m_slider->setObjectName(QStringLiteral("marginSlider"));
    m_slider->setAccessibleName(QStringLiteral("Profit margin"));
    // The row above shows the margin; the bubble floats over it while dragged.
    m_slider->setBubbleRoom(false);
    // One step per percent, so that a stored margin between two steps of 5
    // shows where it lies; the keyboard and drags still move in steps of 5.
    m_slider->setRange(marginMin, marginMax, static_cast<int>(marginMax - marginMin));
    m_slider->setSingleStep(5);
    m_slider->setPageStep(25);
    m_slider->setLabelFormatter(&percentText);
    m_settingSlider = true;
    // m_sliderValue still holds marginMin here, so the slider starts at 20 until a record's margin
    // replaces it.
    m_slider->setRealValue(m_sliderValue);
    m_settingSlider = false;
    column->addWidget(m_slider);
    connect(m_slider, &QSlider::sliderMoved, this, [this](int position) {
        // Snaps drags to multiples of 5: position 37 gives 7.4, rounded to 7, so 35; position 38
        // gives 7.6, so 40. A position already on a multiple is left alone.
        const int snapped = static_cast<int>(std::lround(position / 5.0)) * 5;
        if (snapped != position) {
            m_slider->setSliderPosition(snapped);
            return;
        }
    });
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        // Moves made by setSliderValue or the constructor are not user edits: they neither mark
        // the slider taken nor send a margin.
        if (m_settingSlider)
            return;
        // From here on, records no longer move the slider (see takeMarginFromRecord).
        m_sliderTaken = true;
        m_sliderValue = m_slider->realValue();
        m_marginText->setText(percentText(m_sliderValue));
        // Keyboard, wheel and programmatic steps are done at once; a drag is
        // done when it is released.
        if (!m_slider->isSliderDown())
            commitMargin();
    });
    // A drag's value is sent once, on release, instead of at each valueChanged while the handle is
    // held.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { commitMargin(); });
    OfflineGuard::guard(m_slider);
    column->addWidget(new Divider(Qt::Horizontal, m_card));

    // Currency, opening the picker sheet.
    auto *currencyBox = new QWidget;
    auto *currencyLayout = new QHBoxLayout(currencyBox);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    currencyLayout->setSpacing(2);
    m_currency = plainLabel(QString(), TextStyle{15, QFont::DemiBold, theme.onColor}, currencyBox,
                            QStringLiteral("currencyCode"));
    currencyLayout->addWidget(m_currency);
    auto *arrow = new QLabel(currencyBox);
    arrow->setPixmap(materialIconPixmap(QStringLiteral("arrow_drop_down"), theme.textSecondary, 22, devicePixelRatioF()));
    currencyLayout->addWidget(arrow);
    m_currencyRow = store::settingRow(QStringLiteral("attach_money"), QStringLiteral("Currency"), currencyBox, m_card);
    m_currencyRow->setObjectName(QStringLiteral("currencyRow"));
    m_currencyRow->setActs(true);
    column->addWidget(m_currencyRow);
    // The picker's result, if any, is sent as the new currency; a failure appears on this card.
    connect(m_currencyRow, &ListTile::activated, this, [this] { pickCurrency(this); });
    OfflineGuard::guard(m_currencyRow);
    column->addWidget(new Divider(Qt::Horizontal, m_card));

    // 5 and 6. Store status and support chat.
    m_storefront = new ToggleSwitch(QStringLiteral("Store Status"), m_card);
    m_storefront->setObjectName(QStringLiteral("storefrontSwitch"));
    m_storefront->setCheckable(true);
    column->addWidget(store::settingRow(QStringLiteral("storefront"), QStringLiteral("Store Status"), m_storefront, m_card));
    m_storefrontHint = plainLabel(QStringLiteral("Requires Stripe connected & balance ≥ $20"),
                                  TextStyle{12, QFont::Normal, theme.amber}, m_card, QStringLiteral("storefrontHint"));
    m_storefrontHint->setWordWrap(true);
    m_storefrontHint->setContentsMargins(32, 0, 0, 4);
    column->addWidget(m_storefrontHint);
    // The first flag is true for the storefront and false for the chat switch below; checked is
    // the state the user asked for, which is sent rather than kept on the switch.
    connect(m_storefront, &QAbstractButton::clicked, this, [this](bool checked) { sendSwitch(this, true, checked); });
    OfflineGuard::guard(m_storefront, [this] { redraw(); });
    m_chat = new ToggleSwitch(QStringLiteral("Support Chat"), m_card);
    m_chat->setObjectName(QStringLiteral("chatSwitch"));
    m_chat->setCheckable(true);
    column->addWidget(store::settingRow(QStringLiteral("chat"), QStringLiteral("Support Chat"), m_chat, m_card));
    connect(m_chat, &QAbstractButton::clicked, this, [this](bool checked) { sendSwitch(this, false, checked); });
    OfflineGuard::guard(m_chat);
    column->addWidget(new Divider(Qt::Horizontal, m_card));

    // Products, each with its own switch.
    column->addWidget(plainLabel(QStringLiteral("Products"), TextStyle{15, QFont::DemiBold, theme.onColor}, m_card));
    m_productsHolder = new QWidget(m_card);
    m_productsStack = new QStackedLayout(m_productsHolder);
    m_productsLoading = new CircularProgress(CircularProgress::Size::Small);
    m_productsLoading->setObjectName(QStringLiteral("productsLoading"));
    auto *loadingBox = new QWidget;
    auto *loadingLayout = new QHBoxLayout(loadingBox);
    loadingLayout->addWidget(m_productsLoading, 0, Qt::AlignCenter);
    // Page order matters: showProducts selects 0 for the spinner, 1 for the empty label and 2 for
    // the list.
    m_productsStack->addWidget(loadingBox);
    m_noProducts = plainLabel(QStringLiteral("No products available"), TextStyle{13, QFont::Normal, theme.textSecondary},
                              nullptr, QStringLiteral("noProducts"));
    m_productsStack->addWidget(m_noProducts);
    m_productList = new ThemedListView;
    // Lets eventFilter turn Space on the focused row into a switch, as a click does.
    m_productList->installEventFilter(this);
    m_productList->setObjectName(QStringLiteral("productList"));
    m_productList->setAccessibleName(QStringLiteral("Products"));
    // No scroll bar is needed: showProducts makes the list exactly as tall as all its rows.
    m_productList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The model is a child of the list view, so it is deleted with it.
    m_products = new ProductListModel(m_productList);
    m_productList->setModel(m_products);
    m_productList->setItemDelegate(new ProductDelegate(m_productList));
    // Each switch is sent when moved. The list is as tall as its rows, so held
    // it still shows every product.
    OfflineGuard::guard(m_productList);
    m_productsStack->addWidget(m_productList);
    column->addWidget(m_productsHolder);
    connect(m_productList, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) {
        // The activated row's index goes straight to toggleProduct, which ignores rows outside the
        // model.
        toggleProduct(index.row());
    });
    column->addWidget(new Divider(Qt::Horizontal, m_card));

    // The store address: click opens, press-and-hold copies.
    m_urlHolder = new QWidget(m_card);
    auto *urlLayout = new QVBoxLayout(m_urlHolder);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    urlLayout->setSpacing(2);
    // A heading row with no value widget; the address itself sits in the link below it.
    urlLayout->addWidget(store::settingRow(QStringLiteral("link"), QStringLiteral("Store URL"), nullptr, m_urlHolder));
    // Starts with empty text and address; redraw fills both with setLink.
    m_link = new StoreLink(QString(), QString(), QStringLiteral("Store URL copied to clipboard"), m_urlHolder);
    m_link->setObjectName(QStringLiteral("storeLink"));
    urlLayout->addWidget(m_link);
    m_notConfigured = plainLabel(QStringLiteral("Not configured"), TextStyle{14, QFont::Normal, theme.textMuted},
                                 m_urlHolder, QStringLiteral("storeUrlNotConfigured"));
    urlLayout->addWidget(m_notConfigured);
    column->addWidget(m_urlHolder);

    // 9 and 10. Preview and the web panel.
    auto *preview = new TextButton(QStringLiteral("Preview Store"), m_card);
    preview->setIconName(QStringLiteral("open_in_new"));
    preview->setObjectName(QStringLiteral("previewStore"));
    m_preview = preview;
    column->addWidget(m_preview, 0, Qt::AlignLeft);
    connect(m_preview, &QAbstractButton::clicked, this, [] {
        // Reads the record at click time, so the button follows later changes; with no record or
        // no address the click does nothing.
        if (const auto settings = heldSettings(); settings && settings->hasStoreUrl())
            store::openBackendAddress(settings->fullStoreUrl());
    });
    auto *full = new TextButton(QStringLiteral("Full Store Settings"), m_card);
    full->setIconName(QStringLiteral("settings"));
    full->setObjectName(QStringLiteral("fullStoreSettings"));
    m_fullSettings = full;
    column->addWidget(m_fullSettings, 0, Qt::AlignLeft);
    // The button's busy state stops a second click from starting another fetch (see
    // openAutoLogin).
    connect(m_fullSettings, &QAbstractButton::clicked, this, [this] { openAutoLogin(this); });
    column->addWidget(plainLabel(QStringLiteral("Colors, Logo, Domain, Emails & more"),
                                 TextStyle{12, QFont::Normal, theme.textMuted}, m_card));

    // Hidden until redraw sees a save in progress.
    m_busyLayer->hide();
    watch(storeSettingsProvider, this, [this] { redraw(); });
    // Called with firstShow before the first redraw, so a record already held sets the slider at
    // once; redraw's own call then finds the slider taken and leaves it.
    takeMarginFromRecord(true);
    redraw();
    m_offers = ProductsNotifier::create();
    // Connected before load() so every state change during loading reaches showProducts, which
    // first shows the spinner for the initial state.
    connect(m_offers.get(), &StateHolder::changed, this, [this] { showProducts(); });
    showProducts();
    m_offers->load();
}

StoreSettingsCard::~StoreSettingsCard() = default;

void StoreSettingsCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the layer over the card as the card grows or shrinks.
    m_busyLayer->setGeometry(m_card->geometry());
}

bool StoreSettingsCard::eventFilter(QObject *watched, QEvent *event)
{
    // Space switches the focused product, as it does a switch.
    if (watched == m_productList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_productList->currentIndex().isValid()) {
        toggleProduct(m_productList->currentIndex().row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StoreSettingsCard::setSliderValue(double value)
{
    // The flag makes the valueChanged handler return early, so this move neither sends a margin
    // nor marks the slider as taken.
    m_sliderValue = value;
    m_settingSlider = true;
    m_slider->setRealValue(value);
    m_settingSlider = false;
}

void StoreSettingsCard::takeMarginFromRecord(bool firstShow)
{
    const auto settings = heldSettings();
    // A missing record or a margin below 20 (an unset 0, say) leaves the slider where it is; a
    // margin above 200, such as 250, is clamped to 200.
    if (!settings || settings->profitMargin() < marginMin)
        return;
    const double margin = qBound(marginMin, double(settings->profitMargin()), marginMax);
    if (firstShow) {
        // Moved only when off by more than one point: a record of 50.6 under a slider at 50 leaves
        // it at 50. The slider counts as taken either way.
        if (std::abs(margin - m_sliderValue) > 1)
            setSliderValue(margin);
        m_sliderTaken = true;
        return;
    }
    // A card shown before its record arrived takes the first margin that
    // comes; once the slider holds a value, only the user moves it (so a drag
    // down to 20 stays at 20).
    if (!m_sliderTaken && m_sliderValue == marginMin) {
        setSliderValue(margin);
        m_sliderTaken = true;
    }
}

void StoreSettingsCard::redraw()
{
    // The margin and busy layer are set even without a record; the rest of the widgets keep what
    // they last showed until one arrives.
    const StoreSettingsState &state = holder().state();
    takeMarginFromRecord(false);
    m_marginText->setText(percentText(m_sliderValue));
    m_busyLayer->setVisible(state.isSaving);
    if (state.isSaving) {
        m_busyLayer->setGeometry(m_card->geometry());
        // Raised above its sibling widgets so it covers them and takes the clicks while saving.
        m_busyLayer->raise();
    }
    if (!state.settings)
        return;
    const StoreSettings &s = *state.settings;
    // Elided to the label's 220 px cap; the tool tip and the row's value text get the full name.
    m_name->setText(m_name->fontMetrics().elidedText(s.storeName(), Qt::ElideRight, m_name->maximumWidth()));
    setPlainToolTip(m_name, s.storeName());
    m_nameRow->setValueText(s.storeName());
    m_currency->setText(s.currency());
    m_currencyRow->setValueText(s.currency());
    m_storefront->setChecked(s.storefrontActive());
    // The switch works when stripeConnected() is true or the storefront is already active, so an
    // active store can still be switched off. Neither true: switch disabled and the amber hint
    // shown.
    const bool canSwitch = s.stripeConnected() || s.storefrontActive();
    m_storefront->setEnabled(canSwitch);
    m_storefrontHint->setVisible(!canSwitch);
    m_chat->setChecked(s.supportChatEnabled());
    const QString url = s.storeUrl();
    // An empty address hides the link and shows "Not configured" in its place.
    m_link->setVisible(!url.isEmpty());
    m_link->setLink(url, s.fullStoreUrl());
    m_notConfigured->setVisible(url.isEmpty());
    m_preview->setVisible(s.hasStoreUrl());
}

void StoreSettingsCard::commitMargin()
{
    // The slider's real value rounded to a whole percent: 37.6 is sent as 38.
    const qint64 margin = std::lround(m_sliderValue);
    sendMargin(this, margin);
}

void StoreSettingsCard::showProducts()
{
    // The model takes the products and pending set before the page is chosen, whatever the status.
    const ProductsState &state = m_offers->state();
    m_products->show(state.products, state.pending);
    // Fixed heights per page: 40 px for the spinner, 32 px for the empty label, and the list's own
    // height otherwise.
    if (state.status == LoadingStatus::initial || state.status == LoadingStatus::loading) {
        m_productsStack->setCurrentIndex(0);
        m_productsHolder->setFixedHeight(40);
        return;
    }
    if (m_products->rowCount() == 0) {
        m_productsStack->setCurrentIndex(1);
        m_productsHolder->setFixedHeight(32);
        return;
    }
    // Every product at once, inside the page's own scrolling.
    int rowsHeight = 0;
    for (int row = 0; row < m_products->rowCount(); ++row)
        rowsHeight += m_productList->sizeHintForRow(row);
    // frameWidth is added twice for the top and bottom frame: three rows of 48 px with a 1 px
    // frame give 146 px.
    m_productList->setFixedHeight(rowsHeight + 2 * m_productList->frameWidth());
    m_productsStack->setCurrentIndex(2);
    m_productsHolder->setFixedHeight(m_productList->height());
}

void StoreSettingsCard::toggleProduct(int row)
{
    if (row < 0 || row >= m_products->count())
        return;
    // The request asks for the opposite of the row's current state; the notifier's task is passed
    // to sendProduct to await.
    const Product &product = m_products->at(row);
    sendProduct(this, m_offers->setActive(product.key, !product.active));
}

QCoro::Task<void> StoreSettingsCard::sendProduct(QPointer<StoreSettingsCard> self,
                                                 QCoro::Task<std::optional<QString>> sending)
{
    const std::optional<QString> failure = co_await std::move(sending);
    // The card may be gone when the outcome comes back, so self is checked before a failure is
    // shown.
    if (self && failure)
        MessageBar::showFailure(self, *failure);
}

QCoro::Task<void> StoreSettingsCard::sendMargin(QPointer<StoreSettingsCard> self, qint64 margin)
{
    // The save starts before the first suspension; the card is only touched again after checking
    // self.
    StoreSettingsNotifier::Outcome sending = holder().updateProfitMargin(margin);
    const std::optional<QString> failure = co_await std::move(sending);
    // Success leaves the slider where the user put it.
    if (!self || !failure)
        co_return;
    // Refused: the slider goes back to the margin the store still has.
    if (const auto settings = heldSettings(); settings && settings->profitMargin() >= marginMin)
        self->setSliderValue(qBound(marginMin, double(settings->profitMargin()), marginMax));
    // The text is redone even when the record's margin is below 20 and the slider stays put.
    self->m_marginText->setText(percentText(self->m_sliderValue));
    MessageBar::showFailure(self, *failure);
}

QCoro::Task<void> StoreSettingsCard::sendSwitch(QPointer<StoreSettingsCard> self, bool storefront, bool enabled)
{
    // The switch shows the record until the backend's answer changes it.
    self->redraw();
    StoreSettingsNotifier::Outcome sending =
        storefront ? holder().toggleStorefront(enabled) : holder().toggleSupportChat(enabled);
    const std::optional<QString> failure = co_await std::move(sending);
    if (self && failure)
        MessageBar::showFailure(self, *failure);
}

namespace {

QCoro::Task<void> saveStoreName(QPointer<QWidget> card, QString name)
{
    // A free function given only a guarded QWidget pointer, used as the name dialog's save action.
    StoreSettingsNotifier::Outcome sending = holder().updateStoreName(name);
    const std::optional<QString> failure = co_await std::move(sending);
    // Failure text goes to the card only if it still exists; the save itself is sent regardless.
    if (card && failure)
        MessageBar::showFailure(card, *failure);
}

} // namespace

QCoro::Task<void> StoreSettingsCard::editStoreName(QPointer<StoreSettingsCard> self)
{
    // Without a record the dialog opens with an empty name.
    const auto settings = heldSettings();
    const QPointer<QWidget> card(self.data());
    // Worked out before the await: g++ 12 mishandles conditional operands
    // inside a co_await expression.
    const QString name = settings ? settings->storeName() : QString();
    // The save action captures only the guarded pointer, so a save made after the card is deleted
    // still sends but shows no message.
    StoreNameDialog::SaveAction save = [card](QString newName) { return saveStoreName(card, newName); };
    auto editing = StoreNameDialog::open(self.data(), name, save);
    co_await std::move(editing);
}

QCoro::Task<void> StoreSettingsCard::pickCurrency(QPointer<StoreSettingsCard> self)
{
    const auto settings = heldSettings();
    const QString current = settings ? settings->currency() : QString();
    auto picking = CurrencyPickerSheet::open(self.data(), current);
    const std::optional<Currency> chosen = co_await std::move(picking);
    // A closed picker yields no currency and nothing is sent.
    if (!chosen)
        co_return;
    // Both the code and symbol of the chosen currency are sent.
    StoreSettingsNotifier::Outcome sending = holder().updateCurrency(chosen->code, chosen->symbol);
    const std::optional<QString> failure = co_await std::move(sending);
    if (self && failure)
        MessageBar::showFailure(self, *failure);
}

QCoro::Task<void> StoreSettingsCard::openAutoLogin(QPointer<StoreSettingsCard> self)
{
    // While a fetch is running the button is busy and further clicks return at once.
    if (self->m_fullSettings->isBusy())
        co_return;
    self->m_fullSettings->setBusy(true);
    // The address is asked for the "branding" page of the web panel.
    QCoro::Task<Attempted<QString>> fetching = holder().panelAddress(QStringLiteral("branding"));
    const Attempted<QString> address = co_await std::move(fetching);
    // If the card was deleted during the fetch, nothing more is done, not even clearing the busy
    // state.
    if (!self)
        co_return;
    self->m_fullSettings->setBusy(false);
    // A failure is shown; an empty address is neither shown nor opened.
    if (!address)
        MessageBar::showFailure(self, address.failure);
    else if (!address.value->isEmpty())
        store::openBackendAddress(*address.value);
}

} // namespace quorvane
