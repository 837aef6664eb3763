// The file and directory panel of the main window on real widgets: what it shows at start,
// the enabling of "Hacer Test", moving through directories with clicks and double clicks, and
// saving into the directory entered, the list's order, links and names outside the encoding.

#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QtTest>

#include "storage_ui_harness.h"

using namespace apptest;
using namespace storageui;

namespace {

constexpr int kFileName = 100;
constexpr int kDirectoryText = 101;
constexpr int kDirectoryList = 103;
constexpr int kRunTest = 130;

// The tree each test starts in: two subdirectories (one named with a capital), one nested
// directory, and files, which the panel never lists.
bool MakeTree(const Scratch& scratch) {
    QDir dir(scratch.Path());
    return dir.mkpath(QStringLiteral("sub/inner")) && dir.mkdir(QStringLiteral("Datos")) &&
           WriteBytes(scratch.File(QStringLiteral("a.tbl")), "x\r\n") &&
           WriteBytes(scratch.File(QStringLiteral("notas.txt")), "y");
}

QString Absolute(const Scratch& scratch, const QString& relative) {
    if (relative.startsWith(QLatin1Char('/'))) return relative;
    return QDir::cleanPath(scratch.Path() + QLatin1Char('/') + relative);
}

// The directory "Directorio:" names: its text, or its tip where the text is shortened to fit.
QString DirectoryText(QWidget& main) {
    auto* text = Control<QLabel>(&main, kDirectoryText);
    if (!text) return QStringLiteral("<none>");
    return text->toolTip().isEmpty() ? text->text() : text->toolTip();
}

}  // namespace

class FilePanelTest : public QObject {
    Q_OBJECT

  private slots:
    void startState() {
        Scratch scratch;
        QVERIFY(scratch.Ok() && MakeTree(scratch));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* box = Control<QLineEdit>(&main, kFileName);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("*.tbl"));
            QCOMPARE(box->selectedText(), QStringLiteral("*.tbl"));
            QTRY_VERIFY(box->hasFocus());
            QVERIFY(Control(&main, kRunTest)->isEnabled());
            QCOMPARE(DirectoryText(main), QDir::toNativeSeparators(scratch.Path()));
            // Directories only, case kept, the root in place of drives, sorted.
            QCOMPARE(ListTexts(Control<QListWidget>(&main, kDirectoryList)),
                     (QStringList{"[-/-]", "[..]", "[Datos]", "[sub]"}));
            QCOMPARE(QDir::currentPath(), scratch.Path());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void runTestNeedsAName() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* box = Control<QLineEdit>(&main, kFileName);
            QWidget* run = Control(&main, kRunTest);
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClick(box, Qt::Key_Backspace);  // the whole text is selected
            QCOMPARE(box->text(), QString());
            QVERIFY(!run->isEnabled());
            QTest::keyClick(box, Qt::Key_X);
            QCOMPARE(box->text(), QStringLiteral("x"));
            QVERIFY(run->isEnabled());
            QTest::keyClick(box, Qt::Key_Backspace);
            QVERIFY(!run->isEnabled());
            QTest::keyClicks(box, QStringLiteral("datos.tbl"));
            QVERIFY(run->isEnabled());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void moveThroughDirectories_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("directory");  // relative to the start, or absolute
        QTest::addColumn<QStringList>("list");   // after the click; empty: not checked

