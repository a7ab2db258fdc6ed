#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace quorvane {

class HomeScreen;

// For the start-up benchmark: when QUORVANE_REPORT_TAB_SWITCHES is set, waits
// until the signed-in home screen has every tab's data, then selects the
// tabs one after the other (Clients, Support, Wallet, Store, Dashboard, twice
// round) and prints "tab-switch-ns <tab index> <round> <nanoseconds>" from
// each selection to the first frame painted with the new tab. Ends the
// process afterwards when the value is "exit". Inert otherwise.
class TabSwitchProbe final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabSwitchProbe)

public:
    static void installIfRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TabSwitchProbe(bool exitAfter, QObject *parent);

    void waitForData();
    void selectNext();
    void framePainted();

    QTimer m_poll;
    QPointer<HomeScreen> m_home;
    QPointer<QWidget> m_expected;
    QElapsedTimer m_clock;
    int m_step = 0;
    bool m_exitAfter;
};

} // namespace quorvane
