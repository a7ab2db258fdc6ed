#pragma once

#include "models/client.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The rows of the clients tab, in the order the backend listed them.
class ClientListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientListModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        EmailRole,
        ServicesTextRole,
        CreatedTextRole,
        AvatarLetterRole,
        // "client_name_" and the client's id: the key the row's name shares
        // with the title of the client's detail screen.
        NameKeyRole,
    };

    explicit ClientListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the rows when they differ from the ones shown.
    void setClients(const QList<Client> &clients);
    const Client &at(int row) const { return m_rows.at(row); }

    // The avatar's letter: the name's first character upper-cased, "?" for no name.
    static QString avatarLetter(const QString &name);
    static QString servicesText(qint64 count) { return QString::number(count) + QStringLiteral(" services"); }
    static QString nameKey(qint64 clientId) { return QStringLiteral("client_name_") + QString::number(clientId); }

private:
    QList<Client> m_rows;
};

} // namespace quorvane
