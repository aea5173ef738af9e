#include "OrlFolderBrowser.h"

#include <QFileDialog>

QWidget* OrlFolderBrowser::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    auto* dialog = new QFileDialog(pParentWidget ? pParentWidget->window() : nullptr);
    dialog->setFileMode(QFileDialog::Directory);
    // Qt's own dialog everywhere: a platform dialog would not take a selection by path.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly, (m_info.ulFlags & BIF_RETURNONLYFSDIRS) != 0);
    return dialog;
}

CString OrlFolderBrowser::Run() {
    CWnd* owner = CWnd::FromHandle(m_info.hwndOwner);
    if (!CreateEx(0, u"BrowseForFolder", m_info.lpszTitle, WS_POPUP, CRect(0, 0, 0, 0), owner, 0))
        return CString();
    auto* dialog = static_cast<QFileDialog*>(GetWidget());
    if (m_info.lpfn)
        m_info.lpfn(m_hWnd, BFFM_INITIALIZED, 0, m_info.lParam);
    CString picked;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        picked = CString(dialog->selectedFiles().constFirst());
    DestroyWindow();
    return picked;
}

LRESULT OrlFolderBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != BFFM_SETSELECTIONW)
        return CWnd::WindowProc(message, wParam, lParam);
    // wParam TRUE: lParam is a path; an empty path keeps the browser's own start.
    auto* path = reinterpret_cast<LPCWSTR>(lParam);
    if (wParam && path && *path)
        static_cast<QFileDialog*>(GetWidget())->setDirectory(CString(path).ToQString());
    return TRUE;
}