        const QStringList start{"[-/-]", "[..]", "[Datos]", "[sub]"};
        QTest::newRow("click on the parent") << "[..]" << false << "../*.tbl"
                                             << "." << start;
        QTest::newRow("double click on the parent") << "[..]" << true << "*.tbl"
                                                    << ".." << QStringList();
        QTest::newRow("click on a subdirectory") << "[sub]" << false << "sub/*.tbl"
                                                 << "." << start;
        QTest::newRow("double click on a subdirectory")
            << "[sub]" << true << "*.tbl"
            << "sub" << QStringList{"[-/-]", "[..]", "[inner]"};
        QTest::newRow("click keeps the case") << "[Datos]" << false << "Datos/*.tbl"
                                              << "." << start;
        QTest::newRow("double click keeps the case") << "[Datos]" << true << "*.tbl"
                                                     << "Datos" << QStringList{"[-/-]", "[..]"};
        QTest::newRow("click on the root") << "[-/-]" << false << "/*.tbl"
                                           << "." << start;
        QTest::newRow("double click on the root") << "[-/-]" << true << "*.tbl"
                                                  << "/" << QStringList();
    }

    void moveThroughDirectories() {
        QFETCH(QString, entry);
        QFETCH(bool, doubleClick);
        QFETCH(QString, box);
        QFETCH(QString, directory);
        QFETCH(QStringList, list);
        Scratch scratch;
        QVERIFY(scratch.Ok() && MakeTree(scratch));
        const QString expected = Absolute(scratch, directory);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, kFileName);
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            // A name typed before is replaced by whatever the list gives.
            SetEditText(&main, kFileName, QStringLiteral("datos.tbl"));
            const int row = RowOf(dirs, entry);
            QVERIFY(row >= 0);
            if (doubleClick) {
                DoubleClickRow(dirs, row);
            } else {
                ClickRow(dirs, row);
            }
            QCOMPARE(edit->text(), box);
            QCOMPARE(edit->selectedText(), box);
            QCOMPARE(QDir::currentPath(), expected);
            QCOMPARE(DirectoryText(main), QDir::toNativeSeparators(expected));
            const QStringList shown = ListTexts(dirs);
            if (!list.isEmpty()) QCOMPARE(shown, list);
            // The root has no parent; every other directory has.
            QCOMPARE(shown.contains(QStringLiteral("[..]")), expected != QStringLiteral("/"));
            QVERIFY(Control(&main, kRunTest)->isEnabled());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // In and out of directories, then a relative name saved: it goes into the directory that
    // the panel entered last, and the box shows the start pattern after every listing.
    void saveIntoTheDirectoryEntered() {
        Scratch scratch;
        QVERIFY(scratch.Ok() && MakeTree(scratch));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, kFileName);
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            for (const char* entry : {"[sub]", "[inner]", "[..]"}) {
                const int row = RowOf(dirs, QString::fromLatin1(entry));
                QVERIFY2(row >= 0, entry);
                DoubleClickRow(dirs, row);
                QCOMPARE(edit->text(), QStringLiteral("*.tbl"));
            }
            QCOMPARE(QDir::currentPath(), scratch.File(QStringLiteral("sub")));
            SetEditText(&main, kFileName, QStringLiteral("x.tbl"));
            QVERIFY(Click(&main, 112));  // "Sobreescribir"
            QVERIFY(Click(&main, 131));  // "Grabar"
            QVERIFY(scratch.messages.empty());
            QVERIFY(QFile::exists(scratch.File(QStringLiteral("sub/x.tbl"))));
            QVERIFY(!QFile::exists(scratch.File(QStringLiteral("x.tbl"))));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A directory removed after it was listed cannot be entered: nothing changes, nothing is
    // reported, and the panel still enters other directories with its pattern.
    void directoryGoneSinceListed() {
        Scratch scratch;
        QVERIFY(scratch.Ok() && MakeTree(scratch));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, kFileName);
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            const QStringList before = ListTexts(dirs);
            ClickRow(dirs, RowOf(dirs, QStringLiteral("[sub]")));
            QCOMPARE(edit->text(), QStringLiteral("sub/*.tbl"));
            QVERIFY(QDir(scratch.File(QStringLiteral("sub"))).removeRecursively());
            DoubleClickRow(dirs, RowOf(dirs, QStringLiteral("[sub]")));
            QCOMPARE(edit->text(), QStringLiteral("sub/*.tbl"));
            QCOMPARE(QDir::currentPath(), scratch.Path());
            QCOMPARE(DirectoryText(main), QDir::toNativeSeparators(scratch.Path()));
            QCOMPARE(ListTexts(dirs), before);
            QVERIFY(scratch.messages.empty());

            DoubleClickRow(dirs, RowOf(dirs, QStringLiteral("[Datos]")));
            QCOMPARE(edit->text(), QStringLiteral("*.tbl"));
            QCOMPARE(QDir::currentPath(), scratch.File(QStringLiteral("Datos")));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // Leaving the list clears its selection; the box keeps the fragment the click put there,
    // ready to be edited.
    void leavingTheListClearsItsSelection() {
        Scratch scratch;
        QVERIFY(scratch.Ok() && MakeTree(scratch));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, kFileName);
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            ClickRow(dirs, RowOf(dirs, QStringLiteral("[sub]")));
            QTRY_VERIFY(dirs->hasFocus());
            QCOMPARE(dirs->selectedItems().size(), 1);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTRY_VERIFY(edit->hasFocus());
            QVERIFY(dirs->selectedItems().isEmpty());
            QCOMPARE(edit->text(), QStringLiteral("sub/*.tbl"));
            QCOMPARE(QDir::currentPath(), scratch.Path());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // Sorted as the classic list box sorts: case and accents set aside, the root and the parent
    // first. A directory named like a drive entry is a directory where there are no drives.
    void listOrderAndDriveLikeNames() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        for (const char* name : {"Zeta", "ñandú", "alpha", "Beta", "-a-", "nube"}) {
            QVERIFY(QDir(scratch.Path()).mkdir(QString::fromUtf8(name)));
        }
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, kFileName);
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            QCOMPARE(ListTexts(dirs), (QStringList{"[-/-]", "[..]", "[-a-]", "[alpha]", "[Beta]",
                                                   "[ñandú]", "[nube]", "[Zeta]"}));
            ClickRow(dirs, RowOf(dirs, QStringLiteral("[-a-]")));
            QCOMPARE(edit->text(), QStringLiteral("-a-/*.tbl"));
            DoubleClickRow(dirs, RowOf(dirs, QStringLiteral("[-a-]")));
            QCOMPARE(edit->text(), QStringLiteral("*.tbl"));
            QCOMPARE(QDir::currentPath(), scratch.File(QStringLiteral("-a-")));
            QCOMPARE(DirectoryText(main), scratch.File(QStringLiteral("-a-")));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // Through a link the panel shows the directory the program is in, and "[..]" leads to that
    // directory's parent, as shown.
    void linkEnteredAndLeft() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(QDir(scratch.Path()).mkpath(QStringLiteral("lejos/dentro/hondo")));
        QVERIFY(QFile::link(scratch.File(QStringLiteral("lejos/dentro")),
                            scratch.File(QStringLiteral("enlace"))));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            DoubleClickRow(dirs, RowOf(dirs, QStringLiteral("[enlace]")));
            const QString inside = scratch.File(QStringLiteral("lejos/dentro"));
            QCOMPARE(DirectoryText(main), inside);
            QCOMPARE(QDir::currentPath(), inside);
            QCOMPARE(ListTexts(dirs), (QStringList{"[-/-]", "[..]", "[hondo]"}));
            DoubleClickRow(dirs, RowOf(dirs, QStringLiteral("[..]")));
            QCOMPARE(DirectoryText(main), scratch.File(QStringLiteral("lejos")));
            QCOMPARE(QDir::currentPath(), scratch.File(QStringLiteral("lejos")));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A name that is not valid in the file system's encoding is listed and entered by its own
    // bytes.
    void nameOutsideTheEncoding() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QByteArray raw = QFile::encodeName(scratch.Path()) + "/mal\xFF";
        QCOMPARE(::mkdir(raw.constData(), 0755), 0);
        // Qt's own removal of the scratch folder goes by names it can decode: this folder and
        // what is saved into it are removed by their bytes.
        struct RemoveByBytes {
            QByteArray folder;
            ~RemoveByBytes() {
                ::unlink((folder + "/x.tbl").constData());
                ::rmdir(folder.constData());
            }
        } removal{raw};
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            const QStringList texts = ListTexts(dirs);
            QCOMPARE(texts.size(), 3);
            QVERIFY(texts[2].startsWith(QStringLiteral("[mal")));
            DoubleClickRow(dirs, 2);
            char here[4096];
            QVERIFY(::getcwd(here, sizeof here));
            QCOMPARE(QByteArray(here), raw);
            QCOMPARE(ListTexts(dirs), (QStringList{"[-/-]", "[..]"}));
            // A relative name is saved into that very directory.
            SetEditText(&main, kFileName, QStringLiteral("x.tbl"));
            QVERIFY(Click(&main, 112));  // "Sobreescribir"
            QVERIFY(Click(&main, 131));  // "Grabar"
            QVERIFY(scratch.messages.empty());
            struct stat st;
            QCOMPARE(::stat((raw + "/x.tbl").constData(), &st), 0);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }
};

QTEST_MAIN(FilePanelTest)
#include "tst_file_panel.moc"
