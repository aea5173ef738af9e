// Message maps: per-class static entry tables chained to the base class's map.
//
// An entry holds a thunk made from a captureless lambda that decodes wParam/lParam the way Win32
// packs them and calls the class's handler by its unqualified name. The lambdas live in an explicit
// specialisation of OrlMessageMapBuilder, which the class befriends, so that protected handlers can
// be named and `ThisClass` is in scope; the class itself gains only the members MFC gives it.
// A handler named with a base-class qualification (CWinApp::OnFileNew) must be public in that base,
// since a friend of the derived class may not name the base's protected members that way.
#pragma once

#include <classlib/WinMessages.h>
#include <classlib/WinTypes.h>

// Incomplete types are enough for the declarations here. A source file that expands the macros
// needs the full definitions its thunks touch: CWnd and CDC for FromHandle, and the class with its
// bases for the cast from CCmdTarget.
class CCmdTarget;
class CDC;
class CWnd;
class CScrollBar;

// What a message carries to its handler's thunk; pExtra is what OnCmdMsg was given.
struct OrlMessageCall {
    // The thunks below decode wParam and lParam; none of them reads message or pExtra.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    void* pExtra;
};

using OrlMessageThunk = LRESULT (*)(CCmdTarget*, OrlMessageCall&);

// The macros fill this by position, so the order of the fields must match their braces. A window
// message leaves nCode, nID and nLastID zero; a command entry gives the code and a range of ids,
// where a single id is both ends.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    OrlMessageThunk pfn;
};

// The base map is reached through a function, not a stored pointer, so a search can go from a
// class's own table to its base's and so on upwards.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The entry of one table that handles (message, code, id), or null; the table ends with pfn == null.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

// Declared without a body: each BEGIN_MESSAGE_MAP supplies the specialisation for its class, so a
// class can have one map in the program.
template <class> struct OrlMessageMapBuilder;

// Goes in the class body and leaves the access at protected, so members declared after it need
// their own access label. GetMessageMap is virtual so that a call through a base pointer yields
// the map of the object's own class. messageMap is protected because the map function of a derived
// class takes its address.
#define DECLARE_MESSAGE_MAP()                                                                                \
private:                                                                                                     \
    template <class> friend struct OrlMessageMapBuilder;                                                     \
    static const AFX_MSGMAP_ENTRY* const _messageEntries;                                                    \
                                                                                                             \
protected:                                                                                                   \
    static const AFX_MSGMAP messageMap;                                                                      \
    static const AFX_MSGMAP* _GetBaseMessageMap();                                                           \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Use it at global scope, where OrlMessageMapBuilder is declared and can be specialised. It ends
// inside the open initialiser of entries, so only entry macros may follow until END_MESSAGE_MAP.
// As entries is a static member of the specialisation, the lambdas in its initialiser see
// ThisClass and share the friend access. baseClass must have a messageMap of its own or an
// inherited one.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    template <> struct OrlMessageMapBuilder<theClass> {                                                      \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[];                                                             \
    };                                                                                                       \
    const AFX_MSGMAP* theClass::_GetBaseMessageMap() {                                                       \
        return &baseClass::messageMap;                                                                       \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return &theClass::messageMap;                                                                        \
    }                                                                                                        \
    const AFX_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,                                  \
                                             OrlMessageMapBuilder<theClass>::entries};                       \
    const AFX_MSGMAP_ENTRY* const theClass::_messageEntries = OrlMessageMapBuilder<theClass>::entries;       \
    const AFX_MSGMAP_ENTRY OrlMessageMapBuilder<theClass>::entries[] = {

// Each entry macro ends in a comma, so the terminator can follow directly, and a map without
// entries still has this one element. Without it a search would run past the end of the table.
#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr }                                                                                  \
    }                                                                                                        \
    ;

// The lambda must stay captureless to convert to OrlMessageThunk, so a body works from self and
// orlCall alone. The cast is unchecked: the target must really be a ThisClass, which holds when
// the map was found through that object. The two void casts quiet unused-name warnings for bodies
// that ignore one of them. Being variadic lets a body contain commas outside parentheses.
#define ORL_MSG_THUNK(...)                                                                                   \
    [](CCmdTarget* orlTarget, OrlMessageCall& orlCall) -> LRESULT {                                          \
        auto* self = static_cast<ThisClass*>(orlTarget);                                                     \
        (void)self;                                                                                          \
        (void)orlCall;                                                                                       \
        __VA_ARGS__                                                                                          \
    }

// For messages told apart by their number alone; code and ids stay zero. The body must return an
// LRESULT on its own.
#define ORL_WM_ENTRY(message, ...) {message, 0, 0, 0, ORL_MSG_THUNK(__VA_ARGS__)},

// Works only inside a thunk, as it names orlCall. The coordinates are signed: a low word of 0xFFFB
// gives x = -5, where LOWORD would give 65531. Negative values occur when the mouse is captured
// and leaves the client area to the left or top.
#define ORL_POINT_ARG CPoint(GET_X_LPARAM(orlCall.lParam), GET_Y_LPARAM(orlCall.lParam))

