#pragma once

#include <QWidget>

class QLineEdit;

namespace quorvane {

class IconButton;

// The clients tab's search box: a search icon at its start, the hint
// "Search clients and services..." while empty, and a clear button (a cross)
// at its end while it holds any text. The clear button and Escape in a
// non-empty field both ask for clearing; the owner decides what that means.
class ClientSearchField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientSearchField)

public:
    explicit ClientSearchField(QWidget *parent = nullptr);

    QString text() const;
    // Empties the field without asking anyone.
    void clear();
    QLineEdit *lineEdit() const { return m_edit; }
    IconButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString &text);
    void clearRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    IconButton *m_clear;
};

} // namespace quorvane
