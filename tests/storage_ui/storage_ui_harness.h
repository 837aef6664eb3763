#pragma once

// What the window tests of saving, loading and the file panel share: a temporary directory made
// current for each test, the message boxes caught instead of shown, the record chooser driven
// from inside its modal loop, and the paint requests of the main window counted.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "engine/test_run.h"
#include "file_bytes.h"
#include "platform/dialogs/message_box.h"

namespace storageui {

using apptest::Control;
using apptest::TopLevel;

struct Message {
    QString text;
    QString caption;
};

// A temporary directory that is the current one while the test runs, and the messages shown.
class Scratch {
  public:
    Scratch() : previous_(QDir::currentPath()) {
        ok_ = dir_.isValid() && QDir::setCurrent(dir_.path());
        path_ = QDir::currentPath();
        SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            messages.push_back({QString::fromStdString(text), QString::fromStdString(caption)});
        });
    }
    ~Scratch() {
        SetMessageBoxHandler({});
        QDir::setCurrent(previous_);
    }
    bool Ok() const { return ok_; }
    // The directory as the program sees it (links resolved).
    const QString& Path() const { return path_; }
    QString File(const QString& name) const { return path_ + QLatin1Char('/') + name; }

    std::vector<Message> messages;

  private:
    QString previous_;
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
};

using filebytes::Bytes;
using filebytes::ReadBytes;
using filebytes::WriteBytes;

// The results a record holds.
inline QList<double> Results(const TTestRun& run) {
    QList<double> values(run.HitTimes.begin(), run.HitTimes.end());
    return values << run.Correction << run.PracticeTime;
}

// Results that differ for each seed, all exact in two decimals.
inline void SetResults(TTestRun& run, int seed) {
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = seed * 100 + n * 0.25;
    run.Correction = -seed - 0.5;
    run.PracticeTime = seed + 0.75;
}

inline TTestRun RunOf(int seed) {
    TTestRun run;
    SetResults(run, seed);
    return run;
}

// Puts text into an edit as typing would: the control notifies the change.
inline void SetEditText(QWidget* window, int id, const QString& text) {
    if (auto* edit = Control<QLineEdit>(window, id)) edit->setText(text);
}

inline QStringList ListTexts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

inline QPoint ItemPoint(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

inline void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, ItemPoint(list, row));
}

// A double click as the window system delivers it: a click, then the second press.
inline void DoubleClickRow(QListWidget* list, int row) {
    const QPoint point = ItemPoint(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

inline int RowOf(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? list->row(found.first()) : -1;
}

// Counts the paint events of a widget and keeps the region they covered.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    int count = 0;
    QRegion painted;
    void Reset() {
        count = 0;
        painted = QRegion();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

  private:
    QPointer<QWidget> widget_;
};

// The lower half of a window's client area: the results panel.
inline QRect ResultsPanel(const QWidget& window) {
    QRect r = window.rect();
    r.setTop(r.height() / 2);
    return r;
}

// What became of a run of the record chooser.
struct ChooserRun {
    bool seen = false;      // the chooser came and the script ran
    bool leftOpen = false;  // the script left it open, so it had to be closed for it
};

// Runs script once the record chooser is the active modal window. A chooser that the script has
// not ended is closed a little later, from its own modal loop, so that the test cannot hang;
// whatever ended it, the dialog is gone once the click on "Cargar" returns.
inline std::shared_ptr<ChooserRun> OnChooser(std::function<void(QWidget& chooser)> script) {
    auto run = std::make_shared<ChooserRun>();
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, run, script = std::move(script)] {
        QWidget* chooser = TopLevel(QStringLiteral("ELEGIR"));
        if (chooser && chooser->isVisible() && QApplication::activeModalWidget() == chooser) {
            poll->stop();
            run->seen = true;
            const QPointer<QWidget> guard = chooser;
            script(*chooser);
            QTimer::singleShot(200, [guard, run] {
                if (guard && guard->isVisible()) {
                    run->leftOpen = true;
                    guard->close();
                }
            });
            poll->deleteLater();
        } else if (clock->elapsed() > 60000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
    return run;
}

}  // namespace storageui
