/*
 * Shows one swatch per colour preset and saves the chosen primary and secondary pair through the
 * store settings provider. choose() records the choice at once, then either starts saveColors or
 * parks the preset in m_pending while a save runs. saveColors keeps sending until nothing is
 * pending, then brings m_chosenPrimary back in line with m_confirmedPrimary. redraw() places the
 * mark from currentPrimary() and shows the spinner while m_saving is set. It runs on every
 * settings change and after each change of this state.
 */
#include "screens/store/design_settings_card.h"

#include "components/card.h"
#include "components/circular_progress.h"
#include "components/color_swatch.h"
#include "components/flow_layout.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/radio_focus_group.h"
#include "providers/provider_watch.h"
#include "providers/store_settings_provider.h"
#include "screens/store/store_card_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvane {

DesignSettingsCard::DesignSettingsCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designSettingsCard"));
    Card *card = store::addSectionCard(this, QStringLiteral("Storefront Colors"));
    QHBoxLayout *heading = store::addCardHeading(card, QStringLiteral("palette"), QStringLiteral("Storefront Colors"));
    m_progress = new CircularProgress(CircularProgress::Size::Small, card);
    m_progress->setObjectName(QStringLiteral("colorsSaving"));
    m_progress->hide();
    heading->addWidget(m_progress);

    auto *grid = new QWidget(card);
    grid->setObjectName(QStringLiteral("swatches"));
    grid->setAccessibleName(QStringLiteral("Storefront Colors"));
    auto *flow = new FlowLayout(grid);
    m_swatchFocus = new RadioFocusGroup(grid);
    for (const ColorPreset &preset : colorPresets()) {
        auto *swatch = new ColorSwatch(preset, grid);
        flow->addWidget(swatch);
        m_swatches.append(swatch);
        m_swatchFocus->addChoice(swatch);
        // The preset is captured by value, so each swatch's lambda keeps its own copy.
        connect(swatch, &QAbstractButton::clicked, this, [this, preset] { choose(preset); });
        OfflineGuard::guard(swatch);
    }
    card->contentLayout()->addWidget(grid);

    // Redrawing on each settings change lets the mark follow the store while nothing has been
    // chosen here.
    watch(storeSettingsProvider, this, [this] { redraw(); });
    redraw();
}

QString DesignSettingsCard::currentPrimary() const
{
    if (m_chosenPrimary)
        return *m_chosenPrimary;
    const StoreSettingsState &state = Registry::instance().read(storeSettingsProvider).state();
    // A fixed default is used until the settings have loaded.
    return state.settings ? state.settings->primaryColor() : QStringLiteral("#111827");
}

void DesignSettingsCard::redraw()
{
    const QString current = currentPrimary();
    // Any letter case: "#0369A1" marks "Ocean". The mark fades over 200 ms.
    ColorSwatch *marked = nullptr;
    for (ColorSwatch *swatch : m_swatches) {
        swatch->setMarked(swatch->preset().primary.compare(current, Qt::CaseInsensitive) == 0, true);
        if (swatch->isMarked())
            marked = swatch;
    }
    // marked is the last swatch that matches, or nullptr when the colour matches no preset.
    m_swatchFocus->setChosen(marked);
    m_progress->setVisible(m_saving);
}

void DesignSettingsCard::choose(const ColorPreset &preset)
{
    m_chosenPrimary = preset.primary;
    if (m_saving) {
        // Sent when the running save ends; an earlier waiting click is dropped.
        m_pending = preset;
        redraw();
        return;
    }
    // The coroutine is started without being awaited. The QPointer lets it notice if the card is
    // destroyed during an await.
    saveColors(this, preset);
}

QCoro::Task<void> DesignSettingsCard::saveColors(QPointer<DesignSettingsCard> self, ColorPreset preset)
{
    self->m_saving = true;
    self->redraw();
    for (;;) {
        StoreSettingsNotifier::Outcome saving =
            Registry::instance().read(storeSettingsProvider).updateColors(preset.primary, preset.secondary);
        const std::optional<QString> failure = co_await std::move(saving);
        // If the card was destroyed while waiting, the coroutine stops before touching any member.
        if (!self)
            co_return;
        if (failure)
            MessageBar::showFailure(self, *failure);
        else
            self->m_confirmedPrimary = preset.primary;
        if (!self->m_pending)
            break;
        // The loop sends the latest pending preset next, so only one save is ever in flight.
        preset = *self->m_pending;
        self->m_pending.reset();
    }
    // After a refusal the mark goes back to what the store has.
    // (The last choice sent is the latest click, so they differ only then.)
    if (self->m_chosenPrimary != self->m_confirmedPrimary)
        self->m_chosenPrimary = self->m_confirmedPrimary;
    self->m_saving = false;
    self->redraw();
}

} // namespace quorvane
