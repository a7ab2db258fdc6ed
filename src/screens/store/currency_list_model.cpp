/*
 * Turns a fixed, grouped currency table into a flat list model in which a heading row comes before
 * each group. The constructor builds the rows once from storeCurrencies(). Each Row holds either
 * heading text or an index into that table. currencyAt maps a row to its table entry, or to null
 * for headings. data, flags and rowOf all go through currencyAt, so heading rows answer only
 * display, accessible text and IsHeadingRole, and cannot be selected. The code given to the
 * constructor marks the matching currency for CurrentRole and its accessible text.
 */
#include "screens/store/currency_list_model.h"

namespace quorvane {

const QList<Currency> &storeCurrencies()
{
    // Built on the first call and shared after that. Entries of one group must stay next to each
    // other, because the constructor starts a new heading whenever the group differs from the
    // previous entry; splitting a group would give it two headings.
    static const QList<Currency> list = [] {
        const QString popular = QStringLiteral("Popular");
        const QString americas = QStringLiteral("Americas");
        const QString asia = QStringLiteral("Asia / Oceania");
        const QString middleEast = QStringLiteral("Middle East / Africa");
        return QList<Currency>{
            {popular, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("US Dollar")},
            {popular, QStringLiteral("EUR"), QStringLiteral("€"), QStringLiteral("Euro")},
            {popular, QStringLiteral("GBP"), QStringLiteral("£"), QStringLiteral("British Pound")},
            {americas, QStringLiteral("CAD"), QStringLiteral("$"), QStringLiteral("Canadian Dollar")},
            {americas, QStringLiteral("MXN"), QStringLiteral("$"), QStringLiteral("Mexican Peso")},
            {americas, QStringLiteral("BRL"), QStringLiteral("R$"), QStringLiteral("Brazilian Real")},
            {asia, QStringLiteral("AUD"), QStringLiteral("$"), QStringLiteral("Australian Dollar")},
            {asia, QStringLiteral("NZD"), QStringLiteral("$"), QStringLiteral("New Zealand Dollar")},
            {asia, QStringLiteral("JPY"), QStringLiteral("¥"), QStringLiteral("Japanese Yen")},
            {asia, QStringLiteral("CNY"), QStringLiteral("¥"), QStringLiteral("Chinese Yuan")},
            {asia, QStringLiteral("HKD"), QStringLiteral("$"), QStringLiteral("Hong Kong Dollar")},
            {asia, QStringLiteral("SGD"), QStringLiteral("$"), QStringLiteral("Singapore Dollar")},
            {asia, QStringLiteral("INR"), QStringLiteral("₹"), QStringLiteral("Indian Rupee")},
            {asia, QStringLiteral("KRW"), QStringLiteral("₩"), QStringLiteral("South Korean Won")},
            {asia, QStringLiteral("IDR"), QStringLiteral("Rp"), QStringLiteral("Indonesian Rupiah")},
            {asia, QStringLiteral("PHP"), QStringLiteral("₱"), QStringLiteral("Philippine Peso")},
            {asia, QStringLiteral("MYR"), QStringLiteral("RM"), QStringLiteral("Malaysian Ringgit")},
            {asia, QStringLiteral("THB"), QStringLiteral("฿"), QStringLiteral("Thai Baht")},
            {asia, QStringLiteral("VND"), QStringLiteral("₫"), QStringLiteral("Vietnamese Dong")},
            {middleEast, QStringLiteral("AED"), QStringLiteral("د.إ"), QStringLiteral("UAE Dirham")},
            {middleEast, QStringLiteral("SAR"), QStringLiteral("SR"), QStringLiteral("Saudi Riyal")},
            {middleEast, QStringLiteral("QAR"), QStringLiteral("QR"), QStringLiteral("Qatari Riyal")},
            {middleEast, QStringLiteral("ILS"), QStringLiteral("₪"), QStringLiteral("Israeli Shekel")},
            {middleEast, QStringLiteral("ZAR"), QStringLiteral("R"), QStringLiteral("S. African Rand")},
            {middleEast, QStringLiteral("NGN"), QStringLiteral("₦"), QStringLiteral("Nigerian Naira")},
        };
    }();
    return list;
}

CurrencyListModel::CurrencyListModel(QString currentCode, QObject *parent)
    : QAbstractListModel(parent)
    , m_current(std::move(currentCode))
{
    const QList<Currency> &all = storeCurrencies();
    QString group;
    // The table yields 4 headings and 25 currencies, 29 rows in all: POPULAR at row 0, USD, EUR
    // and GBP at rows 1 to 3, then AMERICAS at row 4.
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].group != group) {
            group = all[i].group;
            m_rows.append(Row{group.toUpper(), -1});
        }
        m_rows.append(Row{QString(), i});
    }
}

int CurrencyListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root has rows, and no row has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const Currency *CurrencyListModel::currencyAt(int row) const
{
    // Heading rows store -1 as their currency index, so they give null, just as rows out of range
    // do.
    if (row < 0 || row >= m_rows.size() || m_rows[row].currency < 0)
        return nullptr;
    return &storeCurrencies()[m_rows[row].currency];
}

int CurrencyListModel::rowOf(const QString &code) const
{
    // Linear scan over all rows; each code in the table is unique, so at most one row matches, and
    // a code not in the table gives -1.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (const Currency *c = currencyAt(row); c && c->code == code)
            return row;
    }
    return -1;
}

QVariant CurrencyListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid or have a parent, so m_rows[index.row()] below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    const Currency *c = currencyAt(index.row());
    if (!c) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.heading;
        case IsHeadingRole:
            return true;
        default:
            return {};
        }
    }
    // Exact, case-sensitive comparison; an empty current code matches no row, since every code in
    // the table is non-empty.
    const bool current = c->code == m_current;
    switch (role) {
    case Qt::DisplayRole:
        // What type-to-search matches: the code.
        return c->code;
    case Qt::AccessibleTextRole:
        // For example "EUR, Euro, selected" when EUR is the current code, and "EUR, Euro"
        // otherwise.
        return QString(c->code + QStringLiteral(", ") + c->name + (current ? QStringLiteral(", selected") : QString()));
    case IsHeadingRole:
        return false;
    case CodeRole:
        return c->code;
    case SymbolRole:
        return c->symbol;
    case NameRole:
        return c->name;
    case CurrentRole:
        return current;
    default:
        return {};
    }
}

Qt::ItemFlags CurrencyListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings lack the enabled and selectable flags, so they cannot be selected.
    if (!currencyAt(index.row()))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace quorvane
