#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quorvane {

class ButtonBase;
class ColorSwatch;
class RadioFocusGroup;
class ImagePicker;
class NetworkImage;
class SetupWizardNotifier;

// Step 1: the storefront's colours, one swatch per preset, and the logo: a
// preview, the file's name and "Upload", which asks the platform's image
// picker for a file and uploads it at once. "Continue" saves the colours.
class DesignPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignPage)

public:
    // `host` shows failures (it outlives the page); `picker` may be null.
    DesignPage(SetupWizardNotifier &wizard, ImagePicker *picker, QWidget *host);

private:
    void redraw();
    static QCoro::Task<void> pickAndUpload(QPointer<DesignPage> self, QPointer<SetupWizardNotifier> wizard,
                                           QPointer<QWidget> host, ImagePicker *picker);

    SetupWizardNotifier &m_wizard;
    ImagePicker *m_picker;
    QPointer<QWidget> m_host;
    QList<ColorSwatch *> m_swatches;
    RadioFocusGroup *m_swatchFocus = nullptr;
    QStackedWidget *m_logoPreview;
    NetworkImage *m_logoImage;
    QLabel *m_logoFileText;
    ButtonBase *m_uploadButton;
    bool m_picking = false;
};

} // namespace quorvane
