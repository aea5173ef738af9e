// Qt keys and input state in the shapes window messages carry them.
#pragma once

#include <classlib/WinTypes.h>

#include <Qt>

namespace OrlKeys {

// The virtual-key code of a Qt key, or 0 when it has none.
WORD VirtualKey(int qtKey);
// MK_ flags for the mouse messages.
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// FSHIFT/FCONTROL/FALT as accelerator entries spell them.
BYTE AcceleratorModifiers(Qt::KeyboardModifiers modifiers);
// The modifier state of the input message being processed on this thread (GetKeyState's answer).
void SetCurrentModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers CurrentModifiers();

} // namespace OrlKeys
