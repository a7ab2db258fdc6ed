#pragma once

#include "navigation/screen.h"

class QLabel;

namespace quorvane {

class MainButton;

// Fills the home screen while the backend requires a newer version than the
// running one. It cannot be left; its one action opens the download page.
class ForceUpdateScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForceUpdateScreen)

public:
    explicit ForceUpdateScreen(QWidget *parent = nullptr);

    bool allowsBack() const override { return false; }

    // "Installed: 1.4.2   ·   Required: 1.5.0"; empty when neither version is known.
    static QString versionLine(const QString &currentVersion, const QString &minimumVersion);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();
    void openStore();

    QLabel *m_versions;
    MainButton *m_button;
};

} // namespace quorvane
