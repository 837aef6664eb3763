// "Grabar" on real widgets: the mode buttons, the key box and the file name box as the examiner
// uses them; every failed save reported in its message box, with the run state and the files
// left as they were; and names whose full path is longer than the name box.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QClipboard>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include "storage/io_error_text.h"
#include "storage/results_format.h"
#include "storage_ui_harness.h"

using namespace apptest;
using namespace storageui;

namespace {

constexpr int kFileName = 100;
constexpr int kDirectoryList = 103;
constexpr int kAppend = 111;
constexpr int kOverwrite = 112;
constexpr int kSave = 131;
constexpr int kKey = 132;

const QString kCaption = QStringLiteral("VADOV - Grabar Datos");

void Save(QWidget& main, const QString& name, bool append) {
    SetEditText(&main, kFileName, name);
    QVERIFY(Click(&main, append ? kAppend : kOverwrite));
    QVERIFY(Control<QAbstractButton>(&main, append ? kAppend : kOverwrite)->isChecked());
    QVERIFY(Click(&main, kSave));
}

QString KeyText(QWidget& main) { return Control<QLineEdit>(&main, kKey)->text(); }

QByteArray Record(const QString& key) {
    return Bytes(FormatRecord(key.toStdString(), TestRun, RecordLayout::Full));
}

// Every file below a directory with its contents.
QMap<QString, QByteArray> Files(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isDir() ? QByteArray("<dir>") : ReadBytes(path));
    }
    return files;
}

}  // namespace

class SaveResultsTest : public QObject {
    Q_OBJECT

  private slots:
    void failedSave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("message");

        const QString notFound = QString::fromStdString(IoErrorText(2));
        const QString noPath = QString::fromStdString(IoErrorText(3));
        const QString denied = QString::fromStdString(IoErrorText(5));
        QCOMPARE(notFound, QStringLiteral("Fichero no encontrado"));
        QCOMPARE(noPath, QStringLiteral("Trayectoria no encontrada"));
        QCOMPARE(denied, QStringLiteral("Error número    5"));