// The handler's result is passed on because it decides: -1 from WM_CREATE makes the window's
// creation fail.
#define ON_WM_CREATE()                                                                                       \
    ORL_WM_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(orlCall.lParam));)
#define ON_WM_DESTROY() ORL_WM_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
// The new client width is in the low word and the height in the high word: lParam 0x02580320 calls
// OnSize with 800 and 600.
#define ON_WM_SIZE()                                                                                         \
    ORL_WM_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(orlCall.wParam), LOWORD(orlCall.lParam),            \
                                       HIWORD(orlCall.lParam));                                              \
                 return 0;)
// wParam is the window that loses the focus, and it can be null.
#define ON_WM_SETFOCUS()                                                                                     \
    ORL_WM_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(orlCall.wParam)));    \
                 return 0;)
// The result goes back to the sender: nonzero says the background has been erased, zero leaves it
// to be erased in painting.
#define ON_WM_ERASEBKGND()                                                                                   \
    ORL_WM_ENTRY(WM_ERASEBKGND,                                                                              \
                 return self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(orlCall.wParam)));)
#define ON_WM_PAINT() ORL_WM_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_CLOSE() ORL_WM_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
// wParam holds the MK_ flags of the keys and buttons that are down; the point is in client
// coordinates.
#define ON_WM_LBUTTONDOWN()                                                                                  \
    ORL_WM_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(orlCall.wParam), ORL_POINT_ARG);      \
                 return 0;)
#define ON_WM_LBUTTONUP()                                                                                    \
    ORL_WM_ENTRY(WM_LBUTTONUP, self->OnLButtonUp(static_cast<UINT>(orlCall.wParam), ORL_POINT_ARG); return 0;)
#define ON_WM_MOUSEMOVE()                                                                                    \
    ORL_WM_ENTRY(WM_MOUSEMOVE, self->OnMouseMove(static_cast<UINT>(orlCall.wParam), ORL_POINT_ARG); return 0;)
// wParam is nonzero when the application is being activated; lParam is the id of the thread that
// owns the other window.
#define ON_WM_ACTIVATEAPP()                                                                                  \
    ORL_WM_ENTRY(WM_ACTIVATEAPP,                                                                             \
                 self->OnActivateApp(static_cast<BOOL>(orlCall.wParam), static_cast<DWORD>(orlCall.lParam)); \
                 return 0;)
// wParam is the character, the low word of lParam the repeat count and the high word the scan code
// and key flags: 0x001E0001 gives 1 and 0x1E.
#define ON_WM_CHAR()                                                                                         \
    ORL_WM_ENTRY(WM_CHAR, self->OnChar(static_cast<UINT>(orlCall.wParam), LOWORD(orlCall.lParam),            \
                                       HIWORD(orlCall.lParam));                                              \
                 return 0;)
// As Win32 sends them: code and thumb position in wParam, the scroll-bar control (or null for a
// window's own scroll bar) in lParam. CScrollBar adds nothing to CWnd's layout, so the window
// object found for the handle is passed as MFC does.
#define ORL_SCROLL_ENTRY(message, handler)                                                                   \
    ORL_WM_ENTRY(message, self->handler(LOWORD(orlCall.wParam), HIWORD(orlCall.wParam),                      \
                                        orlCall.lParam ? reinterpret_cast<CScrollBar*>(CWnd::FromHandle(     \
                                                             reinterpret_cast<HWND>(orlCall.lParam)))        \
                                                       : nullptr);                                           \
                 return 0;)
// The thumb position has 16 bits here, so a handler for a longer range has to ask the scroll bar
// for its position instead of using the argument.
#define ON_WM_VSCROLL() ORL_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() ORL_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)

// memberFxn is pasted after `self->`, so it is a bare or base-qualified name without an ampersand.
// The handler takes no arguments and its result, if it has one, is dropped.
#define ON_COMMAND(id, memberFxn)                                                                            \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id),             \
            ORL_MSG_THUNK(self->memberFxn(); return 0;)                                                      \
    }                                                                                                        \
    ,
// Both ends belong to the range, and id must not be greater than idLast. The handler gets the id
// that was sent, from the low word of wParam: with a range of 200 to 209, a command 203 calls it
// with 203. The caller must therefore put the id into wParam as well as use it for the lookup.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {                                                                                                        \
        WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast),         \
            ORL_MSG_THUNK(self->memberFxn(static_cast<UINT>(LOWORD(orlCall.wParam))); return 0;)             \
    }                                                                                                        \
    ,
// Nothing is decoded: the handler takes wParam and lParam as they came, and what it returns is the
// answer to the message, so it must return a value.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    {                                                                                                        \
        static_cast<UINT>(message), 0, 0, 0,                                                                 \
            ORL_MSG_THUNK(return self->memberFxn(orlCall.wParam, orlCall.lParam);)                           \
    }                                                                                                        \
    ,
