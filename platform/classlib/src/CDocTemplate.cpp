/*
 * Ties a document class, a frame class and a view class to one resource ID, and creates documents
 * and frames from them at run time. The resource string holds several fields separated by
 * newlines, from which GetDocString picks one by index. CreateNewFrame passes the document and
 * view class on in a creation context, so that the frame can build its view while loading.
 */
#include <classlib/CDocTemplate.h>

#include <classlib/CCreateContext.h>
#include <classlib/CDocument.h>
#include <classlib/CFrameWnd.h>
#include <classlib/WinUser.h>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
    m_strDocStrings.LoadString(nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    // Each pass skips one field. For "A\nB\nC" and index 1, start moves to 2, the next newline is
    // at 3, and the result is "B". Too few fields give FALSE and an empty string.
    for (int part = 0; part < index; ++part) {
        start = m_strDocStrings.Find(u'\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    int end = m_strDocStrings.Find(u'\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    auto* document = dynamic_cast<CDocument*>(object);
    // An object of an unrelated class is deleted here because nobody else holds it; deleting null
    // does nothing.
    if (!document) {
        delete object;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load has destroyed itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    // A missing field and an empty one are treated alike.
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = u"Untitled";
    pDocument->SetTitle(title);
}
