// A growable array of values with MFC's interface; indices out of range are ignored on write and
// give a default value on read, never undefined behaviour.
#pragma once

#include <classlib/CObject.h>

#include <algorithm>
#include <vector>

// Wraps a std::vector behind signed INT_PTR indices, with InRange guarding GetAt, SetAt and
// RemoveAt before the cast to size_t. ElementAt and both operator[] rely on vector::at instead,
// which throws std::out_of_range. SetAtGrow and InsertAt lengthen the array as needed, so
// pointers, references and iterators taken earlier may dangle afterwards.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // Zero or a negative size empties the array; growth value-initializes the new elements, so
    // numbers start at 0.
    void SetSize(INT_PTR newSize) { m_items.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0); }

    TYPE GetAt(INT_PTR index) const { return InRange(index) ? m_items[static_cast<size_t>(index)] : TYPE(); }
    void SetAt(INT_PTR index, ARG_TYPE element) {
        if (InRange(index))
            m_items[static_cast<size_t>(index)] = element;
    }
    // A negative index becomes a huge size_t in the cast, so at() throws for it too.
    TYPE& ElementAt(INT_PTR index) { return m_items.at(static_cast<size_t>(index)); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE& operator[](INT_PTR index) const { return m_items.at(static_cast<size_t>(index)); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    INT_PTR Add(ARG_TYPE element) {
        m_items.push_back(element);
        return GetUpperBound();
    }
    // Returns the index of the first appended element: 3 when the array held three.
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void SetAtGrow(INT_PTR index, ARG_TYPE element) {
        if (index < 0)
            return;
        if (index >= GetSize())
            SetSize(index + 1);
        m_items[static_cast<size_t>(index)] = element;
    }
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
        if (index < 0 || count <= 0)
            return;
        // Fills the gap first: inserting at 5 into two elements makes default ones at 2 to 4, so
        // begin() + index is valid.
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), TYPE(element));
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (!InRange(index) || count <= 0)
            return;
        // Clamps the range to the end: index 3 with count 10 in five elements removes 3 and 4.
        INT_PTR last = std::min(index + count, GetSize());
        m_items.erase(m_items.begin() + index, m_items.begin() + last);
    }
    void RemoveAll() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    bool InRange(INT_PTR index) const { return index >= 0 && index < GetSize(); }

    std::vector<TYPE> m_items;
};
