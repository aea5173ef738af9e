// A test switch: a station slowed in one step, to show what happens meanwhile. `variable` names an
// environment variable holding the pause in milliseconds; unset, there is no pause.
#pragma once

void TestPause(const char* variable);
