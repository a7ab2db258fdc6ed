/*
 * Declares the D-Bus adaptor that exports a StatusNotifierItem under the
 * org.kde.StatusNotifierItem interface. Each Q_PROPERTY is a bus property read on demand through
 * its getter: some getters answer from the item, and the rest give fixed or empty values. The
 * slots are the methods the tray calls, and the item emits the signals to tell the tray which
 * property to read again.
 */
#pragma once

#include "platform/linux/status_notifier_types.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

namespace quorvane {

// Only a pointer to the item is held here, so a declaration is enough.
class StatusNotifierItem;

// The org.kde.StatusNotifierItem interface of a StatusNotifierItem, as the
// tray (the StatusNotifierHost) reads it: properties, the click methods and
// the change signals. Named as on the bus: the names are the protocol.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusNotifierItemAdaptor)
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(quorvane::SniImageList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ overlayIconName)
    Q_PROPERTY(quorvane::SniImageList OverlayIconPixmap READ overlayIconPixmap)
    Q_PROPERTY(QString AttentionIconName READ attentionIconName)
    Q_PROPERTY(quorvane::SniImageList AttentionIconPixmap READ attentionIconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ attentionMovieName)
    Q_PROPERTY(quorvane::SniToolTip ToolTip READ toolTip)

public:
    // The item becomes the adaptor's parent, which is how registerObject with ExportAdaptors finds
    // the adaptor.
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item);
    ~StatusNotifierItemAdaptor() override;

    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    // Fixed values: no window id, no theme path and no named icons. The images travel as pixmaps
    // instead.
    int windowId() const { return 0; }
    QString iconThemePath() const { return QString(); }
    QDBusObjectPath menu() const;
    bool itemIsMenu() const { return false; }
    QString iconName() const { return QString(); }
    SniImageList iconPixmap() const;
    QString overlayIconName() const { return QString(); }
    // The overlay is always an empty list, so NewOverlayIcon has nothing new to announce.
    SniImageList overlayIconPixmap() const { return {}; }
    QString attentionIconName() const { return QString(); }
    SniImageList attentionIconPixmap() const;
    QString attentionMovieName() const { return QString(); }
    SniToolTip toolTip() const;

public Q_SLOTS:
    // The click position is passed in but not used.
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    // The only change signal that carries its new value, as the status string.
    void NewStatus(const QString &status);

private:
    // Not owned: the item is the adaptor's parent, deletes it and so outlives it.
    StatusNotifierItem *m_item;
};

} // namespace quorvane
