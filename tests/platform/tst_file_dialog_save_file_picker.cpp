/*
 * Checks the save-file picker against a real QFileDialog. pickSaveFile() takes a window title, a
 * proposed file name and a name filter, and the dialog, found by its object name saveFileDialog,
 * must show all three. It must also use "csv" as its default suffix and leave overwrite
 * confirmation on. Accepting a selected path returns that path, and rejecting or closing returns
 * std::nullopt. QStandardPaths test mode keeps the dialog's folders apart from the user's own.
 */
#include "platform/linux/file_dialog_save_file_picker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;

namespace {

// Polled through QTRY_VERIFY: nullptr until the dialog has been created and made visible.
QFileDialog *openSaveDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget);
            dialog && dialog->objectName() == u"saveFileDialog" && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The dialog is answered while pickSaveFile() is suspended: had it blocked in
// a nested event loop, the test could never reach the dialog.
class TestFileDialogSaveFilePicker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Test mode points QStandardPaths at test-only locations, so the Documents folder made
        // next is not the user's real one.
        QStandardPaths::setTestModeEnabled(true);
        // Never a question about replacing a file: nothing is there yet.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }

    void dialogProposesTheName()
    {
        FileDialogSaveFilePicker picker;
        QCoro::Task<std::optional<QString>> picking = picker.pickSaveFile(
            QStringLiteral("Export Transactions"), QStringLiteral("quorvane-transactions-2025-03-31.csv"),
            QStringLiteral("CSV files (*.csv)"));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openSaveDialog()) != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Export Transactions"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("CSV files (*.csv)")});
        // The suffix matches the extension in the filter, so a name typed without one still ends
        // in .csv.
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
        // section with -1 keeps only the text after the last slash, so the proposed name is
        // compared whatever folder the dialog opened in.
        QCOMPARE(dialog->selectedFiles().value(0).section(u'/', -1),
                 QStringLiteral("quorvane-transactions-2025-03-31.csv"));
        // With this option left unset, the dialog itself asks before an existing file is replaced.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->reject();
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    }

    void savingGivesThePath()
    {
        FileDialogSaveFilePicker picker;
        QCoro::Task<std::optional<QString>> picking =
            picker.pickSaveFile(QStringLiteral("Export Clients"), QStringLiteral("clients.csv"),
                                QStringLiteral("CSV files (*.csv)"));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openSaveDialog()) != nullptr);
        QPointer<QFileDialog> watched(dialog);
        // A path inside the temporary home that does not exist yet, so accepting it raises no
        // replace question.
        const QString path = m_home.filePath(QStringLiteral("mine.csv"));
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides its accept()
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::optional<QString>(path));
        // The dialog does not outlive the answer.
        QTRY_VERIFY(watched.isNull());
    }

    void closingTheDialogGivesNothing()
    {
        FileDialogSaveFilePicker picker;
        QCoro::Task<std::optional<QString>> picking =
            picker.pickSaveFile(QStringLiteral("Export"), QStringLiteral("a.csv"), QStringLiteral("CSV files (*.csv)"));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openSaveDialog()) != nullptr);
        dialog->close();
        QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    }
};

QTEST_MAIN(TestFileDialogSaveFilePicker)
#include "tst_file_dialog_save_file_picker.moc"
