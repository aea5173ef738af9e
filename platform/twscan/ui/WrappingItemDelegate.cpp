#include "WrappingItemDelegate.h"

#include <QAbstractItemView>

namespace twscan {

WrappingItemDelegate::WrappingItemDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), m_view(view) {}

QSize WrappingItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem wrapped = option;
    // The style wraps only within a valid rectangle; its height does not matter.
    wrapped.rect = QRect(0, 0, m_view->viewport()->width(), 1);
    return QStyledItemDelegate::sizeHint(wrapped, index);
}

} // namespace twscan
