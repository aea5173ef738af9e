/*
 * Carries out the operator's corrections, each as one Transaction. Its constructor takes the
 * folder's lock, loads the record and makes the files agree with it; the calling method then
 * changes files and state and writes the record last. The lock is held until the Transaction goes
 * out of scope at the end of the call. Undo and Redo take the last step of one journal, apply it
 * and shift it to the other. Failures are mostly reported through errno, so it is put aside before
 * clean-up calls that could change it.
 */
#include "CorrectionRecord.h"

#include "PageFile.h"

#include <base/DurableFile.h>
#include <base/FileDescriptor.h>
#include <base/SmallFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Far more than the record of a batch of thousands of pages and a full journal.
constexpr std::size_t kRecordLimit = 16 << 20;

// A page is its files of both endings together, so moving or removing one has to go over the whole
// list.
constexpr const char* kEndings[] = {".tif", ".jpg"};

// PageName(7, ".tif") gives "00007.tif". Five digits are the minimum width; even the largest int,
// with ten digits, fits the buffer with its ending.
std::string PageName(int page, const char* ending) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d%s", page, ending);
    return name;
}

// The page numbers of the page files directly in `folder`.
std::set<int> PagesIn(const std::string& folder) {
    // A set counts a page with both a TIFF and a JPEG once and keeps the numbers sorted.
    // NumberOf's zero is taken as "not a page file", and a missing folder gives an empty set.
    std::set<int> pages;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (const int page = CPageFile::NumberOf(CString::FromUtf8(it->path().filename().string())))
            pages.insert(page);
    return pages;
}

