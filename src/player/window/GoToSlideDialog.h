#pragma once
// The Go To Slide dialog (TGoToSlideForm): one row of slide cells that scrolls sideways, "&Go" and
// "Cancel"; Enter chooses the selected cell, Esc cancels.
#include "player/window/PlayerWindow.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace lumi::show {
class TSlideShow;
}

namespace lumi::player::window {

class TGoToSlideForm final : public QDialog {
public:
    // `selectedIndex` -1: no preselection.
    TGoToSlideForm(show::TSlideShow& show, int selectedIndex, CellPainter cellPainter,
                   QWidget* parent = nullptr);

    int SelectedIndex() const { return m_selectedIndex; }
    QListWidget* list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormResize();
    void BitBtn1Click();

    show::TSlideShow& m_show;
    int m_selectedIndex;
    int m_cellWidth = 76;
    int m_thumbHeight = 60;
    int m_itemHeight = 0;
    QListWidget* m_list;
    QPushButton* m_go;
    QPushButton* m_cancel;
};

} // namespace lumi::player::window
