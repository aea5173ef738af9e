// The Qt widget for each window class the system creates: plain windows, edits, buttons, statics,
// list views and tree views.
#pragma once

#include <classlib/WinMessages.h>

#include <QString>

class CWnd;
class QLabel;
class QWidget;

namespace OrlWidgetFactory {

QWidget* Create(CWnd* pWnd, const CREATESTRUCT& cs, QWidget* parent);
// A static control shows its text, or for SS_ICON the icon resource its text names.
void SetStaticContent(QLabel* label, DWORD style, const QString& text);

} // namespace OrlWidgetFactory
