/*
 * Shows Qt's own file dialog behind the Win32-style interface. The constructor stores the
 * settings, and DoModal applies them, runs the dialog and keeps the chosen path.
 */
#include <classlib/CFileDialog.h>
#include <classlib/WinUser.h>

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace {

// "Name (*.x)|*.x|Other (*.y)|*.y||" gives Qt's "Name (*.x)" and "Other (*.y)".
QStringList QtFilters(const CString& filter) {
    QStringList out;
    const QStringList parts = filter.ToQString().split(u'|');
    // Entries come in pairs of label and pattern, and only the label is kept since it already
    // contains the pattern. The closing "||" leaves two empty parts, which the emptiness check
    // drops.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            out << parts[i];
    return out;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : u""),
      m_strFileName(lpszFileName ? lpszFileName : u""), m_strFilter(lpszFilter ? lpszFilter : u""),
      m_pParentWnd(pParentWnd) {
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
    QWidget* parent = m_pParentWnd && m_pParentWnd->GetWidget() ? m_pParentWnd->GetWidget()->window() : nullptr;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The sense is reversed: Qt asks before overwriting unless told not to, while here the
    // question appears only if the caller set the prompt flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_ofn.Flags & OFN_OVERWRITEPROMPT) == 0);
    if (m_ofn.lpstrTitle)
        dialog.setWindowTitle(CString(m_ofn.lpstrTitle).ToQString());
    if (!m_strDefExt.IsEmpty())
        dialog.setDefaultSuffix(m_strDefExt.ToQString());
    if (const QStringList filters = QtFilters(m_strFilter); !filters.isEmpty())
        dialog.setNameFilters(filters);
    if (m_ofn.lpstrInitialDir)
        dialog.setDirectory(CString(m_ofn.lpstrInitialDir).ToQString());
    if (!m_strFileName.IsEmpty())
        dialog.selectFile(m_strFileName.ToQString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // Written only on acceptance, so a cancelled dialog leaves any earlier path in place.
    m_strPathName = CString(QDir::cleanPath(dialog.selectedFiles().constFirst()));
    return IDOK;
}