// A link or unlink changes the directory, and only syncing the directory itself makes that change
// last through a power failure.
bool SyncFolder(const std::string& folder) {
    const orl::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

// Both names hold one file: a move that a kill cut short between its link and its unlink.
bool SameFile(const std::string& a, const std::string& b) {
    // An inode number is unique only within its device, so both have to match.
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Moves the files of page `from` in folder `source` to page `to` in `target`, never over a file: each
// is linked under its new name before its old name goes. False (errno set) leaves them where they were.
bool MovePage(const std::string& source, int from, const std::string& target, int to) {
    std::vector<std::string> linked;
    for (const char* ending : kEndings) {
        const std::string old = source + "/" + PageName(from, ending);
        if (::access(old.c_str(), F_OK) != 0)
            continue;
        const std::string now = target + "/" + PageName(to, ending);
        // link fails with EEXIST where the new name is taken, while a rename would silently
        // replace that file. If both names are already one file, an earlier move was cut short and
        // is simply carried on.
        if (::link(old.c_str(), now.c_str()) != 0 && !(errno == EEXIST && SameFile(old, now))) {
            const int error = errno;
            // No old name has been removed yet, so dropping the new names brings back the state
            // before the call.
            for (const std::string& name : linked)
                ::unlink(name.c_str());
            errno = error;
            return false;
        }
        linked.push_back(now);
    }
    // The old names go only after each existing file has its new name. A kill in between leaves
    // two names for one file, which the next move accepts through SameFile.
    for (const char* ending : kEndings)
        ::unlink((source + "/" + PageName(from, ending)).c_str());
    return true;
}

bool Contains(const std::set<int>& pages, int page) {
    return pages.count(page) != 0;
}

// Keeps the order of what remains: {3, 1, 2} without {1} is {3, 2}. Pages that the order does not
// hold are ignored.
std::vector<int> Without(std::vector<int> order, const std::vector<int>& pages) {
    const std::set<int> gone(pages.begin(), pages.end());
    order.erase(std::remove_if(order.begin(), order.end(), [&](int page) { return Contains(gone, page); }),
                order.end());
    return order;
}

} // namespace

// The record read under the folder's lock, the folder made to agree with it; saved on request.
class CCorrectionRecord::Transaction {
public:
    Transaction(const std::string& folder, const std::string& record, const std::string& deleted)
        : m_folder(folder), m_record(record), m_deleted(deleted) {
        // The lock has a file of its own because the record is renamed or unlinked in some calls,
        // and a lock on it would stay with the old file.
        m_lock = orl::FileDescriptor(::open((folder + "/" + kLockName).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644));
        int locked = m_lock ? -1 : 0;
        // LOCK_EX waits until the other holder is done; a signal can break the wait with EINTR,
        // and then it starts again.
        while (m_lock && (locked = ::flock(m_lock.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        // Without the lock (a share that has none) the folder is read, never changed.
        if (locked != 0)
            m_lock.reset();
        // The record has to be loaded first, since Reconcile measures the files against it.
        Load();
        if (Locked())
            Reconcile();
        else
            m_present = PagesIn(m_folder);
    }

    // The correction methods change this directly; nothing of it reaches the disk before Save.
    CCorrectionState state;
    bool setAside = false;

    bool Locked() const { return static_cast<bool>(m_lock); }
    const std::set<int>& Present() const { return m_present; }

    // With the recorded order {3, 1, 9} and pages 1 to 4 on disk the result is {3, 1, 2, 4}: 9 is
    // gone and left out, 2 and 4 are not named and follow in number order.
    std::vector<int> StripOrder() const {
        std::vector<int> order;
        std::set<int> named;
        for (const int page : state.order)
            if (Contains(m_present, page) && named.insert(page).second)
                order.push_back(page);
        for (const int page : m_present)
            if (!Contains(named, page))
                order.push_back(page);
        return order;
    }

    bool Save() { return orl::DurableFile::Save(m_record, state.Format(), orl::PutMode::Replace); }

    // Moves pages out of the page names; false (errno set) moves back those already moved.
    bool DeletePages(const std::vector<int>& pages) {
        if (!MakeDeletedFolder())
            return false;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (!MovePage(m_folder, pages[i], m_deleted, pages[i])) {
                const int error = errno;
                // Only the pages before index i have moved; MovePage has already put back the
                // files of page i itself.
                RestorePages({pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(i)});
                errno = error;
                return false;
            }
        // The sets change only after each page has moved, so the failure path above still finds
        // them as they were.
        for (const int page : pages) {
            m_present.erase(page);
            state.deleted.insert(page);
        }
        // A move alters two directories, so both are synced.
        return SyncFolder(m_folder) && SyncFolder(m_deleted);
    }

    // Puts deleted pages back under their numbers, or under a new number where theirs was taken
    // meanwhile (every mention of them renumbered).
    void RestorePages(const std::vector<int>& pages) {
        for (const int page : pages) {
            int number = page;
            if (!MovePage(m_deleted, page, m_folder, number)) {
                // On any other error the files stay in the deleted folder, and the loop goes on
                // with the next page.
                if (errno != EEXIST)
                    continue;
                // If page 5 was deleted and a new page 5 scanned since, with 8 the highest number
                // known, the old page comes back as 9 when that is free.
                number = FreeNumber();
                if (!MovePage(m_deleted, page, m_folder, number))
                    continue;
            }
            // This must come before Renumber, which would otherwise carry the deleted mark over to
            // the new number and list the restored page as deleted.
            state.deleted.erase(page);
            if (number != page)
                state.Renumber(page, number);
            m_present.insert(number);
        }
        SyncFolder(m_folder);
        SyncFolder(m_deleted);
    }

private:
    void Load() {
        const auto text = orl::SmallFile::Read(m_record, kRecordLimit);
        // A missing record is the normal start: the state stays empty and the strip is in number
        // order.
        if (!text && errno == ENOENT)
            return;
        // A read that fails for another reason is treated like a text that does not parse.
        std::optional<CCorrectionState> parsed = text ? CCorrectionState::Parse(*text) : std::nullopt;
        if (parsed) {
            state = std::move(*parsed);
            return;
        }
        ::rename(m_record.c_str(), (m_record + kSetAsideEnding).c_str());
        setAside = true;
    }

    // A step cut short by a kill counts as not done: the files follow the record.
    void Reconcile() {
        m_present = PagesIn(m_folder);
        const std::set<int> inDeleted = PagesIn(m_deleted);
        bool changed = false;
        std::vector<int> toDelete;
        // Runs over a copy, because erasing from the set itself would invalidate the loop's
        // iterator.
        for (const int page : std::set<int>(state.deleted)) {
            // An undo cut short after its files moved but before Save: the record still calls the
            // page deleted, so it is moved out again.
            if (Contains(m_present, page))
                toDelete.push_back(page);
            else if (!Contains(inDeleted, page)) {
                // Gone from both places (removed by hand): nothing to undo any more.
                state.deleted.erase(page);
                changed = true;
            }
        }
        // The opposite case, a delete whose files moved but whose record was never written: the
        // pages return to the folder. After a broken record the state is empty, so this covers
        // each page in the deleted folder.
        std::vector<int> toRestore;
        for (const int page : inDeleted)
            if (!Contains(state.deleted, page))
                toRestore.push_back(page);
        if (!toDelete.empty()) {
            // The marks are taken off first, and DeletePages sets them again only if all moves
            // succeed. After a failure the pages are in the folder and count as present.
            for (const int page : toDelete)
                state.deleted.erase(page);
            DeletePages(toDelete);
            changed = true;
        }
        if (!toRestore.empty()) {
            RestorePages(toRestore);
            changed = true;
        }
        // With a broken record set aside, no new one is written here; the next successful step
        // does that.
        if (changed && !setAside)
            Save();
    }

    bool MakeDeletedFolder() {
        std::error_code error;
        if (fs::is_directory(m_deleted, error))
            return true;
        // Another process may create the folder between the two checks; create_directory then
        // returns false, but the folder is there and will do.
        if (!fs::create_directory(m_deleted, error) && !fs::is_directory(m_deleted, error)) {
            errno = error.value();
            return false;
        }
        // The new folder's own name is an entry in the working folder, so that is the directory to
        // sync.
        return SyncFolder(m_folder);
    }

    // Starting above both the present and the deleted pages keeps the number of a page that may
    // still be restored from being given away. Pages up to 4 and deleted ones up to 6 make 7 the
    // first candidate, raised while NumberTaken reports it in use.
    int FreeNumber() const {
        int number = std::max(m_present.empty() ? 0 : *m_present.rbegin(),
                              state.deleted.empty() ? 0 : *state.deleted.rbegin());
        do
            ++number;
        while (CPageFile::NumberTaken(CString::FromUtf8(m_folder), number));
        return number;
    }

    std::string m_folder;
    std::string m_record;
    std::string m_deleted;
    orl::FileDescriptor m_lock;
    // The pages in the working folder as of this lock; DeletePages and RestorePages keep it in
    // step with their moves.
    std::set<int> m_present;
};

CCorrectionRecord::CCorrectionRecord(const CString& workFolder) : m_folder(workFolder) {}

std::string CCorrectionRecord::RecordPath() const {
    return m_folder.ToUtf8() + "/" + kRecordName;
}

std::string CCorrectionRecord::DeletedPath() const {
    return m_folder.ToUtf8() + "/" + kDeletedFolder;
}

CString CCorrectionRecord::PageFileOf(const CString& folder, int page) {
    const CString tiffName = CPageFile::TiffName(folder, page);
    const CString jpegName = CPageFile::JpegName(tiffName);
    return CPageFile::Exists(jpegName) ? jpegName : tiffName;
}

// Even this query may move files and save the record, because the Transaction reconciles the
// folder when it is built.
std::vector<int> CCorrectionRecord::Pages(bool* setAside) {
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (setAside)
        *setAside = record.setAside;
    return record.StripOrder();
}

bool CCorrectionRecord::Move(const std::vector<int>& order) {
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked())
        return false;
    const std::vector<int> before = record.StripOrder();
    std::vector<int> after;
    std::set<int> named;
    // Pages no longer on disk and repeated ones are dropped: {3, 1, 7} with pages 1 to 3 present
    // becomes {3, 1}, and the loop below adds 2.
    for (const int page : order)
        if (Contains(record.Present(), page) && named.insert(page).second)
            after.push_back(page);
    // Pages another station scanned meanwhile stay at the end.
    for (const int page : before)
        if (!Contains(named, page))
            after.push_back(page);
    // Both whole orders are kept, so undo and redo only have to put one of them back; no file is
    // touched.
    record.state.Record({CCorrectionState::Step::Kind::Move, {}, 0, before, after});
    record.state.order = after;
    return record.Save();
}

bool CCorrectionRecord::Delete(const std::vector<int>& pages) {
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked())
        return false;
    std::vector<int> present;
    // A page listed twice is taken once, because the parser refuses a step with repeated pages
    // when the record is next read.
    for (const int page : pages)
        if (Contains(record.Present(), page) && std::find(present.begin(), present.end(), page) == present.end())
            present.push_back(page);
    if (present.empty()) {
        errno = ENOENT;
        return false;
    }
    // Has to be taken before DeletePages, since StripOrder leaves out pages that are no longer
    // present and undo needs their old places.
    const std::vector<int> before = record.StripOrder();
    if (!record.DeletePages(present))
        return false;
    record.state.Record({CCorrectionState::Step::Kind::Delete, present, 0, before, {}});
    record.state.order = Without(before, present);
    if (record.Save())
        return true;
    const int error = errno;
    // The files go back to match the record on disk; the changed state in memory ends with the
    // Transaction.
    record.RestorePages(present);
    errno = error;
    return false;
}

orl::PageTurn::Result CCorrectionRecord::Turn(int page, unsigned quarterTurns) {
    using orl::PageTurn;
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked() || !Contains(record.Present(), page))
        return {PageTurn::Status::BadPage, "the page is no longer in the working folder"};
    const std::string file = PageFileOf(m_folder, page).ToUtf8();
    PageTurn::Result result = PageTurn::Turn(file, quarterTurns % 4);
    // Five quarter turns are handled as one, and a multiple of four records no step, since a
    // journal line allows only 1 to 3.
    if (!result.Ok() || quarterTurns % 4 == 0)
        return result;
    record.state.Record({CCorrectionState::Step::Kind::Turn, {page}, quarterTurns % 4, {}, {}});
    if (record.Save())
        return result;
    // The text is built before the page is turned back, as that may change errno.
    const std::string reason = std::string("the corrections record cannot be written: ") + std::strerror(errno);
    // One quarter turn is taken back by three more in the same direction, which completes the
    // circle.
    PageTurn::Turn(file, 4 - quarterTurns % 4);
    return {PageTurn::Status::NotWritten, reason};
}

// Turns the page of the last step of `journal`. A step whose page went or cannot be turned any more
// is dropped, so that it never blocks the steps behind it; one that could not be written stays.
bool CCorrectionRecord::TurnStep(Transaction& record, std::vector<CCorrectionState::Step>& journal,
                                 unsigned quarterTurns) {
    // A turn step names exactly one page, which ParseStep checks and Turn records.
    const int page = journal.back().pages.front();
    const bool present = Contains(record.Present(), page);
    const orl::PageTurn::Result result =
        present ? orl::PageTurn::Turn(PageFileOf(m_folder, page).ToUtf8(), quarterTurns)
                : orl::PageTurn::Result{orl::PageTurn::Status::BadPage, {}};
    if (result.Ok())
        return true;
    if (result.status == orl::PageTurn::Status::BadPage) {
        // This destroys the step, so after a false result the caller must not use its reference to
        // it.
        journal.pop_back();
        record.Save();
    }
    // ENOENT tells that the page is gone, EIO that it is there but could not be turned.
    errno = present ? EIO : ENOENT;
    return false;
}

bool CCorrectionRecord::Undo() {
    using Kind = CCorrectionState::Step::Kind;
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked() || record.state.undo.empty()) {
        errno = ENOENT;
        return false;
    }
    CCorrectionState::Step& last = record.state.undo.back();
    switch (last.kind) {
    case Kind::Turn:
        // A step of 1 is undone by 3, one of 2 by 2 and one of 3 by 1.
        if (!TurnStep(record, record.state.undo, 4 - last.quarterTurns))
            return false;
        break;
    case Kind::Delete:
        // Restoring may renumber a page, and with it this step.
        record.RestorePages(std::vector<int>(last.pages));
        // Read only after the restore, so that it already holds any number Renumber has changed.
        record.state.order = record.state.undo.back().before;
        break;
    case Kind::Move:
        record.state.order = last.before;
        break;
    }
    // The step crosses over unchanged except for renumbering, and holds what is needed to apply it
    // in either direction.
    record.state.redo.push_back(std::move(record.state.undo.back()));
    record.state.undo.pop_back();
    return record.Save();
}

