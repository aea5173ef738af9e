// Icons of the modules' resources as Qt icons. An icon handle stays valid for the whole run, as a
// shared icon of the system does.
#pragma once

#include <classlib/WinTypes.h>

#include <QIcon>
#include <QPixmap>

struct HICON__ {
    QIcon icon;
};

namespace OrlIconLoader {

// The icon resource `id` along the resource search order, or null when there is none.
HICON Load(UINT id);
// The icon at the system's standard icon size (32 x 32); a null pixmap when absent.
QPixmap Pixmap(UINT id);
QIcon IconOf(HICON hIcon);

} // namespace OrlIconLoader
