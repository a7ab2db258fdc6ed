#include "screens/palette/command_palette.h"

#include "components/themed_list_view.h"
#include "providers/clients_provider.h"
#include "providers/palette_provider.h"
#include "providers/provider_watch.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/palette/palette_delegate.h"
#include "screens/palette/palette_list_model.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

PaletteSearch &sharedSearch()
{
    static PaletteSearch search;
    return search;
}

constexpr int kSide = 16;
constexpr int kTop = 48;
constexpr int kMaxHeight = 600;
constexpr int kPageSteps = 5;

PaletteNotifier &paletteHolder()
{
    return Registry::instance().read(paletteProvider);
}

// Fills `widget` with the panel's own colour, so that a repaint of it (the
// results and the count change with every keystroke) does not repaint the
// scrim and the whole window under it.
void paintOpaque(QWidget *widget, const QColor &panelColor)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), panelColor);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The rounded box around the field, outlined in the accent: the field
// always has the keyboard while the user types.
class FieldBox final : public QWidget
{
public:
    explicit FieldBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("paletteFieldBox"));
        setFixedHeight(50);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = AppTheme::darkTheme();
        QPainter p(this);
        // Opaque (its corners in the panel's colour): what the field repaints
        // as the user types stops here, not in the window under the scrim.
        p.fillRect(rect(), theme.surface);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.primary, 2));
        p.setBrush(theme.background);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

} // namespace

