#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace quorvane {

// A currency the storefront can use: the ISO 4217 code sent to the backend,
// the symbol sent with it, and the name shown under the code.
struct Currency
{
    QString group;
    QString code;
    QString symbol;
    QString name;
};

// The fixed list of currencies a store can pick, in four groups in the
// order they are shown. Several share a symbol ("$", "¥").
const QList<Currency> &storeCurrencies();

// The picker's rows: each group's heading (its name in capitals), then its
// currencies; the row whose code equals the current code (exactly) carries
// the check mark. Headings cannot be chosen.
class CurrencyListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurrencyListModel)

public:
    enum Role { IsHeadingRole = Qt::UserRole + 1, CodeRole, SymbolRole, NameRole, CurrentRole };

    explicit CurrencyListModel(QString currentCode, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The currency of a row; nullptr for a heading.
    const Currency *currencyAt(int row) const;
    // The row of a code; -1 when the list has none.
    int rowOf(const QString &code) const;

private:
    struct Row
    {
        QString heading;
        int currency = -1;
    };
    QList<Row> m_rows;
    QString m_current;
};

} // namespace quorvane
