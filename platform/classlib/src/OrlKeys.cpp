/*
 * Translates Qt key codes, mouse buttons and modifiers into Win32 values, and keeps one modifier
 * state per thread. The translations are stateless; the stored state is whatever
 * SetCurrentModifiers last received on the calling thread.
 */
#include "OrlKeys.h"

#include <classlib/OrlModuleResources.h>
#include <classlib/WinUser.h>

#include <utility>

namespace OrlKeys {

WORD VirtualKey(int qtKey) {
    // Qt's codes for letters and digits equal the virtual-key codes, both being the ASCII values:
    // Key_A and 'A' are 0x41.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<WORD>(qtKey);
    // Both ranges are consecutive, so the offset carries over: F5 is VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    // Return and the keypad's Enter share VK_RETURN, so the two cannot be told apart afterwards.
    static const std::pair<int, WORD> table[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
    };
    for (const auto& [key, vk] : table) {
        if (key == qtKey)
            return vk;
    }
    return 0;
}

// Alt has no MK_ flag and is dropped here, whereas AcceleratorModifiers keeps it.
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

BYTE AcceleratorModifiers(Qt::KeyboardModifiers modifiers) {
    BYTE flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= FALT;
    return flags;
}

namespace {
thread_local Qt::KeyboardModifiers t_modifiers;
}

void SetCurrentModifiers(Qt::KeyboardModifiers modifiers) {
    t_modifiers = modifiers;
}

Qt::KeyboardModifiers CurrentModifiers() {
    return t_modifiers;
}

} // namespace OrlKeys