CommandPalette::CommandPalette(QWidget *anyWidgetInWindow)
    : ModalOverlay(anyWidgetInWindow)
    , m_field(new QLineEdit)
    , m_count(new QLabel)
    , m_list(new ThemedListView)
    , m_model(new PaletteListModel(this))
    , m_debounce(new QTimer(this))
    , m_search(sharedSearch())
{
    setObjectName(QStringLiteral("commandPalette"));
    setKeptAfterClosing(true);
    const AppTheme theme = AppTheme::darkTheme();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(12, 12, 12, 6);
    column->setSpacing(6);

    auto *box = new FieldBox(panel());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(10);
    auto *icon = new QLabel(box);
    icon->setPixmap(materialIconPixmap(QStringLiteral("search"), theme.textMuted, 22, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Search"));
    row->addWidget(icon);
    m_field->setParent(box);
    m_field->setObjectName(QStringLiteral("paletteField"));
    m_field->setPlaceholderText(QStringLiteral("Clients, tickets, transactions, places…"));
    m_field->setAccessibleName(QStringLiteral("Find anything"));
    m_field->setAccessibleDescription(
        QStringLiteral("Type to find clients, tickets, transactions, places and actions; Up and Down choose, "
                       "Enter opens"));
    m_field->setFrame(false);
    m_field->setFont(theme.font(16));
    m_field->setMaxLength(200);
    QPalette fieldPalette = m_field->palette();
    // The box's inner colour, filled: a see-through field would repaint the
    // window under the scrim with every letter and every blink of the cursor.
    fieldPalette.setColor(QPalette::Base, theme.background);
    fieldPalette.setColor(QPalette::Text, theme.onColor);
    fieldPalette.setColor(QPalette::PlaceholderText, theme.textMuted);
    m_field->setPalette(fieldPalette);
    m_field->setAutoFillBackground(true);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    column->addWidget(box);

    m_count->setParent(panel());
    m_count->setObjectName(QStringLiteral("paletteCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setContentsMargins(6, 0, 6, 0);
    TextStyle{12, QFont::Normal, theme.textMuted}.applyTo(m_count);
    paintOpaque(m_count, theme.surface);
    column->addWidget(m_count);

    m_list->setParent(panel());
    m_list->setObjectName(QStringLiteral("paletteResults"));
    m_list->setAccessibleName(QStringLiteral("Results"));
    m_list->setItemDelegate(new PaletteDelegate(m_list));
    m_list->setModel(m_model);
    // The current result is shown selected; the field keeps the keyboard.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    // The style makes a list's viewport see-through when it polishes the
    // list, which would otherwise happen at the first show, after this.
    m_list->ensurePolished();
    // The scroll bar's place is kept (the style draws nothing while there
    // is nothing to scroll): a bar coming and going as the results grow and
    // shrink would resize the viewport, which repaints the window under the
    // whole list, and shift the rows sideways as the user types.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintOpaque(m_list, theme.surface);
    paintOpaque(m_list->verticalScrollBar(), theme.surface);
    paintOpaque(m_list->viewport(), theme.surface);
    connect(m_list, &ThemedListView::rowActivated, this, &CommandPalette::openRow);
    column->addWidget(m_list, 1);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(ClientsNotifier::searchDebounce);
    connect(m_debounce, &QTimer::timeout, this, &CommandPalette::runPendingSearch);
    connect(m_field, &QLineEdit::textChanged, this, &CommandPalette::onTextChanged);

    const auto redrawWhileOpen = [this] {
        if (m_active)
            redraw(false);
    };
    watch(paletteProvider, this, redrawWhileOpen);
    watch(ticketsProvider, this, redrawWhileOpen);
    watch(walletProvider, this, redrawWhileOpen);
    connect(this, &ModalOverlay::finished, this, [this] {
        m_active = false;
        // A search waiting for the pause in typing is for a palette no longer shown.
        m_debounce->stop();
    });
}

CommandPalette::~CommandPalette() = default;

QCoro::Task<std::optional<PaletteEntry>> CommandPalette::choose(QList<PaletteEntry> places)
{
    const bool opening = !isVisible();
    QCoro::Task<QVariant> answering = open();
    // Reset once shown (it paints in the next frame either way): a list view
    // that is hidden does not tell screen readers its rows were replaced.
    if (opening)
        reset(places);
    return answerOf(std::move(answering));
}

QCoro::Task<std::optional<PaletteEntry>> CommandPalette::answerOf(QCoro::Task<QVariant> answering)
{
    const QVariant answer = co_await std::move(answering);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.value<PaletteEntry>();
}

void CommandPalette::reset(const QList<PaletteEntry> &places)
{
    // The holders' changes below are drawn once, at the end.
    m_active = false;
    m_debounce->stop();
    m_lastQuery.clear();
    {
        const QSignalBlocker quiet(m_field);
        // setText, not clear(): it also forgets the undo history, so Ctrl+Z
        // cannot bring back what was typed in an earlier opening.
        m_field->setText(QString());
    }
    m_search.setPlaces(places);
    // Each opening starts without clients: an answer kept from an earlier
    // opening may be out of date, and its failure is not this one's.
    PaletteNotifier &holder = paletteHolder();
    holder.searchClients(QString());
    holder.loadRecent();
    m_active = true;
    redraw(true);
}

std::optional<PaletteEntry> CommandPalette::currentEntry() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->entryAt(current.row());
}

QString CommandPalette::countText(const PaletteResults &results, bool queryEmpty)
{
    const int count = results.count();
    QString text = count == 0 ? QStringLiteral("No results")
                              : QString::number(count) + (count == 1 ? QStringLiteral(" result") : QStringLiteral(" results"));
    if (queryEmpty)
        return text;
    if (results.clientSearchFailed)
        text += QStringLiteral(". Clients could not be searched");
    else if (results.clientsPending)
        text += QStringLiteral(", searching clients…");
    return text;
}

QRect CommandPalette::panelGeometry() const
{
    return {kSide, kTop, qMax(0, width() - 2 * kSide), qMax(0, qMin(kMaxHeight, height() - 2 * kTop))};
}

void CommandPalette::paintPanel(QPainter &painter, const QRect &panelRect)
{
    const AppTheme theme = AppTheme::darkTheme();
    painter.setPen(QPen(theme.line, 1));
    painter.setBrush(theme.surface);
    painter.drawRoundedRect(QRectF(panelRect).adjusted(0.5, 0.5, -0.5, -0.5), theme.sheetRadius, theme.sheetRadius);
}

void CommandPalette::onTextChanged(const QString &text)
{
    m_debounce->stop();
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        // Nothing to ask the backend; a search still running is for text no longer there.
        m_lastQuery.clear();
        paletteHolder().searchClients(QString());
    } else if (query != m_lastQuery) {
        m_debounce->start();
    }
    redraw(true);
}

void CommandPalette::runPendingSearch()
{
    m_debounce->stop();
    const QString query = m_field->text().trimmed();
    if (query == m_lastQuery)
        return;
    m_lastQuery = query;
    paletteHolder().searchClients(query);
    // The line under the field says clients are being searched until the answer.
    redraw(false);
}

void CommandPalette::prepareSearch()
{
    Registry &registry = Registry::instance();
    PaletteSearch &search = sharedSearch();
    search.setTickets(registry.read(ticketsProvider).state().tickets);
    search.setTransactions(registry.read(walletProvider).state().transactions);
}

void CommandPalette::redraw(bool queryChanged)
{
    const std::optional<PaletteEntry> before = queryChanged ? std::nullopt : currentEntry();
    prepareSearch();
    const QString text = m_field->text();
    const PaletteResults results = m_search.results(text, Registry::instance().read(paletteProvider).state());
    m_model->setResults(results);
    // The list's rows were all replaced: a screen reader's cached rows go.
    // The view says so itself only while assistive technology is active,
    // and a palette opened again keeps its accessible rows from before.
    if (QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list); list && list->tableInterface()) {
        QAccessibleTableModelChangeEvent reset(m_list, QAccessibleTableModelChangeEvent::ModelReset);
        list->tableInterface()->modelChange(&reset);
    }
    const int keep = before ? m_model->rowOf(*before) : -1;
    setCurrentRow(keep >= 0 ? keep : 0);
    const QString count = countText(results, text.trimmed().isEmpty());
    if (m_count->text() != count) {
        m_count->setText(count);
        m_list->setAccessibleDescription(count);
    }
}

void CommandPalette::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

void CommandPalette::moveCurrent(int steps)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_list->currentIndex();
    const int from = current.isValid() ? current.row() : 0;
    setCurrentRow(qBound(0, from + steps, rows - 1));
}

void CommandPalette::openRow(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    done(QVariant::fromValue(m_model->entryAt(index.row())));
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            moveCurrent(1);
            return true;
        case Qt::Key_Up:
            moveCurrent(-1);
            return true;
        case Qt::Key_PageDown:
            moveCurrent(kPageSteps);
            return true;
        case Qt::Key_PageUp:
            moveCurrent(-kPageSteps);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openRow(m_list->currentIndex());
            return true;
        default:
            break;
        }
    }
    // Typing while the list has the keyboard goes on in the field.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && !key->text().isEmpty() && key->text().front().isPrint()) {
            m_field->setFocus(Qt::OtherFocusReason);
            m_field->insert(key->text());
            return true;
        }
    }
    return ModalOverlay::eventFilter(watched, event);
}

} // namespace quorvane
