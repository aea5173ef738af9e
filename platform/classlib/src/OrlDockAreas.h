// The frame edges of CBRS_ALIGN_ styles as Qt's tool-bar areas.
#pragma once

#include <classlib/CControlBar.h>

#include <Qt>

inline Qt::ToolBarAreas OrlDockAreas(DWORD dwAlign) {
    Qt::ToolBarAreas areas;
    if (dwAlign & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwAlign & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwAlign & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    if (dwAlign & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    return areas;
}
