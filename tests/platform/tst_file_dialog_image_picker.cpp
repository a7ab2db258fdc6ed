/*
 * Checks the image picker against a real QFileDialog. Each case calls pickImage(), which returns a
 * QCoro task at once, then polls the top-level widgets until the dialog named imagePickerDialog is
 * visible. The case answers the dialog by accepting, rejecting or closing it, then waits for the
 * task's result. Accepting gives the selected path; rejecting or closing gives std::nullopt. The
 * accept and reject cases also hold the dialog in a QPointer to see it deleted once the answer is
 * in.
 */
#include "platform/linux/file_dialog_image_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;

namespace {

// Returns nullptr until the picker's dialog exists and is visible, so callers wrap it in
// QTRY_VERIFY, which keeps the event loop turning and retries until the dialog shows up.
QFileDialog *openPickerDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget);
            dialog && dialog->objectName() == u"imagePickerDialog" && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The dialog is answered while pickImage() is suspended: had it blocked in a
// nested event loop, the test could never reach the dialog.
class TestFileDialogImagePicker : public QObject
{
    Q_OBJECT

private:
    // Holds the image file; QTemporaryDir removes the directory and its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_imagePath;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The dialog is in ExistingFile mode, so a real PNG is written here for
        // choosingAFileGivesItsPath to select.
        m_imagePath = m_dir.filePath(QStringLiteral("logo.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(m_imagePath));
    }

    void dialogOffersImages()
    {
        FileDialogImagePicker picker;
        QCoro::Task<std::optional<QString>> picking = picker.pickImage();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPickerDialog()) != nullptr);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.svg)")});
        dialog->reject();
        // waitFor runs the event loop until the moved-in task finishes, then yields its result.
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    }

    void choosingAFileGivesItsPath()
    {
        FileDialogImagePicker picker;
        QCoro::Task<std::optional<QString>> picking = picker.pickImage();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPickerDialog()) != nullptr);
        // The QPointer turns null once the dialog is deleted, which is how the check after the
        // answer sees it gone.
        QPointer<QFileDialog> watched(dialog);
        dialog->selectFile(m_imagePath);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides its accept()
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::optional<QString>(m_imagePath));
        // The dialog does not outlive the answer.
        QTRY_VERIFY(watched.isNull());
    }

    void cancellingGivesNothing()
    {
        FileDialogImagePicker picker;
        QCoro::Task<std::optional<QString>> picking = picker.pickImage();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPickerDialog()) != nullptr);
        QPointer<QFileDialog> watched(dialog);
        dialog->reject();
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
        QTRY_VERIFY(watched.isNull());
    }

    void closingTheDialogGivesNothing()
    {
        FileDialogImagePicker picker;
        QCoro::Task<std::optional<QString>> picking = picker.pickImage();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPickerDialog()) != nullptr);
        dialog->close();
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    }
};

QTEST_MAIN(TestFileDialogImagePicker)
#include "tst_file_dialog_image_picker.moc"
