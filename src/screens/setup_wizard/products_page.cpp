/*
 * Builds the products step: a title frame, a slot widget whose layout holds one replaceable part,
 * and the step buttons. rebuildList throws the part away and builds a new one whenever the loading
 * state flips or the product count changes; otherwise redraw only refreshes the model and the
 * Select All switch. The part shows a spinner while loading, stays empty with no products, and
 * otherwise holds a Select All card and a list sized to its rows. Clicking a row, activating it or
 * pressing Space calls toggle, which asks the products notifier to flip that product and shows any
 * failure on the host.
 */
#include "screens/setup_wizard/products_page.h"

#include "components/card.h"
#include "components/circular_progress.h"
#include "components/offline_guard.h"
#include "components/product_list_model.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/product_row_delegate.h"
#include "screens/setup_wizard/wizard_page_parts.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

using namespace wizard;

namespace {

// The initial status counts as loading too, so the spinner shows before any request has answered.
bool isLoading(const ProductsState &state)
{
    return state.status == LoadingStatus::initial || state.status == LoadingStatus::loading;
}

} // namespace

ProductsPage::ProductsPage(SetupWizardNotifier &wizard, QWidget *host)
    : QWidget(host)
    , m_wizard(wizard)
    , m_host(host)
    , m_model(new ProductListModel(this))
{
    setObjectName(QStringLiteral("productsPage"));
    const PageFrame frame = stepPage(this, QStringLiteral("Select Products"),
                                     QStringLiteral("Choose which services to offer on your storefront."), 24);
    // The slot keeps the part's place in the page column stable; rebuilds only change what is
    // inside it.
    auto *slot = new QWidget(frame.content);
    m_listColumn = new QVBoxLayout(slot);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    frame.column->addWidget(slot);
    // "Continue" needs no product switched on.
    addStepButtons(
        frame, [&wizard] { wizard.back(); }, [&wizard] { wizard.nextFromProducts(); });

    // Only the products state is watched here; changes elsewhere in the wizard do not redraw this
    // page.
    connect(&wizard.products(), &StateHolder::changed, this, &ProductsPage::redraw);
    // rebuildList runs first, so redraw can then set the Select All switch on a list that already
    // exists.
    rebuildList();
    redraw();
}

void ProductsPage::rebuildList()
{
    const ProductsState &state = m_wizard.products().state();
    // The old part is taken out of the layout and hidden at once, but deleted later. A child of it
    // that is still running its own signal handler is therefore not destroyed under it.
    if (m_listPart) {
        m_listColumn->removeWidget(m_listPart);
        m_listPart->hide();
        m_listPart->deleteLater();
    }
    // Remembers which kind of part was built; redraw compares it to decide whether to rebuild.
    m_showsLoading = isLoading(state);
    auto *part = new QWidget;
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listPart = part;
    m_listColumn->addWidget(part);
    // The model is filled before the early returns below, so its count always matches the state,
    // even while the spinner or the empty part is shown.
    m_model->show(state.products, state.pending);
    if (m_showsLoading) {
        auto *progress = new CircularProgress(part);
        progress->setObjectName(QStringLiteral("productsLoading"));
        column->addWidget(progress, 0, Qt::AlignHCenter);
        column->addSpacing(24);
        return;
    }
    if (state.products.isEmpty())
        return;
    const AppTheme theme = AppTheme::darkTheme();
    auto *selectAllCard = new Card(part);
    selectAllCard->setObjectName(QStringLiteral("selectAllCard"));
    auto *selectRow = new QHBoxLayout;
    selectRow->addWidget(wrappedLabel(QStringLiteral("Select All"), TextStyle{15, QFont::DemiBold, theme.onColor},
                                      selectAllCard));
    selectRow->addStretch(1);
    auto *selectAll = new ToggleSwitch(QStringLiteral("Select All"), selectAllCard);
    selectAll->setObjectName(QStringLiteral("selectAllSwitch"));
    selectAll->setCheckable(true);
    connect(selectAll, &ToggleSwitch::clicked, this,
            [this](bool checked) { showFailure(m_host, m_wizard.products().setAllActive(checked)); });
    selectRow->addWidget(selectAll);
    // Each switch is sent when moved: held while the backend is out of reach.
    OfflineGuard::guard(selectAll, [this] {
        // The callback checks m_selectAll before use and applies the same rule as redraw: enabled
        // only while no row is pending.
        if (m_selectAll)
            m_selectAll->setEnabled(!m_model->anyPending());
    });
    selectAllCard->contentLayout()->addLayout(selectRow);
    column->addWidget(selectAllCard);
    column->addSpacing(8);
    m_selectAll = selectAll;

    auto *list = new ThemedListView(part);
    list->setObjectName(QStringLiteral("productList"));
    list->setAccessibleName(QStringLiteral("Products"));
    list->setModel(m_model);
    list->setItemDelegate(new ProductRowDelegate(list));
    // The page scrolls, not the list: it is as tall as its rows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list is exactly as tall as its rows, plus 2 pixels. For example, 5 products give 5 × 56
    // + 2 = 282 pixels.
    list->setFixedHeight(m_model->count() * ProductRowDelegate::height + 2);
    connect(list, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) { toggle(index.row()); });
    // Space switches the focused row too, as it does a switch.
    list->installEventFilter(this);
    OfflineGuard::guard(list);
    column->addWidget(list);
    column->addSpacing(16);
    m_list = list;
}

void ProductsPage::redraw()
{
    const ProductsState &state = m_wizard.products().state();
    // For example, loading finishing with 6 products changes both the loading flag and the count,
    // so a new part with the card and list replaces the spinner.
    if (isLoading(state) != m_showsLoading || state.products.size() != m_model->count()) {
        rebuildList();
    } else {
        m_model->show(state.products, state.pending);
    }
    if (m_selectAll) {
        // Checked only when there is at least one row and all are active; all_of on an empty model
        // would otherwise give true.
        m_selectAll->setChecked(m_model->count() > 0 && m_model->allActive());
        // Disabled while any row waits for the backend, so a bulk change cannot overlap a single
        // one.
        m_selectAll->setEnabled(!m_model->anyPending());
    }
}

void ProductsPage::toggle(int row)
{
    if (row < 0 || row >= m_model->count())
        return;
    const Product &product = m_model->at(row);
    // Asks for the opposite of the row's current value, found by its key. The model shows the
    // change once the products state changes and redraw runs.
    showFailure(m_host, m_wizard.products().setActive(product.key, !product.active));
}

bool ProductsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Space on a list with a valid current row toggles that row and consumes the key; every other
    // event goes on to the base filter.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
        toggle(m_list->currentIndex().row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
