/*
 * Keeps a multiset of held page numbers by folder, behind one lock, for threads that store, show
 * or clear pages. A hold covers either a single number or that number and those above it, and must
 * be released in the form it was taken.
 */
#include "PagesInFlight.h"

#include "PageFile.h"

void CPagesInFlight::HoldFrom(const CString& folder, int number) {
    std::lock_guard lock(m_lock);
    m_numbers.emplace(folder, number, true);
}

void CPagesInFlight::ReleaseFrom(const CString& folder, int number) {
    Erase({folder, number, true});
}

void CPagesInFlight::Hold(const CString& folder, int number) {
    std::lock_guard lock(m_lock);
    m_numbers.emplace(folder, number, false);
}

void CPagesInFlight::Release(const CString& folder, int number) {
    Erase({folder, number, false});
}

// The folder is compared as text, so the path must spell it as Hold was given it.
void CPagesInFlight::ReleasePage(const CString& path) {
    Release(path.Left(path.ReverseFind(u'/')), CPageFile::NumberOf(path));
}

void CPagesInFlight::ReleaseAll() {
    std::lock_guard lock(m_lock);
    m_numbers.clear();
}

BOOL CPagesInFlight::Held(const CString& folder, int number) const {
    std::lock_guard lock(m_lock);
    // After HoldFrom with 7, numbers 7 and 9 are held but 6 is not.
    for (const auto& [heldFolder, held, andAbove] : m_numbers)
        if (heldFolder == folder && (held == number || (andAbove && held < number)))
            return TRUE;
    return FALSE;
}

void CPagesInFlight::Erase(const Entry& entry) {
    std::lock_guard lock(m_lock);
    // One hold at a time: the same number may be held twice.
    if (const auto it = m_numbers.find(entry); it != m_numbers.end())
        m_numbers.erase(it);
}
