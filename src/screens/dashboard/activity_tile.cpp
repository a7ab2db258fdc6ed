/*
 * Draws one activity entry by hand rather than with child widgets. The constructor turns the event
 * into title, subtitle, amount, icon and colour once, through the activity helpers; heightForWidth
 * and paintEvent then share titleWidth and titleLines, so the height a layout reserves and the
 * lines painted come from the same wrapping. Wrapped lines are cached at two levels: per tile by
 * tile width in m_linesByWidth, and for the whole process by title and text width in wrappedTitle.
 */
#include "screens/dashboard/activity_tile.h"

#include "screens/dashboard/activity_format.h"
#include "components/tile_painter.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {

// Outer padding, icon square size and the gap after the icon; titleWidth, heightForWidth and
// paintEvent all depend on them agreeing.
constexpr int pad = 12;
constexpr int box = 40;
constexpr int gap = 12;

QFont titleFont()
{
    return AppTheme::darkTheme().font(14, QFont::Medium);
}
QFont subtitleFont()
{
    return AppTheme::darkTheme().font(12);
}
QFont amountFont()
{
    return AppTheme::darkTheme().font(14, QFont::DemiBold);
}

// Wrapping a title shapes it word by word; the dashboard is built anew at
// every switch to it with the same titles at the same widths, so the lines
// are kept for the whole process (bounded) rather than for one tile.
QStringList wrappedTitle(const QString &title, int textWidth)
{
    static QHash<std::pair<QString, int>, QStringList> known;
    const std::pair<QString, int> key{title, textWidth};
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    // At 512 entries the whole cache is dropped rather than evicting single entries, which keeps
    // it bounded.
    if (known.size() >= 512)
        known.clear();
    return *known.insert(key, tile::textLines(title, titleFont(), textWidth, 2));
}

} // namespace

ActivityTile::ActivityTile(const ActivityEvent &event, const QString &currencyCode, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activityTile"));
    const QString label = activity::typeLabel(event.type());
    // An event without a description is titled by its type label instead.
    m_title = event.description().isEmpty() ? label : event.description();
    m_subtitle = label + QStringLiteral(" · ") + activity::formatTime(event.timestamp(), activity::now());
    m_amount = activity::formatAmount(event.amountCents(), currencyCode);
    m_icon = activity::getIcon(event.type());
    m_color = activity::getColor(event);
    setAccessibleName(m_title);
    // The amount joins the accessible description only when there is one, e.g. "Refund · 2h ago,
    // +$5.00".
    setAccessibleDescription(m_subtitle + (m_amount.isEmpty() ? QString() : QStringLiteral(", ") + m_amount));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A fixed vertical policy with height-for-width makes layouts ask heightForWidth at the real
    // width, so a two-line title gets its extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ActivityTile::titleWidth(int width) const
{
    if (m_amountWidth < 0)
        m_amountWidth = m_amount.isEmpty() ? 0 : QFontMetrics(amountFont()).horizontalAdvance(m_amount) + gap;
    // At width 400 with a 60-pixel amount this is 400 - 24 - 40 - 12 - 72 = 252; the title never
    // gets less than 40.
    return qMax(40, width - 2 * pad - box - gap - m_amountWidth);
}

const QStringList &ActivityTile::titleLines(int width) const
{
    // A layout pass asks at its size hint's width and at the real one, often
    // several times each.
    auto known = m_linesByWidth.constFind(width);
    if (known == m_linesByWidth.constEnd()) {
        // At 8 widths the cache is cleared; the returned reference stays valid only until a later
        // call inserts, so callers copy it or use it at once.
        if (m_linesByWidth.size() >= 8)
            m_linesByWidth.clear();
        known = m_linesByWidth.insert(width, wrappedTitle(m_title, titleWidth(width)));
    }
    return *known;
}

int ActivityTile::heightForWidth(int width) const
{
    // An empty title still counts as one line, matching paintEvent.
    const int titleLines = qMax(1, static_cast<int>(this->titleLines(width).size()));
    const int text = titleLines * QFontMetrics(titleFont()).height() + 2 + QFontMetrics(subtitleFont()).height();
    // With a 20-pixel title line and a 16-pixel subtitle, two lines give 58 + 24 = 82; one line
    // gives 38, raised to the 40 box, so 64.
    return qMax(box, text) + 2 * pad;
}

QSize ActivityTile::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void ActivityTile::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(shape, theme.surface);

    QColor tint = m_color;
    tint.setAlpha(38);
    const QRectF iconBox(pad, (height() - box) / 2.0, box, box);
    QPainterPath square;
    square.addRoundedRect(iconBox, 10, 10);
    p.fillPath(square, tint);
    const int iconSize = 22;
    p.drawPixmap(QPointF(iconBox.x() + (box - iconSize) / 2.0, iconBox.y() + (box - iconSize) / 2.0),
                 materialIconPixmap(m_icon, m_color, iconSize, devicePixelRatioF()));

    const int textX = pad + box + gap;
    const int textWidth = titleWidth(width());
    const QStringList lines = titleLines(width());
    const QFontMetrics tfm(titleFont());
    const QFontMetrics sfm(subtitleFont());
    const int textHeight = static_cast<int>(qMax<qsizetype>(1, lines.size())) * tfm.height() + 2 + sfm.height();
    // The title and subtitle block is centred vertically using the same total that heightForWidth
    // measured.
    int y = (height() - textHeight) / 2;
    p.setFont(titleFont());
    p.setPen(theme.onColor);
    for (const QString &line : lines) {
        p.drawText(QRect(textX, y, textWidth, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += tfm.height();
    }
    if (lines.isEmpty())
        y += tfm.height();
    y += 2;
    p.setFont(subtitleFont());
    p.setPen(theme.textSecondary);
    p.drawText(QRect(textX, y, textWidth, sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(m_subtitle, Qt::ElideRight, textWidth));

    // The amount is right-aligned inside the padding and centred on the full height; titleWidth
    // already left room for it, so it does not overlap the title.
    if (!m_amount.isEmpty()) {
        p.setFont(amountFont());
        p.setPen(m_color);
        p.drawText(QRect(0, 0, width() - pad, height()), Qt::AlignRight | Qt::AlignVCenter, m_amount);
    }
}

} // namespace quorvane
