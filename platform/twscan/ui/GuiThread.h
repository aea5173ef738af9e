// Dialogs may only be shown by a widget application on its own thread.
#pragma once

namespace twscan {

bool onGuiThread();

} // namespace twscan
