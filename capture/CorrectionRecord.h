// The operator's corrections of a working folder's pages, kept where every station on the folder
// finds them: page files keep their numbers, the strip's order and the journal of steps live in one
// small record (".corrections", written by the durable writer), and a deleted page is moved out of
// the page names into ".deleted" until the next clear.
//
// Each call takes a lock on the folder (flock on ".corrections.lock", freed by the kernel when its
// holder dies), reads the record again and makes the folder agree with it, so that two stations never
// lose a page and a step that a kill cut short counts as not done. A record that cannot be read or
// names anything but page numbers is set aside as ".corrections.bad"; the folder is then in number
// order and every page of ".deleted" back in it.
#pragma once

#include "CorrectionState.h"
#include "PageFile.h"

#include <classlib/CString.h>
#include <document/PageTurn.h>

#include <string>
#include <vector>

class CCorrectionRecord {
public:
    static constexpr const char* kRecordName = ".corrections";
    static constexpr const char* kLockName = ".corrections.lock";
    static constexpr const char* kDeletedFolder = CPageFile::kDeletedFolder;
    static constexpr const char* kSetAsideEnding = ".bad";

    explicit CCorrectionRecord(const CString& workFolder);

    // The page numbers in the strip's order: the record's order of the pages on disk, then the pages
    // it does not name, in number order. `setAside` tells whether a broken record was set aside.
    std::vector<int> Pages(bool* setAside = nullptr);

    // Each step below is on disk, page files and record, before it returns true; false (errno set)
    // leaves the folder as it was.
    // The strip in a new order (a move, a reversal, two passes interleaved), every page named once.
    bool Move(const std::vector<int>& order);
    bool Delete(const std::vector<int>& pages);
    orl::PageTurn::Result Turn(int page, unsigned quarterTurns);
    bool Undo();
    bool Redo();
    bool CanUndo();
    bool CanRedo();
    // Clearing the folder: the deleted pages go for good, and the record with them.
    bool ClearDeleted();

    // The page's file: its JPEG when there is one, else its TIFF.
    static CString PageFileOf(const CString& folder, int page);

private:
    class Transaction;

    bool TurnStep(Transaction& record, std::vector<CCorrectionState::Step>& journal, unsigned quarterTurns);
    std::string RecordPath() const;
    std::string DeletedPath() const;

    CString m_folder;
};
