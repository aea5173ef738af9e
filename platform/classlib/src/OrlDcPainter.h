// A QPainter on a device context's surface for one drawing call, in device coordinates with the
// DC's origins applied; a DC that paints through a caller's painter gets its state back afterwards.
#pragma once

#include "OrlDcState.h"

#include <QPainter>

#include <optional>

class OrlDcPainter {
public:
    explicit OrlDcPainter(HDC__& dc);
    ~OrlDcPainter();
    OrlDcPainter(const OrlDcPainter&) = delete;
    OrlDcPainter& operator=(const OrlDcPainter&) = delete;

    bool IsActive() const { return m_painter && m_painter->isActive(); }
    QPainter& operator*() { return *m_painter; }
    QPainter* operator->() { return m_painter; }

private:
    std::optional<QPainter> m_own;
    QPainter* m_painter = nullptr;
    bool m_borrowed = false;
};