bool CCorrectionRecord::Redo() {
    using Kind = CCorrectionState::Step::Kind;
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked() || record.state.redo.empty()) {
        errno = ENOENT;
        return false;
    }
    CCorrectionState::Step& next = record.state.redo.back();
    switch (next.kind) {
    case Kind::Turn:
        if (!TurnStep(record, record.state.redo, next.quarterTurns))
            return false;
        break;
    case Kind::Delete: {
        // Pages of the step that have gone since are skipped; if none is left, no file moves and
        // the step still passes to the undo journal.
        std::vector<int> present;
        for (const int page : next.pages)
            if (Contains(record.Present(), page))
                present.push_back(page);
        if (!record.DeletePages(present))
            return false;
        record.state.order = Without(next.before, next.pages);
        break;
    }
    case Kind::Move:
        // Pages scanned after the step are not in this order; StripOrder adds them at the end on
        // the next read.
        record.state.order = next.after;
        break;
    }
    record.state.undo.push_back(std::move(record.state.redo.back()));
    record.state.redo.pop_back();
    return record.Save();
}

// Builds a full Transaction, so it may wait for another station's lock and reconcile the folder
// just to answer.
bool CCorrectionRecord::CanUndo() {
    return !Transaction(m_folder.ToUtf8(), RecordPath(), DeletedPath()).state.undo.empty();
}

bool CCorrectionRecord::CanRedo() {
    return !Transaction(m_folder.ToUtf8(), RecordPath(), DeletedPath()).state.redo.empty();
}

bool CCorrectionRecord::ClearDeleted() {
    Transaction record(m_folder.ToUtf8(), RecordPath(), DeletedPath());
    if (!record.Locked())
        return false;
    std::error_code error;
    // The files go before the record. After a kill in between, the record still names the removed
    // pages, and Reconcile drops those it finds in neither folder.
    for (const int page : record.state.deleted)
        for (const char* ending : kEndings)
            fs::remove(DeletedPath() + "/" + PageName(page, ending), error);
    SyncFolder(DeletedPath());
    // Without a record the folder is in number order; a missing one is already so.
    if (::unlink(RecordPath().c_str()) != 0 && errno != ENOENT)
        return false;
    return SyncFolder(m_folder.ToUtf8());
}
