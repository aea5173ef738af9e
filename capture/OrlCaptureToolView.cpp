/*
 * Gives the framework a view class it can create by name, handling no messages and drawing
 * nothing.
 */
#include "OrlCaptureToolView.h"

IMPLEMENT_DYNCREATE(COrlCaptureToolView, CView)

BEGIN_MESSAGE_MAP(COrlCaptureToolView, CView)
END_MESSAGE_MAP()

COrlCaptureToolView::COrlCaptureToolView() = default;

COrlCaptureToolView::~COrlCaptureToolView() = default;

void COrlCaptureToolView::OnDraw(CDC*) {}
