/*
 * Shows every slide of the show as one fixed-size cell in a single sideways-scrolling row and
 * returns the slide the user picks. The constructor fills the list from the show's Slides, hands
 * painting to CellDelegate, preselects the given index, then calls FormResize. FormResize sizes
 * the cells from the thumbnail height and the font, and places the list and buttons by hand;
 * resizeEvent repeats that layout later. Go, Enter (Go is the default button) or a double click
 * store the selected row and accept, while Cancel rejects. The caller reads SelectedIndex after an
 * accepted exec.
 */
#include "player/window/GoToSlideDialog.h"

#include "show/SlideShow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace lumi::player::window {

namespace {

// Each item keeps the slide's object pointer under this role; the delegate paints by row and does
// not read it.
constexpr int kSlideRole = Qt::UserRole + 1;

// Paints each cell by its row index and reports one fixed size for every item, which the list's
// uniform item sizes rely on; FormResize replaces that size through setCell.
class CellDelegate final : public QStyledItemDelegate {
public:
    CellDelegate(show::TSlideShow& show, CellPainter painter, QSize cell, QObject* parent)
        : QStyledItemDelegate(parent), m_show(show), m_painter(std::move(painter)), m_cell(cell) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        // Cells come from slide(i), so a row past the show's slide count is left unpainted.
        if (i < 0 || i >= m_show.count())
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // save/restore keeps the brush and pen set here from carrying over to the next cell.
        p->save();
        // The list prepares the painter: its brush fills the cell, its pen draws the text.
        p->setBrush(selected ? option.palette.highlight() : option.palette.button());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.buttonText().color());
        // An empty std::function means no cell painter was passed.
        if (m_painter) {
            m_painter(*p, *m_show.slide(i), i, selected, option.rect);
        } else {
            // Without a cell painter: the stored thumbnail and the slide number.
            p->fillRect(option.rect, p->brush());
            QImage thumbnail;
            m_show.slide(i)->GetThumbnail(thumbnail);
            // The thumbnail is centred across the cell, 8 pixels below its top: a 60-wide image in
            // a 76-wide cell at x 0 starts at x 8.
            if (!thumbnail.isNull())
                p->drawImage(QPoint(option.rect.left() + (option.rect.width() - thumbnail.width()) / 2,
                                    option.rect.top() + 8),
                             thumbnail);
            p->setPen(selected ? option.palette.highlightedText().color()
                               : option.palette.buttonText().color());
            // Numbers are 1-based (row 0 shows "1"), bottom-centred, 2 pixels in from each side
            // and 4 above the bottom.
            p->drawText(option.rect.adjusted(2, 0, -2, -4), Qt::AlignHCenter | Qt::AlignBottom,
                        QString::number(i + 1));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_cell; }
    void setCell(QSize cell) { m_cell = cell; }

private:
    show::TSlideShow& m_show;
    CellPainter m_painter;
    QSize m_cell;
};

} // namespace

TGoToSlideForm::TGoToSlideForm(show::TSlideShow& show, int selectedIndex, CellPainter cellPainter,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_show(show), m_selectedIndex(selectedIndex), m_list(new QListWidget(this)),
      m_go(new QPushButton(QStringLiteral("&Go"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Go To Slide..."));
    // FormShow: the cells follow the show's thumbnail size.
    m_cellWidth = show.ThumbnailSize + 16;
    m_thumbHeight = show.ThumbnailSize;
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setBackgroundRole(QPalette::Button);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    m_list->setFont(font);
    // One item per Slides entry, in order, so a row number is also a slide index.
    for (const auto& entry : show.Slides) {
        auto* item = new QListWidgetItem(entry.Text, m_list);
        item->setData(kSlideRole, QVariant::fromValue<void*>(entry.Object));
    }
    m_list->setItemDelegate(new CellDelegate(show, std::move(cellPainter), QSize(m_cellWidth, 100), m_list));
    // An out-of-range index such as -1 leaves no current row, so m_selectedIndex stays as passed
    // unless the user picks a cell.
    if (selectedIndex >= 0 && selectedIndex < m_list->count()) {
        m_list->setCurrentRow(selectedIndex);
        m_list->scrollToItem(m_list->item(selectedIndex));
    }
    m_go->setDefault(true);
    connect(m_go, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
    resize(592, 191);
    // This first layout also sets m_itemHeight to a non-zero value, which lets resizeEvent lay the
    // dialog out again from now on.
    FormResize();
}

void TGoToSlideForm::FormResize() {
    const int h = QFontMetrics(m_list->font()).height();
    // Thumbnail plus two text lines plus 26: a 60-pixel thumbnail and a 14-pixel font line give 60
    // + 28 + 26 = 114.
    m_itemHeight = m_thumbHeight + 2 * h + 26;
    static_cast<CellDelegate*>(m_list->itemDelegate())->setCell(QSize(m_cellWidth, m_itemHeight));
    // Tall enough for one row of cells, the always-shown horizontal scroll bar and the frame above
    // and below.
    const int listHeight =
        m_itemHeight + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_list->frameWidth();
    // The list starts 10 pixels from the left edge and stops 12 short of the right.
    m_list->setGeometry(10, 8, width() - 12 - 10, listHeight);
    const int top = m_list->y() + listHeight + 8;
    const QSize button = m_go->sizeHint().expandedTo(QSize(75, 25));
    // Both buttons take Go's size hint, at least 75 by 25; Cancel sits against the right margin
    // and Go 8 pixels to its left.
    m_cancel->setGeometry(width() - 10 - button.width(), top, button.width(), button.height());
    m_go->setGeometry(m_cancel->x() - 8 - button.width(), top, button.width(), button.height());
    // Only the height is fixed, so widening the dialog shows more cells.
    setFixedHeight(top + button.height() + 6);
}

void TGoToSlideForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Skipped until the constructor's FormResize has run, because the layout needs the delegate
    // and the buttons in place.
    if (m_itemHeight)
        FormResize();
}

void TGoToSlideForm::BitBtn1Click() {
    // With nothing selected the preselection stands.
    if (m_list->currentRow() >= 0 && m_list->currentItem() && m_list->currentItem()->isSelected())
        m_selectedIndex = m_list->currentRow();
    accept();
}

} // namespace lumi::player::window
