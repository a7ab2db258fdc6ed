/*
 * Exposes a flat list of clients as a Qt item model. m_rows holds the clients, and data answers
 * each role with either a raw field or text derived from it. roleNames adds string names for the
 * custom roles next to the base roles. setClients replaces the rows with a full model reset, but
 * only when the new list differs from the current one.
 */
#include "screens/clients/client_list_model.h"

#include "theme/date_formats.h"

namespace quorvane {

ClientListModel::ClientListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ClientListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ClientListModel::avatarLetter(const QString &name)
{
    // An empty name gets "?" as its avatar letter.
    if (name.isEmpty())
        return QStringLiteral("?");
    // A letter outside the basic plane is two UTF-16 units; keep them together.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Upper-cases the one or two UTF-16 units together.
    return name.left(length).toUpper();
}

QVariant ClientListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and any index whose parent is not the root.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Client &client = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Joins name, email, services and date into one sentence. An empty name reads as "Unnamed
        // client" here, while NameRole still returns the empty name.
        return QStringList{client.name().isEmpty() ? QStringLiteral("Unnamed client") : client.name(), client.email(),
                           servicesText(client.activeServicesCount()),
                           QStringLiteral("added ") + formatMediumDate(client.createdAt())}
            .join(QStringLiteral(", "));
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Opens the client's details");
    case IdRole:
        return client.id();
    case NameRole:
        return client.name();
    case EmailRole:
        return client.email();
    case ServicesTextRole:
        return servicesText(client.activeServicesCount());
    case CreatedTextRole:
        return formatMediumDate(client.createdAt());
    case AvatarLetterRole:
        return avatarLetter(client.name());
    case NameKeyRole:
        return nameKey(client.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientListModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as display, reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "clientId");
    names.insert(NameRole, "name");
    names.insert(EmailRole, "email");
    names.insert(ServicesTextRole, "servicesText");
    names.insert(CreatedTextRole, "createdText");
    names.insert(AvatarLetterRole, "avatarLetter");
    names.insert(NameKeyRole, "nameKey");
    return names;
}

void ClientListModel::setClients(const QList<Client> &clients)
{
    // An equal list returns early, so attached views are not made to rebuild for nothing.
    if (clients == m_rows)
        return;
    beginResetModel();
    m_rows = clients;
    endResetModel();
}

} // namespace quorvane
