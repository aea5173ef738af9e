// An indexed text file read into memory: a UTF-16 text behind a small header with a table of integers.
#pragma once

#include <classlib/CString.h>

#include <memory>

class CIndexedText {
public:
    CIndexedText();
    virtual ~CIndexedText();

    // 1 when the file was taken as an indexed text file (also after a read error, which is shown to the
    // user and leaves the text read so far); 0 when it is not one. A file that cannot be opened
    // exclusively raises the class library's file error.
    int Load(LPCWSTR path);

    int m_nCount;
    std::unique_ptr<int[]> m_pEntries;
    CString m_strText;
};
