/*
 * Gives CStringArray its runtime class information, with CObject as the base.
 */
#include <classlib/CStringArray.h>

IMPLEMENT_DYNAMIC(CStringArray, CObject)
