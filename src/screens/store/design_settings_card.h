#pragma once

#include "models/color_preset.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quorvane {

class CircularProgress;
class ColorSwatch;
class RadioFocusGroup;

// "Storefront Colors": one swatch per preset; a click marks it at once and
// saves the pair. One save runs at a time: clicks during a save remember only
// the latest choice, which is sent when the running save ends. A refused
// save shows why and puts the mark back on the colour the store has.
class DesignSettingsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignSettingsCard)

public:
    explicit DesignSettingsCard(QWidget *parent = nullptr);

    // The primary colour marked now: the last choice, else the store's.
    QString currentPrimary() const;
    bool isSaving() const { return m_saving; }

private:
    void choose(const ColorPreset &preset);
    void redraw();

    static QCoro::Task<void> saveColors(QPointer<DesignSettingsCard> self, ColorPreset preset);

    QList<ColorSwatch *> m_swatches;
    RadioFocusGroup *m_swatchFocus = nullptr;
    CircularProgress *m_progress;
    std::optional<QString> m_chosenPrimary;
    // The last colour the backend accepted from this card.
    std::optional<QString> m_confirmedPrimary;
    // The latest click while a save was running.
    std::optional<ColorPreset> m_pending;
    bool m_saving = false;
};

} // namespace quorvane
