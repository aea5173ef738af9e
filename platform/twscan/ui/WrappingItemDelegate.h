// Rows as tall as their text wrapped at the view's width. Item views ask the delegate for a row's
// size without telling it the width, so a wrapped row would keep the height of one unwrapped line.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace twscan {

class WrappingItemDelegate : public QStyledItemDelegate {
public:
    explicit WrappingItemDelegate(QAbstractItemView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
};

} // namespace twscan
