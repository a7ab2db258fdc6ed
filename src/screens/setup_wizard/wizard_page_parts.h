#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class MainButton;

namespace wizard {

// The pieces the wizard's pages are built from, so that every page looks alike.

// A page that scrolls when it does not fit, its column centred and at most
// `maxWidth` wide: the scroll area fills `page`.
struct PageFrame
{
    QScrollArea *scroll;
    QWidget *content;
    QVBoxLayout *column;
};
PageFrame pageFrame(int maxWidth, QWidget *page);

// A step's page: its title and the sentence under it, then `gapAfter`.
PageFrame stepPage(QWidget *page, const QString &heading, const QString &intro, int gapAfter);

// Shows the failure a wizard operation hands back in a red message bar over
// `host` (the wizard screen, which outlives the page that asked), if it is
// still there by then.
QCoro::Task<void> showFailure(QPointer<QWidget> host, QCoro::Task<std::optional<QString>> outcome);

// "Back" and "Continue" side by side close a step; the page's spare height
// goes below them. Returns "Continue".
MainButton *addStepButtons(const PageFrame &frame, const std::function<void()> &onBack,
                           const std::function<void()> &onNext);

QLabel *title(const QString &content, QWidget *parent);
QLabel *subtitle(const QString &content, QWidget *parent);
QLabel *fieldLabel(const QString &content, QWidget *parent);
QLabel *icon(const QString &name, const QColor &color, int size, QWidget *parent);
// A small rounded tile with an icon in it (logo placeholders).
QLabel *iconTile(const QString &iconName, int size, QWidget *parent);
MainButton *mainButton(const QString &label, const QString &iconName, const QString &name, QWidget *parent);

// A tinted, rounded box behind a few lines (the draft-mode panel, the price example).
class TintedPanel final : public QWidget
{
public:
    TintedPanel(const QColor &tint, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
};

} // namespace wizard

} // namespace quorvane
