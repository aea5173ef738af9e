// The Qt widget for each window class the system creates: plain windows, edits, buttons, statics,
// list views and tree views.
#pragma once

#include <classlib/WinMessages.h>

#include <QString>

class CWnd;
class QWidget;

namespace OrlWidgetFactory {

QWidget* Create(CWnd* pWnd, const CREATESTRUCT& cs, QWidget* parent);
// A static control's text: "&&" shows one ampersand, a single "&" marks a mnemonic and is dropped.
QString StaticText(const QString& text);

} // namespace OrlWidgetFactory
