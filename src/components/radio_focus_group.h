#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvane {

// Makes a row of one-of-many choices (chips, swatches) one Tab stop, as a
// radio group is: Tab enters the row at the chosen choice (the first when
// none is chosen), the arrow keys move the focus within the row (wrapping;
// Home and End go to the ends), and Space or Enter picks as the choice
// itself does. Moving the focus picks nothing. A click still focuses any
// choice.
class RadioFocusGroup final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioFocusGroup)

public:
    explicit RadioFocusGroup(QObject *parent = nullptr);

    void addChoice(QWidget *choice);
    void clear();
    // The choice Tab enters at; nullptr when none is chosen.
    void setChosen(QWidget *choice);
    // The one choice that Tab reaches now.
    QWidget *tabStop() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeStop(QWidget *stop);
    QWidget *restingStop() const;
    bool holdsFocus() const;

    QList<QPointer<QWidget>> m_choices;
    QPointer<QWidget> m_chosen;
};

} // namespace quorvane
