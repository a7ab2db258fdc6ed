#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class ProductListModel;
class SetupWizardNotifier;
class ThemedListView;
class ToggleSwitch;

// Step 2: the services the store offers, each with its switch, and "Select
// All"; each switch is sent when it is moved. While the list loads a progress
// circle stands in its place; an empty or failed list shows nothing there.
class ProductsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductsPage)

public:
    // `host` shows failures (it outlives the page).
    ProductsPage(SetupWizardNotifier &wizard, QWidget *host);

    ProductListModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Builds the part between the intro and the buttons for the list's state.
    void rebuildList();
    void redraw();
    void toggle(int row);

    SetupWizardNotifier &m_wizard;
    QPointer<QWidget> m_host;
    ProductListModel *m_model;
    QVBoxLayout *m_listColumn;
    QPointer<QWidget> m_listPart;
    QPointer<ToggleSwitch> m_selectAll;
    QPointer<ThemedListView> m_list;
    bool m_showsLoading = false;
};

} // namespace quorvane
