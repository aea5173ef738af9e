/*
 * Keeps at most one document and reuses it with its frame for each later open. OpenDocumentFile
 * first makes sure of a document and frame, creating both if none exists, then loads or starts the
 * content, and last updates the frame. AddDocument and RemoveDocument keep m_pOnlyDoc in step with
 * the base class.
 */
#include <classlib/CSingleDocTemplate.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CDocument.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>

#include <utility>

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // The pointer is cleared so that the destructor does not delete a document that has already
    // left.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

namespace {

// Finds the frame through the first view; null when there is no view, and OpenDocumentFile then
// skips the frame update.
CFrameWnd* frameOf(CDocument* pDoc) {
    POSITION position = pDoc->GetFirstViewPosition();
    CView* view = pDoc->GetNextView(position);
    return view ? view->GetParentFrame() : nullptr;
}

} // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // Asked before anything is replaced, so a refusal leaves the current document as it was.
        if (!document->SaveModified())
            return nullptr;
        frame = frameOf(document);
    } else {
        document = CreateNewDocument();
        if (!document)
            return nullptr;
        created = true;
        // The frame's views join the document; a failed frame must not take the document with it.
        BOOL autoDelete = std::exchange(document->m_bAutoDelete, FALSE);
        frame = CreateNewFrame(document, nullptr);
        // Restored before the content is loaded, so that later closing follows the document's own
        // setting.
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            delete document;
            return nullptr;
        }
    }
    BOOL opened = FALSE;
    if (!lpszPathName) {
        SetDefaultTitle(document);
        opened = document->OnNewDocument();
    } else {
        opened = document->OnOpenDocument(lpszPathName);
        if (opened)
            document->SetPathName(lpszPathName);
    }
    if (!opened) {
        // Only a frame made by this call is taken down; a reused one stays open after a failed
        // load.
        if (created && frame)
            frame->DestroyWindow();
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame created becomes the main window, before the update below, as
    // InitialUpdateFrame compares against it when choosing the show command.
    if (created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    if (frame)
        InitialUpdateFrame(frame, document, bMakeVisible);
    return document;
}
