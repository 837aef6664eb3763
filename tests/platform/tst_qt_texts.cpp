/*
 * Opens a real message box and a real file-open dialog and checks that none of the texts collected
 * from them is a known English default. Both calls block until their window closes, so each test
 * first arms WhenShown, whose timer later finds the window from inside that blocking call. The
 * check passed to it copies texts and sizes into the test's local variables and closes the window.
 * The test then resumes and compares the copies, with TextsOf as the collector and EnglishIn as
 * the filter.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/qt_spanish.h"
#include "platform/dialogs/window.h"

namespace {

// Texts that Qt's own windows show when its Spanish translation is missing.
const QStringList kEnglishDefaults = {"OK",
                                      "Cancel",
                                      "Open",
                                      "Save",
                                      "Close",
                                      "Yes",
                                      "No",
                                      "Look in:",
                                      "File name:",
                                      "Files of type:",
                                      "Name",
                                      "Size",
                                      "Type",
                                      "Date Modified",
                                      "Computer",
                                      "My Computer",
                                      "Back",
                                      "Forward",
                                      "Parent Directory",
                                      "Create New Folder",
                                      "List View",
                                      "Detail View",
                                      "Sidebar",
                                      "Recent Places",
                                      "Directory:",
                                      "File",
                                      "Folder",
                                      "Drive",
                                      "Kind",
                                      "Date"};

// Takes a copy, so the caller keeps the text with its mnemonic mark: "&Open " is compared as
// "Open".
QString Plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

// Every text a window shows or tells a screen reader: captions, labels, buttons, boxes, the
// items and headers of its lists, tool tips and accessible names.
QStringList TextsOf(QWidget* window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren returns descendants without the window itself, whose own tool tip and
    // accessible name count too.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            // Rows and columns are counted under the view's root, which in a file list is the
            // folder on show; nested levels are not entered.
            const QModelIndex root = view->rootIndex();
            for (int c = 0; c < model->columnCount(root); ++c) {
                texts << model->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < model->rowCount(root); ++r)
                    texts << model->data(model->index(r, c, root)).toString();
            }
        }
        // The accessible interface can report a name that Qt derives from the widget, such as a
        // button's caption, where accessibleName() is empty.
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
            texts << a->text(QAccessible::Name) << a->text(QAccessible::Description);
        }
    }
    // A null QString equals an empty one, so this drops all blank entries, and a list that is not
    // empty proves that some text was read.
    texts.removeAll(QString());
    return texts;
}

QStringList EnglishIn(const QStringList& texts) {
    // Case-sensitive whole words: "12 Mar 2024" and "3:05 PM" match, "12 mar 2024" and "Marzo" do
    // not.
    static const QRegularExpression month(
        "\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b|\\b(AM|PM)\\b|\\bbytes\\b");
    QStringList english;
    for (const QString& text : texts) {
        const QString plain = Plain(text);
        // The default must be the whole text, in either case: "&Cancel" is reported, "Cancel all"
        // is not.
        if (kEnglishDefaults.contains(plain, Qt::CaseInsensitive) || month.match(plain).hasMatch())
            english << text;
    }
    return english;
}

// Runs check on the first application-modal window of that class once it is shown; the check
// closes it.
template <class Window>
void WhenShown(std::function<void(Window*)> check) {
    // Owned by the application, since it must outlive this call, which returns before the window
    // exists.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        // The cast gives null for no modal window or one of another class; the timer then tries
        // again 20 ms later.
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible()) return;
        // Stopped before the check, which may run the event loop itself; another tick there would
        // start the check a second time.
        timer->stop();
        // The timer is still emitting its signal here, so its deletion has to wait for the event
        // loop.
        timer->deleteLater();
        check(window);
    });
    timer->start(20);
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { UseSpanishForQt(); }

    void messageBoxIsSpanishAndAsWideAsItsCaption() {
        const QString caption = QStringLiteral("VADOV - Grabar Datos");
        QStringList texts;
        int width = 0;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            // Lets pending layout and resize events take effect before the width is read.
            QApplication::processEvents();
            texts = TextsOf(box);
            width = box->width();
            box->accept();
        });
        MessageBoxOk(nullptr, "Fichero no encontrado", caption.toStdString());
        QVERIFY(!texts.isEmpty());
        QCOMPARE(EnglishIn(texts), QStringList());
        QVERIFY2(texts.contains(QStringLiteral("&Aceptar")) || texts.contains("Aceptar"),
                 qPrintable(texts.join(" | ")));
        // The title bar holds the caption beside the frame's buttons (three of about 32 pixels).
        const int titleBar = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 96;
        // For a caption 150 pixels wide the bound is 150 + 96 = 246.
        QVERIFY2(width >= titleBar, qPrintable(QString("%1 < %2").arg(width).arg(titleBar)));
    }

    void fileDialogIsSpanishWithWholeDates() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("datos.tbl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Qt's file model writes 1500 bytes in a kilobyte unit; a very small file would be listed
        // in "bytes", a word that EnglishIn reports.
        file.write(QByteArray(1500, 'x'));
        // Closing flushes the data, so the modification time read below is the final one.
        file.close();
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        // The current directory belongs to the whole process, so it is kept here and put back
        // after the dialog.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Digits and a 24-hour clock, as in "05/03/2024 14:07", leave no month name or AM/PM for
        // EnglishIn to find.
        const QString date = QLocale(QLocale::Spanish, QLocale::Spain)
                                 .toString(QFileInfo(file).lastModified(), "dd/MM/yyyy HH:mm");

        QStringList texts;
        QString shownDate;
        bool dateWhole = false;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            auto* tree = dialog->findChild<QTreeView*>();
            // The detail view shows the dates; the listing comes from another thread.
            QMetaObject::invokeMethod(dialog, "_q_showDetailsView");
            // The wait keeps the event loop running, which the listing needs to reach the model.
            QTRY_VERIFY_WITH_TIMEOUT(tree && tree->model()->rowCount(tree->rootIndex()) > 0, 5000);
            QApplication::processEvents();
            texts = TextsOf(dialog);
            // Column 3 is the date in Qt's file model, after name, size and type.
            const QModelIndex row = tree->model()->index(0, 3, tree->rootIndex());
            shownDate = row.data().toString();
            // A section narrower than its text would show the date cut short, though the model's
            // string would still be complete.
            dateWhole =
                tree->header()->sectionSize(3) >= tree->fontMetrics().horizontalAdvance(shownDate);
            // Ends the dialog as cancelled, which lets RunFileOpenDialog return the IDCANCEL
            // expected below.
            dialog->reject();
        });
        // Names a pattern and no folder, hence the change of current directory above.
        std::string path = "*.tbl";
        QCOMPARE(RunFileOpenDialog(nullptr, path), IDCANCEL);
        QDir::setCurrent(previous);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(EnglishIn(texts), QStringList());
        // A Spanish label must be present as well, since an absence of known English defaults
        // alone would not prove the translation.
        QVERIFY2(texts.contains(QStringLiteral("Ver en:")), qPrintable(texts.join(" | ")));
        QCOMPARE(shownDate, date);
        QVERIFY(dateWhole);
    }
};

// Creates the application object before the tests run; WhenShown needs it as the parent of its
// timer.
QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
