// The Go To Slide dialog on the offscreen platform: Enter chooses the selected cell, Esc cancels.
#include "player/window/GoToSlideDialog.h"
#include "player/PlayerTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumi;

namespace {

// Posting rather than sending queues the press and the release, so dialog.exec()'s own event loop
// handles them.
void pressKey(QWidget* target, int key) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// preselected goes to the dialog's constructor; keys are typed into its list; accepted and
// selected are the expected exec result and SelectedIndex.
struct DialogCase {
    int preselected;
    std::vector<int> keys;
    bool accepted;
    int selected;
};

} // namespace

TEST(GoToSlideDialog, EnterChoosesTheSelectedCellAndEscCancels) {
    const DialogCase cases[] = {
        {2, {Qt::Key_Right, Qt::Key_Return}, true, 3},
        {2, {Qt::Key_Return}, true, 2},
        {2, {Qt::Key_Right, Qt::Key_Escape}, false, 2},
        {-1, {Qt::Key_Return}, true, -1}, // nothing selected: the preselection stands
    };
    // Each case gets a fresh five-slide show and dialog, so no selection carries over.
    for (const DialogCase& c : cases) {
        auto show = test::makeShow(5);
        int painted = 0;
        player::window::CellPainter painter = [&](QPainter&, show::TSlide&, int, bool, const QRect&) {
            ++painted;
        };
        player::window::TGoToSlideForm dialog(*show, c.preselected, painter);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Go To Slide..."));
        // A zero timer fires only once exec's loop runs, so the keys reach a dialog that is
        // already shown; Enter or Esc ends exec.
        QTimer::singleShot(0, &dialog, [&] {
            for (int key : c.keys)
                pressKey(dialog.list(), key);
        });
        const bool accepted = dialog.exec() == QDialog::Accepted;
        EXPECT_EQ(accepted, c.accepted) << c.preselected;
        EXPECT_EQ(dialog.SelectedIndex(), c.selected) << c.preselected;
        // Proves that the cells are drawn through the given painter.
        EXPECT_GT(painted, 0);
    }
}
