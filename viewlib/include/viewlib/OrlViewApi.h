// What the view library exports: its view classes whole, nothing of its inner helpers.
#pragma once

#define ORLVIEW_API __attribute__((visibility("default")))
// A member of an exported class that only the library itself calls.
#define ORLVIEW_LOCAL __attribute__((visibility("hidden")))
