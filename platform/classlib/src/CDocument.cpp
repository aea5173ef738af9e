/*
 * Holds the document side of the document/view pair: the list of attached views, the title and
 * path, and the steps for creating, loading and closing. AddView and RemoveView keep the list and
 * each view's back pointer in step, then report the change through OnChangedViewList. Losing the
 * last view closes an auto-deleting document, and closing it deletes the object. Commands that the
 * document's own map does not handle go on to its template.
 */
#include <classlib/CDocument.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CArchive.h>
#include <classlib/CException.h>
#include <classlib/CFile.h>

#include <classlib/CDocTemplate.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views outlive a document only while their windows go; they must not point at it any more.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : u"";
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = lpszPathName ? lpszPathName : u"";
    // The title is the part after the last slash: "/home/notes.txt" gives "notes.txt", and a path
    // without a slash is used whole.
    int slash = m_strPathName.ReverseFind(u'/');
    SetTitle(slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName);
    if (bAddToMRU) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(CView* pView) {
    // Adding the same view twice has no effect, so each view appears once and is updated once.
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    if (std::erase(m_viewList, pView) == 0)
        return;
    pView->m_pDocument = nullptr;
    // If that was the last view of an auto-deleting document, this call deletes the document.
    // Neither this method nor its caller may touch the object afterwards.
    OnChangedViewList();
}

// A position is the index of the next view plus one, so that null means "no more".
POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    // With two views, position 1 returns view 0 and becomes 2, then position 2 returns view 1 and
    // becomes null. A null position wraps to a huge index but is rejected before use, as is one
    // past the end.
    auto index = reinterpret_cast<std::uintptr_t>(rPosition) - 1;
    if (!rPosition || index >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = index + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return m_viewList[index];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // The loop walks a copy, so an OnUpdate that adds or removes views does not invalidate the
    // iteration.
    std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    // Old contents go only once the file is open, so a failed open leaves the current document as
    // it was.
    DeleteContents();
    try {
        CArchive archive(&file, CArchive::load);
        Serialize(archive);
        archive.Close();
    } catch (CException* error) {
        error->Delete();
        // Serialize may have stopped halfway, so the partly loaded contents are dropped.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR /*lpszPathName*/) {
    return FALSE;
}

void CDocument::OnCloseDocument() {
    // Frames are collected first, each once even if it holds several views, because destroying
    // them shrinks the view list.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList) {
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    BOOL autoDelete = m_bAutoDelete;
    // Closing the frames must not delete the document under us.
    m_bAutoDelete = FALSE;
    for (CFrameWnd* frame : frames)
        frame->DestroyWindow();
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() {
    return TRUE;
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
