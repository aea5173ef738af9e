/*
 * Defines the run-time class data of CPtrArray, with CObject as base.
 */
#include <classlib/CPtrArray.h>

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
