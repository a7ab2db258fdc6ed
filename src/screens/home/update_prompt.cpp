/*
 * Shows a two-button dialog that names the offered version and the running version, and turns the
 * answer into a bool. The dialog is parented to the context widget and dismissed if that widget is
 * destroyed while it is open.
 */
#include "screens/home/update_prompt.h"

#include "components/dialog.h"

#include <QPointer>
#include <QWidget>

namespace quorvane {

QCoro::Task<bool> askToUpdate(QObject *context, UpdateOffer offer)
{
    auto *widget = qobject_cast<QWidget *>(context);
    // A context that is not a widget ends the task at once with false, and shows nothing.
    if (!widget)
        co_return false;
    auto *dialog = new Dialog(widget);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    dialog->setTitle(QStringLiteral("Update Available"));
    dialog->setText(QStringLiteral("A new version (") + offer.latestVersion + QStringLiteral(") is available. You are on ")
                    + offer.runningVersion + QStringLiteral("."));
    dialog->addAnswerButton(QStringLiteral("Later"), false);
    dialog->addAnswerButton(QStringLiteral("Update Now"), true, Dialog::ButtonKind::Main);
    // An offer made to a home screen that has gone (sign-out) goes with it.
    QObject::connect(widget, &QObject::destroyed, dialog, &Dialog::dismiss);
    const QVariant answer = co_await dialog->open();
    co_return answer.toBool();
}

} // namespace quorvane
