#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvane {

class ButtonBase;
class Card;
class StoreLink;
class TextField;

// The store's address: the current one as a link, the sub-domain under the
// platform's storefront domain, a custom domain of the reseller's own, and,
// after a custom domain is saved, the DNS record to create. The two fields
// are filled once from the first record; each is checked before it is sent
// and saved on its own.
class DomainSettingsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DomainSettingsCard)

public:
    explicit DomainSettingsCard(QWidget *parent = nullptr);

    // "Host: " shows the saved domain up to its first dot.
    static QString dnsHost(const QString &domain);

private:
    void redraw();
    void updatePreview();

    static QCoro::Task<void> saveSubdomain(QPointer<DomainSettingsCard> self);
    static QCoro::Task<void> saveCustomDomain(QPointer<DomainSettingsCard> self);

    Card *m_card;
    QWidget *m_urlBox;
    StoreLink *m_link;
    TextField *m_subdomainField;
    ButtonBase *m_saveSubdomain;
    QLabel *m_preview;
    TextField *m_customField;
    ButtonBase *m_saveCustom;
    QWidget *m_dnsPanel;
    QLabel *m_dnsHost;
    QLabel *m_dnsTarget;
    QString m_cnameTarget;
    // The custom domain the DNS panel is about: the one that was saved.
    QString m_savedCustomDomain;
    bool m_filledFromSettings = false;
};

} // namespace quorvane
