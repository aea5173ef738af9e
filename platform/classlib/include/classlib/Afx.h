// Everything the class library offers, in one include.
#pragma once

#include <classlib/AFX_MAINTAIN_STATE2.h>
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/AFX_MSGMAP.h>
#include <classlib/CArray.h>
#include <classlib/CCmdTarget.h>
#include <classlib/CObject.h>
#include <classlib/CPoint.h>
#include <classlib/CPtrArray.h>
#include <classlib/CRect.h>
#include <classlib/CRuntimeClass.h>
#include <classlib/CSize.h>
#include <classlib/CString.h>
#include <classlib/CStringArray.h>
#include <classlib/OrlFormatArg.h>
#include <classlib/OrlModuleResources.h>
#include <classlib/Win32Api.h>
#include <classlib/WinMessages.h>
#include <classlib/WinTypes.h>
