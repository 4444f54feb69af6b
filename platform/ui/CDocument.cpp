/*
 * Carries a document between its file and memory, and keeps its title, path, modified flag and
 * view list in step. Loading and saving both run through Serialize and report failure as FALSE,
 * turning archive exceptions into that result. The save commands meet in DoSave, which settles the
 * file name before anything is written. A title change is passed through the views to their
 * frames.
 */
#include "platform/ui/CDocument.h"

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/afx_ids.h"
#include "platform/ui/file_prompt.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The views are not owned here. Clearing their back pointers keeps a view that outlives the
    // document from following a dead one.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::SetTitle(const CString& title)
{
    m_strTitle = title;
    for (CView* v : m_views) {
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(const CString& path, BOOL)
{
    m_strPathName = path;
    CString title = path;
    // Either separator may come last, so the larger index wins. For "/home/u/plan.dxf" the indexes
    // are 7 and -1, and Mid(8) leaves "plan.dxf"; with no separator the whole path is the title.
    const int slash = std::max(title.ReverseFind(u'/'), title.ReverseFind(u'\\'));
    if (slash >= 0)
        title = title.Mid(slash + 1);
    SetTitle(title);
}

void CDocument::AddView(CView* view)
{
    if (view == nullptr || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
        return FALSE;
    // The old contents go only after the file has opened, so a missing or locked file leaves the
    // document as it was.
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        // Drops whatever was read before the exception, so no half-loaded document remains.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The archive goes to memory first, so a failure leaves the old file whole.
BOOL CDocument::OnSaveDocument(const CString& path)
{
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return FALSE;
    }
    const auto length = static_cast<std::size_t>(memory.GetLength());
    std::vector<uint8_t> bytes(length);
    memory.SeekToBegin();
    if (length > 0)
        memory.Read(bytes.data(), static_cast<unsigned>(length));
    if (!WriteFileAtomic(path, bytes))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    DeleteContents();
}

BOOL CDocument::DoSave(const CString& path, BOOL replace)
{
    CString target = path;
    if (target.IsEmpty()) {
        target = PromptForSaveFileName(m_strTitle);
        // An empty answer means no name was chosen: nothing is written and the known path stays.
        if (target.IsEmpty())
            return FALSE;
    }
    if (!OnSaveDocument(target))
        return FALSE;
    if (replace)
        SetPathName(target);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(CString());
}