        QTest::newRow("append to a missing file") << "nuevo.tbl" << true << notFound;
        QTest::newRow("append in a missing directory") << "falta/nuevo.tbl" << true << noPath;
        QTest::newRow("overwrite in a missing directory") << "falta/nuevo.tbl" << false << noPath;
        QTest::newRow("a file as a directory") << "viejo.tbl/nuevo.tbl" << false << noPath;
        QTest::newRow("append to a directory") << "dir" << true << denied;
        QTest::newRow("overwrite a directory") << "dir" << false << denied;
        // A device is no results file: refused before anything is written to it. The device
        // is a node of the test's own, so that no system device can be replaced.
        QTest::newRow("overwrite a full device") << "lleno" << false << denied;
        QTest::newRow("append to a full device") << "lleno" << true << denied;
        QTest::newRow("append to a pipe") << "tubo.tbl" << true << denied;
        QTest::newRow("overwrite a pipe") << "tubo.tbl" << false << denied;
    }

    // Each failure is reported once, in its box; nothing on disk and nothing of the run state
    // changes, and the next save works.
    void failedSave() {
        QFETCH(QString, name);
        QFETCH(bool, append);
        QFETCH(QString, message);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(QDir(scratch.Path()).mkdir(QStringLiteral("dir")));
        QCOMPARE(::mkfifo(qPrintable(scratch.File(QStringLiteral("tubo.tbl"))), 0644), 0);
        QVERIFY(WriteBytes(scratch.File(QStringLiteral("viejo.tbl")), "antes\t1,00\r\n"));
        const QByteArray device = QFile::encodeName(scratch.File(QStringLiteral("lleno")));
        if (name == QStringLiteral("lleno") &&
            ::mknod(device.constData(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
            QSKIP("device nodes can be made only by root");
        }
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 4);
            const TTestRun before = TestRun;
            const QMap<QString, QByteArray> files = Files(scratch.Path());

            Save(main, name, append);
            QCOMPARE(scratch.messages.size(), std::size_t{1});
            QCOMPARE(scratch.messages[0].text, message);
            QCOMPARE(scratch.messages[0].caption, kCaption);
            QCOMPARE(Results(TestRun), Results(before));
            QCOMPARE(Files(scratch.Path()), files);
            struct stat st {};
            if (name == QStringLiteral("lleno"))
                QVERIFY(::lstat(device.constData(), &st) == 0 && S_ISCHR(st.st_mode));

            Save(main, QStringLiteral("bien.tbl"), false);
            QCOMPARE(scratch.messages.size(), std::size_t{1});
            QCOMPARE(ReadBytes(scratch.File(QStringLiteral("bien.tbl"))), Record(KeyText(main)));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // "Sobreescribir" leaves the record as the only line, "Añadir" adds lines after it, and
    // neither changes the run state or says anything.
    void overwriteThenAppend() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        QVERIFY(WriteBytes(path, "viejo\t1,00\r\notro\t2,00\r\n"));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 1);
            const QByteArray first = Record(KeyText(main));
            Save(main, QStringLiteral("datos.tbl"), false);
            QCOMPARE(ReadBytes(path), first);
            Save(main, QStringLiteral("datos.tbl"), true);
            QCOMPARE(ReadBytes(path), first + first);

            SetResults(TestRun, 2);
            const TTestRun before = TestRun;
            SetEditText(&main, kKey, QStringLiteral("Ana"));
            QVERIFY(Click(&main, kSave));  // the mode stays "Añadir"
            QCOMPARE(ReadBytes(path), first + first + Record(QStringLiteral("Ana")));
            QCOMPARE(Results(TestRun), Results(before));
            QVERIFY(scratch.messages.empty());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void keyAsPasted_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("cut to 19 characters")
            << "abcdefghijklmnopqrstuvwxyz" << QByteArray("abcdefghijklmnopqrs");
        QTest::newRow("19 accented characters")
            << QString(21, QChar(0xF1)) << QByteArray(19, '\xF1');
        QTest::newRow("accents in Windows-1252") << QStringLiteral("José Ñandú €")
                                                 << QByteArray(
                                                        "Jos\xE9 \xD1"
                                                        "and\xFA \x80");
        QTest::newRow("a character Windows-1252 lacks")
            << QStringLiteral("Ωmega") << QByteArray("?mega");
        QTest::newRow("a TAB") << "a\tb" << QByteArray("a b");
        QTest::newRow("a TAB at the end of what is kept")
            << "abcdefghijklmnopqr\tz" << QByteArray("abcdefghijklmnopqr ");
        QTest::newRow("empty") << "" << QByteArray();
    }

    // The key as the examiner puts it into the key box with the clipboard.
    void keyAsPasted() {
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 5);
            auto* box = Control<QLineEdit>(&main, kKey);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            box->selectAll();
            if (key.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Backspace);
            } else {
                QApplication::clipboard()->setText(key);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            }
            QCOMPARE(box->text(), key);
            Save(main, QStringLiteral("claves.tbl"), false);
            QVERIFY(scratch.messages.empty());
            // The record with an empty key begins with the TAB after it.
            QCOMPARE(ReadBytes(scratch.File(QStringLiteral("claves.tbl"))),
                     written + Record(QString()));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A name that fits the box but whose full path is longer than 79 characters saves into that
    // very path, and nothing is written anywhere else.
    void pathLongerThanTheBox() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString directories = QStringLiteral("directorio-de-resultados/sesiones-de-marzo");
        const QString name = directories + QStringLiteral("/paciente-numero-1.tbl");
        const QString path = scratch.File(name);
        QVERIFY(name.size() <= 79);
        QVERIFY(path.size() > 79);
        QVERIFY(QDir(scratch.Path()).mkpath(directories));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp& app, QWidget& main) {
            SetResults(TestRun, 6);
            Save(main, name, false);
            Save(main, name, true);
            QVERIFY(scratch.messages.empty());
            const QByteArray record = Record(KeyText(main));
            QCOMPARE(ReadBytes(path), record + record);
            auto& window = dynamic_cast<TMainWindow&>(*app.MainWindow());
            QCOMPARE(QString::fromStdString(window.Panel().PathText), path);
            const QMap<QString, QByteArray> files = Files(scratch.Path());
            QCOMPARE(files.size(), 3);  // the two directories and the file
            QVERIFY(files.contains(path));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A name longer than the box's 79 characters, however it comes into the box: the box keeps
    // the first 79 and "Grabar" says so and writes nothing, since they name another file. Once
    // the examiner changes the name, it saves under the name the box shows.
    void nameCutAtTheBoxLimit_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("length");
        for (const char* how : {"typed", "pasted", "composed"}) {
            for (int length : {79, 80, 86}) {
                QTest::addRow("%s, %d characters", how, length) << QString(how) << length;
            }
        }
    }
    void nameCutAtTheBoxLimit() {
        QFETCH(QString, how);
        QFETCH(int, length);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString prefix = QStringLiteral("resultados-de-la-consulta-");
        const QString name =
            prefix + QString(length - prefix.size() - 4, QLatin1Char('x')) + QStringLiteral(".tbl");
        QCOMPARE(name.size(), length);
        const bool cut = length > 79;
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 3);
            auto* box = Control<QLineEdit>(&main, kFileName);
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(box->selectedText(), QStringLiteral("*.tbl"));  // replaced by what comes
            if (how == "typed") {
                QTest::keyClicks(box, name);
            } else if (how == "pasted") {
                QApplication::clipboard()->setText(name);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else {
                QInputMethodEvent composed;
                composed.setCommitString(name);
                QCoreApplication::sendEvent(box, &composed);
            }
            QCOMPARE(box->text(), name.left(79));
            QVERIFY(Click(&main, kOverwrite));
            QVERIFY(Click(&main, kSave));
            const QByteArray record = Record(KeyText(main));
            if (!cut) {
                QVERIFY(scratch.messages.empty());
                QCOMPARE(ReadBytes(scratch.File(name)), record);
                ran = true;
                return;
            }
            QCOMPARE(scratch.messages.size(), std::size_t{1});
            QCOMPARE(scratch.messages[0].caption, kCaption);
            QCOMPARE(scratch.messages[0].text, QString::fromStdString(NameCutText(79)));
            QVERIFY(Files(scratch.Path()).isEmpty());
            // The examiner shortens the name: it is the name the box shows, saved as it is.
            QTest::keyClick(box, Qt::Key_Backspace);
            QVERIFY(Click(&main, kSave));
            QCOMPARE(scratch.messages.size(), std::size_t{1});
            QCOMPARE(ReadBytes(scratch.File(name.left(78))), record);
            QCOMPARE(Files(scratch.Path()).size(), 1);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A directory's name that the list puts into the box longer than the box takes: the same
    // notice, and nothing is written.
    void nameCutFromTheDirectoryList() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString directory = QString(76, QLatin1Char('d'));
        QVERIFY(QDir(scratch.Path()).mkdir(directory));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* dirs = Control<QListWidget>(&main, kDirectoryList);
            const int row = RowOf(dirs, "[" + directory + "]");
            QVERIFY(row >= 0);
            ClickRow(dirs, row);
            QCOMPARE(Control<QLineEdit>(&main, kFileName)->text(),
                     (directory + QStringLiteral("/*.tbl")).left(79));
            QVERIFY(Click(&main, kSave));
            QCOMPARE(scratch.messages.size(), std::size_t{1});
            QCOMPARE(scratch.messages[0].text, QString::fromStdString(NameCutText(79)));
            QCOMPARE(Files(scratch.Path()).size(), 1);  // the directory alone
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // "Grabar" while another program holds the file's lock for a second and a half: the main
    // window goes on painting and shows the busy cursor while the save waits, and once the
    // lock is free the record is saved behind the other's text and the cursor is as before.
    void windowPaintsWhileASaveWaits() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        QVERIFY(WriteBytes(path, "antes\t1,00\r\n"));
        QProcess other;
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            // The other program takes the lock once the window is up, however long that took;
            // the wait is timed from before it takes the lock.
            QElapsedTimer clock;
            clock.start();
            other.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, "1500", "otro\t5,00"});
            QVERIFY(other.waitForReadyRead(5000));
            QCOMPARE(other.readLine(), QByteArray("locked\n"));
            SetResults(TestRun, 2);
            PaintCounter counter(&main);
            bool busyCursor = false;
            int paintsWhileWaiting = -1;
            bool otherStillHolds = false;
            QTimer::singleShot(500, &main, [&] {
                const QCursor* cursor = QApplication::overrideCursor();
                busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
                counter.Reset();
                main.update();
            });
            QTimer::singleShot(800, &main, [&] {
                paintsWhileWaiting = counter.count;
                otherStillHolds = other.state() == QProcess::Running;
            });
            Save(main, QStringLiteral("datos.tbl"), true);
            const qint64 waited = clock.elapsed();
            QVERIFY2(waited >= 900, qPrintable(QString::number(waited)));
            QVERIFY(otherStillHolds);
            QVERIFY(busyCursor);
            QVERIFY2(paintsWhileWaiting > 0, qPrintable(QString::number(paintsWhileWaiting)));
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            QVERIFY(scratch.messages.empty());
            QCOMPARE(ReadBytes(path), "antes\t1,00\r\notro\t5,00\r\n" + Record(KeyText(main)));
            ran = true;
        });
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // The main window's Close while a save waits for another program's lock: the save goes on
    // to its end and the record is saved; the Close is held back until then, and then ends the
    // program as a Close does.
    void closeWhileASaveWaits() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        QVERIFY(WriteBytes(path, "antes\t1,00\r\n"));
        QProcess other;
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            // The other program takes the lock once the window is up, however long that took.
            other.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, "1000"});
            QVERIFY(other.waitForReadyRead(5000));
            QCOMPARE(other.readLine(), QByteArray("locked\n"));
            SetResults(TestRun, 3);
            const QByteArray record = Record(KeyText(main));
            bool visibleAfterClose = false;
            QTimer::singleShot(300, &main, [&] {
                main.close();
                visibleAfterClose = main.isVisible();
            });
            Save(main, QStringLiteral("datos.tbl"), true);
            QVERIFY(visibleAfterClose);
            QVERIFY(main.isVisible());
            QVERIFY(scratch.messages.empty());
            QCOMPARE(ReadBytes(path), "antes\t1,00\r\n" + record);
            const QPointer<QWidget> window(&main);
            QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), 5000);
            ran = true;
        });
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(10000));
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }
};

QTEST_MAIN(SaveResultsTest)
#include "tst_save_results.moc"
