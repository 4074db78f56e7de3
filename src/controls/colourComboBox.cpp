/*
 * Changes how a combo box draws both its list items and its closed face, painting each on the
 * colour at the same index in a span the caller owns. The delegate handles the list rows, and the
 * event filter takes over the box's own paint events. Both are parented to the box and are
 * destroyed with it. They keep only the span, so the colours must outlive the box.
 */
#include "controls/colourComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace glimora {
namespace {

// An item of a colour box on the colour it names, its text at the top-left corner.
class ColourItemDelegate final : public QStyledItemDelegate {
public:
    ColourItemDelegate(std::span<const gfx::Color> colours, QObject* parent)
        : QStyledItemDelegate(parent), colours_(colours) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        painter->save();
        // Rows beyond the span get no colour fill, only their text.
        if (i >= 0 && size_t(i) < colours_.size()) painter->fillRect(option.rect, colours_[size_t(i)].toQColor());
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    std::span<const gfx::Color> colours_;
};

// The closed box shows its current item as its list does.
class ColourBoxFace final : public QObject {
public:
    ColourBoxFace(std::span<const gfx::Color> colours, QComboBox* box) : QObject(box), colours_(colours) {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* box = static_cast<QComboBox*>(watched);
        QStylePainter painter(box);
        QStyleOptionComboBox option;
        // initFrom sets no current text, so the style draws only the frame and the arrow, leaving
        // the field for the colour and text drawn below.
        option.initFrom(box);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const int i = box->currentIndex();
        if (i >= 0 && size_t(i) < colours_.size()) painter.fillRect(field, colours_[size_t(i)].toQColor());
        painter.setPen(box->palette().color(QPalette::Text));
        painter.drawText(field, Qt::AlignLeft | Qt::AlignTop, box->currentText());
        // Returning true stops the box's own paint, which would otherwise draw over this face.
        return true;
    }

private:
    std::span<const gfx::Color> colours_;
};

}  // namespace

void PaintItemsInTheirColours(QComboBox& box, std::span<const gfx::Color> colours) {
    box.setItemDelegate(new ColourItemDelegate(colours, &box));
    // Parented to the box, so it lives as long as the box; no pointer to it is kept.
    new ColourBoxFace(colours, &box);
}

}  // namespace glimora
