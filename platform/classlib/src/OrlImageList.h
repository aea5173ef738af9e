// What stands behind an image list handle: the images, and who still needs them.
#pragma once

#include <classlib/CImageList.h>

#include <QColor>
#include <QIcon>
#include <QSize>

#include <vector>

struct OrlImageList {
    QSize imageSize;
    COLORREF background = CLR_NONE;
    std::vector<QIcon> images;
    bool owned = true;
    int users = 0;

    // A control starts or stops using the list; the last user of an unowned list frees it.
    static void Use(HIMAGELIST himl);
    static void Release(HIMAGELIST himl);
};
